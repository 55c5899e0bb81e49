/*
 * Builds the wrong-answer dialog as a background sprite holding a picture and four buttons, each
 * wired to a callback from the opener. Try again and a completed share run their callback, hide
 * the banner and remove the dialog. The hint and list buttons only run theirs and leave the dialog
 * standing. Seeing the answer takes a detour: the button opens a GiveupLayer as a child, and
 * onAnswer waits for that dialog's completion.
 */
#include "Layer/IncorrectLayer.h"

#include "Layer/DialogShape.h"
#include "Layer/GiveupLayer.h"
#include "Manager/GameManager.h"
#include "Manager/NativeManager.h"
#include "Tools/ButtonActions.h"
#include "Tools/Pictures.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"

IncorrectLayer* IncorrectLayer::create(std::function<void()> onRetry, std::function<void()> onAnswer,
                                       std::function<void()> onList, std::function<void()> onHint,
                                       std::string title)
{
    return engine::createWith(new IncorrectLayer(), [&](IncorrectLayer& layer) {
        return layer.init(std::move(onRetry), std::move(onAnswer), std::move(onList), std::move(onHint),
                          std::move(title));
    });
}

bool IncorrectLayer::init(std::function<void()> onRetry, std::function<void()> onAnswer,
                          std::function<void()> onList, std::function<void()> onHint, std::string title)
{
    if (!DialogShape::initDialog(*this, engine::Color4B{255, 255, 255, 255})) {
        return false;
    }
    // Placed after the dialog's own setup has succeeded, so a failed build does not count as a
    // wrong answer.
    GameManager::getInstance()->checkIncorrectInterstitial();
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    engine::Sprite* background = engine::Sprite::create("image/result/bg.png");
    if (!background) {
        background = engine::Sprite::create();
    }
    background->setPosition(w / 2, h / 2);
    background->setName("result_bg");
    addChild(background);
    // From here on, positions are in the background's coordinates, since the picture and the
    // buttons become its children; w and h apply only to the background itself and to the
    // GiveupLayer.
    const float bw = background->getContentSize().width;
    const float bh = background->getContentSize().height;

    engine::Sprite* picture = spriteOrEmpty("image/result/watase.png");
    const float pictureHeight = picture->getContentSize().height;
    picture->setPosition(bw / 2, bh - 100 - pictureHeight / 2 - 5);
    picture->setName("picture");
    background->addChild(picture);

    // Replaces a button whose image cannot be loaded with an imageless one, so the size reads and
    // handlers below always have an object to work on.
    auto makeButton = [](const char* image, const char* name) {
        engine::Button* button = engine::Button::create(image);
        if (!button) {
            button = engine::Button::create();
        }
        button->setName(name);
        return button;
    };
    engine::Button* again = makeButton("image/result/btn_again.png", "retry_button");
    engine::Button* hint = makeButton("image/result/btn_hint.png", "hint_button");
    engine::Button* see = makeButton("image/result/btn_see.png", "see_button");
    engine::Button* list = makeButton("image/result/btn_list.png", "list_button");
    const engine::Size againSize = again->getContentSize();
    const engine::Size seeSize = see->getContentSize();

    // Hint and try-again share a row 20 apart across the centre line, overlapping the picture's
    // bottom by 40; the other two follow in a column, 15 apart.
    again->setPosition(engine::Vec2{bw / 2 + 10 + againSize.width / 2,
                                    picture->getPositionY() - pictureHeight / 2 - againSize.height / 2 + 40});
    hint->setPosition(engine::Vec2{bw / 2 - 10 - hint->getContentSize().width / 2, again->getPositionY()});
    // Example: with a background 900 high, a picture 300 high and buttons 80 high, the picture's
    // centre is at 645 and its bottom at 495. Try again is then centred at 495, this button at 400
    // and the list button at 305.
    see->setPosition(engine::Vec2{bw / 2, again->getPositionY() - againSize.height / 2 - seeSize.height / 2 - 15});
    list->setPosition(
        engine::Vec2{bw / 2, see->getPositionY() - seeSize.height / 2 - list->getContentSize().height / 2 - 15});

    ButtonActions::onRelease(again, [this, onRetry = std::move(onRetry)] {
        // Holds the dialog through the whole handler: onRetry may drop other references to it, and
        // removeFromParent may drop the last one.
        engine::RefPtr<IncorrectLayer> keep(*this);
        if (onRetry) {
            onRetry();
        }
        // Hidden after onRetry has run, so this call has the last word on the banner.
        NativeManager::hideRectangle();
        removeFromParent();
    });
    // The scene plays the select sound itself when it opens the hint dialog above this one.
    ButtonActions::onRelease(hint, [onHint = std::move(onHint)] {
        if (onHint) {
            onHint();
        }
    }, ButtonActions::Sound::Silent);
    // The callback keeps its own onAnswer and title and hands out copies, so the button works
    // again if the player closes the GiveupLayer without sharing and presses once more.
    ButtonActions::onRelease(see, [this, onAnswer = std::move(onAnswer), title = std::move(title)] {
        // The see-the-answer dialog is this dialog's child and runs the completion only while it
        // is in the running tree, so `this` is alive whenever the completion runs.
        auto onShared = [this, onAnswer] {
            engine::RefPtr<IncorrectLayer> keep(*this);
            NativeManager::sendEvent("答えを見る", "答え確認", "シェア");
            if (onAnswer) {
                onAnswer();
            }
            NativeManager::hideRectangle();
            // Takes the GiveupLayer away too, as it is a child of this dialog.
            removeFromParent();
        };
        GiveupLayer* giveup = GiveupLayer::create(std::move(onShared), title);
        giveup->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        giveup->setName("giveup_layer");
        addChild(giveup);
    });
    // Leaving the scene takes this dialog away; it stays until then.
    ButtonActions::onRelease(list, [onList = std::move(onList)] {
        if (onList) {
            onList();
        }
    });
    // Added after the picture, so the row that overlaps its bottom edge is drawn over it.
    for (engine::Button* button : {again, hint, see, list}) {
        background->addChild(button);
    }

    NativeManager::showRectangle(NativeManager::bannerPosition(20), true);
    GameManager::getInstance()->playSe(GameManager::INCORRECT);

    DialogShape::swallowTouches(*this);
    return true;
}
