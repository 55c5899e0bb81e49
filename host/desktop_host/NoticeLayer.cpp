/*
 * Shows a text in a fixed-width box whose height follows the wrapped text, and takes it away again
 * after kSeconds. All the work is in initWithText: the label is made first because the box, its
 * backing and its position depend on the label's height. No touch listener is added, so touches go
 * to whatever lies below.
 */
#include "NoticeLayer.h"

#include <algorithm>

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"

using engine::Size;
using engine::Vec2;

namespace {

constexpr engine::Color4B kBack{28, 32, 44, 236};
constexpr engine::Color4B kEdge{250, 188, 20, 255};
constexpr float kWidth = 560.0f;
constexpr float kPadding = 24.0f;

} // namespace

NoticeLayer* NoticeLayer::create(const std::string& text)
{
    return engine::createWith(new NoticeLayer(), [&](NoticeLayer& layer) { return layer.initWithText(text); });
}

bool NoticeLayer::initWithText(const std::string& message)
{
    if (!Layer::init()) {
        return false;
    }
    // The visible area need not start at 0, so its origin is added to the position. In a 720 ×
    // 1280 area at the origin, a box 96 high goes to x = 80, y = 896 - 48 = 848.
    const Size visible = engine::Director::getInstance()->getVisibleSize();
    const Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    auto* text = engine::Label::createWithSystemFont(message, "", 26,
                                                     Size{kWidth - 2 * kPadding, 0},
                                                     engine::TextHAlignment::CENTER);
    text->setTextColor(engine::Color4B{255, 255, 255, 255});
    // The text wraps at 560 - 48 = 512. A text 100 high makes the box 148; one 31 high would give
    // 79 and gets the minimum of 96.
    const float height = std::max(96.0f, text->getContentSize().height + 2 * kPadding);
    setContentSize(Size{kWidth, height});
    // In the upper part of the screen, below the header: banners sit low.
    setPosition(Vec2{origin.x + (visible.width - kWidth) / 2, origin.y + visible.height * 0.7f - height / 2});

    addChild(engine::LayerColor::create(kBack, kWidth, height), 0, "back");
    addChild(engine::LayerColor::create(kEdge, 6, height), 1, "edge");
    text->setAnchorPoint(Vec2{0.5f, 0.5f});
    text->setPosition(Vec2{kWidth / 2, height / 2});
    addChild(text, 2, kTextName);

    // Removal may release the last reference to the layer, so it has to stay the last thing this
    // callback does.
    scheduleOnce([this](float) { removeFromParentAndCleanup(true); }, "expire", kSeconds);
    return true;
}
