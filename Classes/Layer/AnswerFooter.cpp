/*
 * Builds a bar from a background picture and three buttons placed left to right. init takes its
 * size from the picture first, since the buttons are centred on its height, then adds them as the
 * picture's children so that they share its coordinates. The callbacks given to create end up in
 * the stage and next buttons; the share button calls the host directly.
 */
#include "Layer/AnswerFooter.h"

#include "Manager/NativeManager.h"
#include "Tools/ButtonActions.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/Sprite.h"

AnswerFooter* AnswerFooter::create(std::string title, std::function<void()> onNext, std::function<void()> onStage)
{
    return engine::createWith(new AnswerFooter(), [&](AnswerFooter& footer) {
        return footer.init(std::move(title), std::move(onNext), std::move(onStage));
    });
}

bool AnswerFooter::init(std::string /*title*/, std::function<void()> onNext, std::function<void()> onStage)
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(engine::Vec2{0.5f, 0.5f});

    engine::Node* background = engine::Sprite::create("image/play/footer/bg.png");
    // Without the picture an empty node stands in, so the buttons still have a parent.
    if (!background) {
        background = engine::Node::create();
    }
    setContentSize(background->getContentSize());
    const float h = getContentSize().height;
    background->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    background->setPosition(getContentSize().width / 2, h / 2);
    background->setName("footer_bg");
    addChild(background);

    // Packed from the background's left edge with 15 points before each button; a narrow
    // background lets them run past its right edge.
    float right = 0;
    auto addButton = [&](const char* image, const char* name, std::function<void()> action) {
        engine::Button* button = engine::Button::create(image);
        if (!button) {
            button = engine::Button::create();
        }
        const float width = button->getContentSize().width;
        // `right` is the edge of the last button placed: with widths of 100, the first centre is 0
        // + 15 + 50 = 65 and the edge moves to 115, so the second centre is 115 + 15 + 50 = 180.
        button->setPosition(engine::Vec2{right + 15 + width / 2, h / 2});
        right += 15 + width;
        button->setName(name);
        ButtonActions::onRelease(button, std::move(action));
        background->addChild(button);
    };
    addButton("image/play/footer/btn_stage.png", "stage_button", std::move(onStage));
    addButton("image/play/footer/btn_tw.png", "share_button",
              [] { NativeManager::shareTwitter(kShareText, "", [] {}); });
    addButton("image/play/footer/btn_next.png", "next_button", std::move(onNext));
    return true;
}
