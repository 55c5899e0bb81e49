/*
 * Lays out the title and then a column of buttons, moving a running top edge down the page. Each
 * button's handler creates a card for its index, centres it, adds it to this page and then asks
 * for the screenshot. The page keeps no pointer to the card, which removes itself.
 */
#include "Layer/ProfileLayer.h"

#include <functional>
#include <utility>

#include "Layer/DialogShape.h"
#include "Layer/ProfileDetailLayer.h"
#include "Manager/GameManager.h"
#include "Manager/NativeManager.h"
#include "Tools/ButtonActions.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/Label.h"
#include "engine/StringUtils.h"

namespace {

// The header bar's band at the top of the screen.
constexpr float kHeaderBand = 100;
constexpr float kGap = 20;
constexpr float kButtonGap = 15;
constexpr float kTitleFontSize = 45;

} // namespace

ProfileLayer* ProfileLayer::create()
{
    return engine::createWith(new ProfileLayer(), [](ProfileLayer& layer) { return layer.init(); });
}

bool ProfileLayer::init()
{
    // Reported before the dialog is set up, so it is sent even if init then fails.
    NativeManager::sendScreen("キャラクター紹介");
    if (!DialogShape::initDialog(*this, engine::Color4B{255, 255, 255, 255})) {
        return false;
    }
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    engine::Label* title = engine::Label::createWithSystemFont("登場人物紹介", "", kTitleFontSize);
    title->setTextColor(engine::Color4B{0, 0, 0, 255});
    const float titleHeight = title->getContentSize().height;
    title->setPosition(w / 2, h - kHeaderBand - titleHeight / 2 - kGap);
    title->setName("title_label");
    addChild(title);

    // Top edge of the next button. At height 1136 with a title 50 high, the title is centred at
    // 991 and this starts at 946; a button 90 high is centred at 901 and the next one starts at
    // 841.
    float top = title->getPositionY() - titleHeight / 2 - kGap;
    for (int i = 0; i < kCharacterCount; ++i) {
        engine::Button* button = engine::Button::create(engine::format("image/profile/profile_btn_%d.png", i));
        if (!button) {
            // A missing picture gives a button without height, which moves the column down by the
            // gap alone.
            button = engine::Button::create();
        }
        const float buttonHeight = button->getContentSize().height;
        button->setPosition(engine::Vec2{w / 2, top - buttonHeight / 2});
        button->setName(engine::format("profile_button_%d", i));
        ButtonActions::onRelease(button, [this, i, w, h] {
            // The empty name reaches the card's label and share text for ids 6 and 7; lower ids
            // use the name list.
            ProfileDetailLayer* card = ProfileDetailLayer::create(i, "");
            card->setPosition(w / 2, h / 2);
            card->setName("profile_card");
            addChild(card);
            // Comes after addChild, so that the card is part of the captured screen.
            card->saveScreenShot();
        });
        addChild(button);
        top -= buttonHeight + kButtonGap;
    }

    DialogShape::swallowTouches(*this);
    return true;
}
