/*
 * Builds a card with a tick box and a close button, both children of the card and placed in its
 * coordinates. The box keeps no separate flag: its opacity is its state, and a tap flips that and
 * writes the result to the store. Closing just removes the layer, since the choice has been saved
 * by then.
 */
#include "Layer/DescriptionDialogLayer.h"

#include <functional>
#include <utility>

#include "Layer/DialogShape.h"
#include "Manager/GameManager.h"
#include "Tools/ButtonActions.h"
#include "Tools/Pictures.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/KeyValueStore.h"
#include "engine/Sprite.h"

namespace {

// The tap handler compares the opacity with kUnticked to tell the state, so the two values must
// differ.
constexpr std::uint8_t kTicked = 255;
constexpr std::uint8_t kUnticked = 0;
// Where the box is drawn on the card: its lower left corner, from the card's lower left.
constexpr float kCheckLeft = 125;
constexpr float kCheckBottom = 45;
// The close button's centre, in from the card's upper right corner.
constexpr float kCloseInsetX = 30;
constexpr float kCloseInsetY = 10;

} // namespace

DescriptionDialogLayer* DescriptionDialogLayer::create()
{
    return engine::createWith(new DescriptionDialogLayer(), [](DescriptionDialogLayer& layer) { return layer.init(); });
}

bool DescriptionDialogLayer::init()
{
    if (!DialogShape::initDialog(*this, engine::Color4B{0, 0, 0, 200})) {
        return false;
    }
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    engine::Node* base = engine::Sprite::create("image/tutorial/base.png");
    if (!base) {
        base = engine::Node::create();
        base->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    }
    base->setPosition(w / 2, h / 2);
    base->setName("base");
    addChild(base);
    const engine::Size baseSize = base->getContentSize();

    // One picture, shown or fully transparent; a transparent button still takes touches.
    engine::Button* check = buttonOrEmpty("image/tutorial/check.png");
    const engine::Size checkSize = check->getContentSize();
    // Half the size turns the corner into a centre: a 40 × 40 box is centred at (20 + 125, 20 +
    // 45) = (145, 65).
    check->setPosition(engine::Vec2{checkSize.width / 2 + kCheckLeft, checkSize.height / 2 + kCheckBottom});
    check->setOpacity(kUnticked);
    check->setName("check_box");
    ButtonActions::onRelease(check, [check] {
        // The new state is the opposite of the one shown, so it is read before the opacity
        // changes.
        const bool tick = check->getOpacity() == kUnticked;
        engine::KeyValueStore& store = engine::KeyValueStore::shared();
        store.setBool(kHideKey, tick);
        check->setOpacity(tick ? kTicked : kUnticked);
        store.flush();
    });
    base->addChild(check);

    engine::Button* close = buttonOrEmpty("image/tutorial/btn_close.png");
    // On a card of 500 × 700 the centre is (470, 690).
    close->setPosition(engine::Vec2{baseSize.width - kCloseInsetX, baseSize.height - kCloseInsetY});
    close->setName("close_button");
    ButtonActions::onRelease(close, [this] { removeFromParent(); });
    base->addChild(close);

    DialogShape::swallowTouches(*this);
    return true;
}
