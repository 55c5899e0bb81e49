#include "Layer/ImageLayer.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Layer/DialogShape.h"
#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/EventCustom.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerCustom.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/InputEvents.h"
#include "engine/PixelSprite.h"
#include "engine/RenderView.h"
#include "engine/StringUtils.h"
#include "engine/Touch.h"

namespace {

constexpr const char* kPlaceholder = "image/play/stamp_no.png";
// Two scales closer than this are one.
constexpr float kSameScale = 1e-3f;

float outputScale()
{
    const engine::RenderView* view = engine::Director::getInstance()->getRenderView();
    return view && view->getScale() > 0 ? view->getScale() : 1.0f;
}

// The picture opens at its own size, unless that magnifies it by a fraction of an output
// pixel per image pixel (a blur): then at the largest whole magnification below it.
float openingScale(float pixelScale)
{
    return pixelScale <= 1.0f ? 1.0f : std::floor(pixelScale) / pixelScale;
}

// The scales a zoom steps through, smallest first: quarters of an output pixel per image
// pixel up to one, then whole output pixels per image pixel (drawn sharp), with the opening
// scale among them, within the bounds.
std::vector<float> zoomScales(float pixelScale)
{
    std::vector<float> scales{openingScale(pixelScale)};
    for (float pixels : {0.25f, 0.5f, 0.75f}) {
        scales.push_back(pixels / pixelScale);
    }
    for (float pixels = 1.0f; pixels / pixelScale <= ImageLayer::kMaxScale + kSameScale; pixels += 1.0f) {
        scales.push_back(pixels / pixelScale);
    }
    std::erase_if(scales, [](float s) {
        return s < ImageLayer::kMinScale - kSameScale || s > ImageLayer::kMaxScale + kSameScale;
    });
    std::sort(scales.begin(), scales.end());
    scales.erase(std::unique(scales.begin(), scales.end(), [](float a, float b) { return b - a < kSameScale; }),
                 scales.end());
    return scales;
}

} // namespace

ImageLayer* ImageLayer::create(std::string imageName)
{
    return engine::createWith(new ImageLayer(), [&](ImageLayer& layer) { return layer.init(std::move(imageName)); });
}

ImageLayer::~ImageLayer()
{
    stopListening();
}

bool ImageLayer::init(std::string imageName)
{
    if (!DialogShape::initDialog(*this, engine::Color4B{0, 0, 0, 200})) {
        return false;
    }
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    illustration = engine::PixelSprite::create(engine::format("image/illust/%s", imageName.c_str()));
    if (!illustration) {
        illustration = engine::PixelSprite::create(kPlaceholder);
    }
    if (!illustration) {
        illustration = engine::Sprite::create();
    }
    illustration->setName("illustration");
    illustration->setScale(openingScale(outputScale()));
    illustration->setPosition(w / 2, h / 2);
    addChild(illustration);

    // Every touch is taken: one that starts off the picture closes the viewer, one on it pans.
    auto* guard = engine::EventListenerTouchOneByOne::create();
    guard->setSwallowTouches(true);
    guard->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
        if (!illustration->getBoundingBox().containsPoint(point)) {
            removeFromParent();
            return true;
        }
        dragging = true;
        lastTouch = point;
        return true;
    };
    guard->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        if (!dragging) {
            return;
        }
        const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
        moveIllustration(illustration->getPosition() + (point - lastTouch));
        lastTouch = point;
    };
    guard->onTouchEnded = [this](engine::Touch*, engine::Event*) { dragging = false; };
    guard->onTouchCancelled = [this](engine::Touch*, engine::Event*) { dragging = false; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(guard, this);
    return true;
}

void ImageLayer::onEnter()
{
    engine::LayerColor::onEnter();
    if (wheelListener) {
        return;
    }
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    wheelListener = events->addCustomEventListener(engine::MouseWheelEvent::kEventName, [this](engine::EventCustom* e) {
        const auto* wheel = static_cast<const engine::MouseWheelEvent*>(e->getUserData());
        wheelRemainder += wheel->steps;
        const float whole = std::trunc(wheelRemainder);
        if (whole != 0.0f) {
            wheelRemainder -= whole;
            zoom(static_cast<int>(whole), convertToNodeSpace(wheel->location));
        }
    });
    keyListener = events->addCustomEventListener(engine::KeyPressEvent::kEventName, [this](engine::EventCustom* e) {
        const auto* key = static_cast<const engine::KeyPressEvent*>(e->getUserData());
        if (key->key != engine::Key::Plus && key->key != engine::Key::Minus) {
            return;
        }
        const engine::Vec2 centre{getContentSize().width / 2, getContentSize().height / 2};
        zoom(key->key == engine::Key::Plus ? 1 : -1, centre);
    });
}

void ImageLayer::onExit()
{
    stopListening();
    // The viewer closes itself, unseen by the scene change that would sweep the cache: its
    // picture goes at the end of the frame (unless something else shows it).
    if (engine::Director::isAlive()) {
        engine::Director::getInstance()->removeUnusedTexturesAtFrameEnd();
    }
    engine::LayerColor::onExit();
}

void ImageLayer::stopListening()
{
    if (!engine::Director::isAlive()) {
        return;
    }
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    for (engine::RefPtr<engine::EventListenerCustom>* listener : {&wheelListener, &keyListener}) {
        if (*listener) {
            events->removeEventListener(listener->get());
            *listener = nullptr;
        }
    }
}

void ImageLayer::zoom(int steps, engine::Vec2 focus)
{
    const std::vector<float> scales = zoomScales(outputScale());
    const float current = illustration->getScale();
    float target = current;
    for (int step = 0; step < steps; ++step) {
        auto next = std::find_if(scales.begin(), scales.end(), [&](float s) { return s > target + kSameScale; });
        if (next != scales.end()) {
            target = *next;
        }
    }
    for (int step = 0; step > steps; --step) {
        auto next = std::find_if(scales.rbegin(), scales.rend(), [&](float s) { return s < target - kSameScale; });
        if (next != scales.rend()) {
            target = *next;
        }
    }
    if (target == current || current <= 0.0f) {
        return;
    }
    // The point under `focus` stays under it.
    const engine::Vec2 position = focus + (illustration->getPosition() - focus) * (target / current);
    illustration->setScale(target);
    moveIllustration(position);
}

void ImageLayer::moveIllustration(engine::Vec2 position)
{
    const engine::Size area = getContentSize();
    const engine::Size picture{illustration->getContentSize().width * illustration->getScaleX(),
                               illustration->getContentSize().height * illustration->getScaleY()};
    const float keepX = std::min(kKeepOnScreen, picture.width);
    const float keepY = std::min(kKeepOnScreen, picture.height);
    // The picture's box overlaps the screen by at least keepX across and keepY down.
    position.x = std::clamp(position.x, keepX - picture.width / 2, area.width - keepX + picture.width / 2);
    position.y = std::clamp(position.y, keepY - picture.height / 2, area.height - keepY + picture.height / 2);
    illustration->setPosition(position);
}
