/*
 * Builds a house-ad card in one of two shapes around the same HouseAdView: a small framed banner
 * that blocks touches on its own area, or a dimmed screen with a large card and a close mark. The
 * order of the children matters twice, since listeners with scene-graph priority are asked from
 * the topmost node down. On the interstitial a touch is therefore offered to the close mark first,
 * then to the ad, and last to the layer's own listener, which takes whatever is left.
 */
#include "HouseAdCardLayer.h"

#include "CloseMark.h"
#include "HouseAdView.h"
#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/LayerColor.h"
#include "engine/Touch.h"

using engine::Color4B;
using engine::Size;
using engine::Vec2;

namespace {

constexpr Color4B kDim{0, 0, 0, 190};
constexpr Color4B kBannerFrame{196, 202, 212, 255};
constexpr Color4B kCardFrame{255, 255, 255, 255};
constexpr float kFrame = 2.0f;
constexpr Size kInterstitialCard{560.0f, 800.0f};

} // namespace

HouseAdCardLayer* HouseAdCardLayer::createBanner()
{
    return engine::createWith(new HouseAdCardLayer(), [](HouseAdCardLayer& layer) { return layer.initBanner(); });
}

HouseAdCardLayer* HouseAdCardLayer::createInterstitial(std::function<void()> onClose)
{
    return engine::createWith(new HouseAdCardLayer(), [&](HouseAdCardLayer& layer) {
        return layer.initInterstitial(std::move(onClose));
    });
}

bool HouseAdCardLayer::initBanner()
{
    if (!Layer::init()) {
        return false;
    }
    setContentSize(Size{kBannerWidth, kBannerHeight});
    addChild(engine::LayerColor::create(kBannerFrame, kBannerWidth, kBannerHeight), 0, "frame");
    // The ad is smaller than the frame behind it by kFrame on each side, which leaves a thin
    // border: on a 300 × 250 card it measures 296 × 246 and sits at (2, 2).
    ad_ = HouseAdView::create(Size{kBannerWidth - 2 * kFrame, kBannerHeight - 2 * kFrame}, 72, 17, "");
    ad_->setPosition(Vec2{kFrame, kFrame});
    addChild(ad_, 1, "ad");

    // Touches on the card stop here, as they would on the phone's banner; the rest go on.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        return containsWorldPoint(touch->getLocation());
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

bool HouseAdCardLayer::initInterstitial(std::function<void()> onClose)
{
    if (!Layer::init()) {
        return false;
    }
    onClose_ = std::move(onClose);
    const Size visible = engine::Director::getInstance()->getVisibleSize();
    setContentSize(visible);
    addChild(engine::LayerColor::create(kDim, visible.width, visible.height), 0, "dim");

    // Lower left corner of the centred card. On a visible area of 640 × 1136 it is (40, 168).
    const Vec2 corner{(visible.width - kInterstitialCard.width) / 2, (visible.height - kInterstitialCard.height) / 2};
    auto* frame = engine::LayerColor::create(kCardFrame, kInterstitialCard.width + 2 * kFrame,
                                             kInterstitialCard.height + 2 * kFrame);
    frame->setPosition(Vec2{corner.x - kFrame, corner.y - kFrame});
    addChild(frame, 1, "frame");
    ad_ = HouseAdView::create(kInterstitialCard, 250, 34, "詳しく見る");
    ad_->setPosition(corner);
    addChild(ad_, 2, "ad");

    // Above the card's corner, where a player looks for it; drawn over the ad, so it is asked
    // about a touch before the ad's own tap area.
    close_ = CloseMark::create(80);
    // Places the mark's centre 8 units inside the card's top right corner, at (592, 960) in the
    // same example. Being 80 wide, it reaches 32 units past the card's edges.
    close_->setPosition(Vec2{corner.x + kInterstitialCard.width - 8, corner.y + kInterstitialCard.height - 8});
    addChild(close_, 3, kCloseName);
    listenForClose();

    // Modal: nothing below reacts while it is up.
    auto* modal = engine::EventListenerTouchOneByOne::create();
    modal->setSwallowTouches(true);
    // Claims the touch and does nothing with it, so a tap on the dimmed area does not close the
    // card.
    modal->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(modal, this);
    return true;
}

// Needs close_ to be created and added already: the handlers test touches against it, and the
// listener is registered on it.
void HouseAdCardLayer::listenForClose()
{
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        // A touch that starts elsewhere is not claimed, so it goes on to the ad or the modal
        // listener.
        pressedClose_ = close_->containsWorldPoint(touch->getLocation());
        return pressedClose_;
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        // Sliding off the mark before release calls the closing off. The flag is cleared before
        // the callback runs, because this layer may be gone afterwards.
        const bool closing = pressedClose_ && close_->containsWorldPoint(touch->getLocation());
        pressedClose_ = false;
        if (closing && onClose_) {
            // A copy: closing usually removes this layer.
            std::function<void()> run = onClose_;
            run();
        }
    };
    listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) { pressedClose_ = false; };
    // Tied to the mark and not to the layer, so its priority follows the mark's place above the
    // ad.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, close_);
}
