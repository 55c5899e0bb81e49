/*
 * Lays out a full-width panel in the middle of a darkened dialog, with a speech bubble and the
 * next title stacked from its top and an OK button fixed to its bottom. Releasing OK is the way
 * on: it runs onNext, then hides the banner and removes the dialog.
 */
#include "Layer/PreNextLayer.h"

#include <climits>

#include "Layer/DialogShape.h"
#include "Layer/Talk.h"
#include "Manager/NativeManager.h"
#include "Tools/ButtonActions.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/Label.h"

PreNextLayer* PreNextLayer::create(std::string nextTitle, std::function<void()> onNext)
{
    return engine::createWith(new PreNextLayer(), [&](PreNextLayer& layer) {
        return layer.init(std::move(nextTitle), std::move(onNext));
    });
}

bool PreNextLayer::init(std::string nextTitle, std::function<void()> onNext)
{
    if (!DialogShape::initDialog(*this, engine::Color4B{0, 0, 0, 200})) {
        return false;
    }
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    engine::LayerColor* panel = engine::LayerColor::create(engine::Color4B{117, 165, 226, 255}, w, 800);
    // With the anchor respected and set to the middle, setPosition below places the panel's centre
    // rather than a corner.
    panel->setIgnoreAnchorPointForPosition(false);
    panel->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    panel->setPosition(w / 2, h / 2);
    panel->setName("panel");
    addChild(panel);
    const float pw = panel->getContentSize().width;
    const float ph = panel->getContentSize().height;

    Talk* bubble = Talk::create(1, "次の問題いくよな？", "", "", INT_MAX);
    const float bubbleHeight = bubble->getContentSize().height;
    bubble->setPosition(pw / 2, ph - bubbleHeight / 2 - 20);
    bubble->setName("next_talk");
    panel->addChild(bubble);

    engine::Label* title = engine::Label::createWithSystemFont(nextTitle, "", 32, engine::Size{0, 0},
                                                               engine::TextHAlignment::CENTER,
                                                               engine::TextVAlignment::CENTER);
    title->setTextColor(engine::Color4B{255, 255, 255, 255});
    const float titleHeight = title->getContentSize().height;
    // The title follows the bubble's measured height. In the panel 800 high, a bubble of 100 is
    // centred at 730 with its bottom at 680; a title 40 high is then centred at 680 - 20 - 20 =
    // 640.
    title->setPosition(pw / 2, bubble->getPositionY() - bubbleHeight / 2 - 20 - titleHeight / 2);
    title->setName("title_label");
    panel->addChild(title);

    // Ten points above the panel's bottom edge, whatever the bubble and the title take.
    engine::Button* ok = engine::Button::create("image/play/btn_ok.png");
    if (!ok) {
        ok = engine::Button::create();
    }
    ok->setPosition(engine::Vec2{pw / 2, ok->getContentSize().height / 2 + 10});
    ok->setName("ok_button");
    // The callback runs first, while the dialog is still in place. An empty onNext is skipped, and
    // the dialog still closes.
    ButtonActions::onRelease(ok, [this, onNext = std::move(onNext)] {
        if (onNext) {
            onNext();
        }
        NativeManager::hideRectangle();
        removeFromParent();
    });
    panel->addChild(ok);

    NativeManager::showRectangle(NativeManager::bannerPosition(320), true);

    DialogShape::swallowTouches(*this);
    return true;
}
