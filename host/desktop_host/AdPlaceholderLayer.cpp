/*
 * Builds a panel marked as an advertisement placeholder, either centred over a dimmed full screen
 * (modal) or alone at the layer's origin. One touch listener serves both forms: it takes the
 * touches that land on the ad and runs the close callback when a press both starts and ends on the
 * close button. The node name "close" is also what ScriptTargets searches for, so renaming it
 * would break scripted closing.
 */
#include "AdPlaceholderLayer.h"

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Touch.h"

using namespace engine;

namespace {

constexpr Color4B kDim{0, 0, 0, 150};
constexpr Color4B kPanel{236, 236, 228, 255};
constexpr Color4B kStripe{255, 196, 0, 255};
constexpr Color4B kInk{60, 60, 60, 255};
constexpr Color4B kCloseBack{70, 70, 70, 235};
// The mark, the caption and the close button are all placed from this height, so changing it moves
// them too.
constexpr float kStripeHeight = 44.0f;

} // namespace

AdPlaceholderLayer* AdPlaceholderLayer::create(const std::string& caption, const Size& panelSize, bool modal,
                                               std::function<void()> onClose)
{
    return engine::createWith(new AdPlaceholderLayer(), [&](AdPlaceholderLayer& layer) {
        return layer.init(caption, panelSize, modal, std::move(onClose));
    });
}

bool AdPlaceholderLayer::init(const std::string& caption, const Size& panelSize, bool modal,
                              std::function<void()> onClose)
{
    if (!Layer::init()) {
        return false;
    }
    modal_ = modal;
    onClose_ = std::move(onClose);
    const Size visible = Director::getInstance()->getVisibleSize();

    // A modal layer spans the visible area; otherwise the layer is just as large as its panel, and
    // whoever adds it can place it by that size.
    if (modal_) {
        setContentSize(visible);
        addChild(LayerColor::create(kDim, visible.width, visible.height), 0, "dim");
    } else {
        setContentSize(panelSize);
    }
    panel_ = LayerColor::create(kPanel, panelSize.width, panelSize.height);
    panel_->setPosition(modal_ ? Vec2{(visible.width - panelSize.width) / 2, (visible.height - panelSize.height) / 2}
                               : Vec2{0, 0});
    addChild(panel_, 1, "panel");

    // The marking a player cannot miss: a yellow stripe and the words on the panel.
    auto* stripe = LayerColor::create(kStripe, panelSize.width, kStripeHeight);
    // For a panel 400 high the stripe covers y 356 to 400, its mark is centred at 378 and the
    // caption at 178, the middle of what remains.
    stripe->setPosition(Vec2{0, panelSize.height - kStripeHeight});
    panel_->addChild(stripe, 0, "stripe");
    auto* mark = Label::createWithSystemFont("広告（プレースホルダー）", "", 24);
    mark->setTextColor(kInk);
    mark->setPosition(Vec2{panelSize.width / 2, panelSize.height - kStripeHeight / 2});
    panel_->addChild(mark, 1, "mark");
    auto* text = Label::createWithSystemFont(caption + "\nADVERTISEMENT PLACEHOLDER", "", 26,
                                             Size{panelSize.width - 40, 0}, TextHAlignment::CENTER);
    text->setTextColor(kInk);
    text->setPosition(Vec2{panelSize.width / 2, (panelSize.height - kStripeHeight) / 2});
    panel_->addChild(text, 1, "caption");

    // Without a callback there is no close button, which is why the touch code tests close_ for
    // null.
    if (onClose_) {
        close_ = LayerColor::create(kCloseBack, 132, 56);
        // Keeps 8 units from the right edge and from the stripe: on a 600 by 400 panel the button
        // sits at (460, 292) and its top is at 348.
        close_->setPosition(Vec2{panelSize.width - 132 - 8, panelSize.height - kStripeHeight - 56 - 8});
        panel_->addChild(close_, 2, "close");
        auto* closeText = Label::createWithSystemFont("閉じる", "", 26);
        closeText->setPosition(Vec2{66, 28});
        close_->addChild(closeText);
    }

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        // A banner lets touches outside its panel go on to the game; a modal ad takes them all,
        // the dim included.
        if (!modal_ && !panel_->containsWorldPoint(touch->getLocation())) {
            return false;
        }
        pressedClose_ = close_ != nullptr && close_->containsWorldPoint(touch->getLocation());
        return true;
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        // pressedClose_ is only true when close_ exists, so the short circuit guards the pointer.
        bool closing = pressedClose_ && close_->containsWorldPoint(touch->getLocation());
        // Reset before the callback runs, because this layer may be gone afterwards; no member may
        // be touched after run().
        pressedClose_ = false;
        if (closing) {
            // A copy: closing usually removes this layer.
            std::function<void()> run = onClose_;
            run();
        }
    };
    listener->onTouchCancelled = [this](Touch*, Event*) { pressedClose_ = false; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}
