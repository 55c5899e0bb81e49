/*
 * Stacks a heading, the question bubble and the start button down a popup background, each placed
 * from the bottom edge of the one before. The bubble is a Talk row, whose height is read back to
 * place the button. Releasing the button runs onStart and then removes the prompt.
 */
#include "Layer/StartReasoningLayer.h"

#include "Layer/DialogShape.h"
#include "Layer/Talk.h"
#include "Tools/ButtonActions.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/Sprite.h"

StartReasoningLayer* StartReasoningLayer::create(std::string question, std::function<void()> onStart, int stageId)
{
    return engine::createWith(new StartReasoningLayer(), [&](StartReasoningLayer& layer) {
        return layer.init(std::move(question), std::move(onStart), stageId);
    });
}

bool StartReasoningLayer::init(std::string question, std::function<void()> onStart, int /*stageId*/)
{
    if (!DialogShape::initDialog(*this, engine::Color4B{0, 0, 0, 200})) {
        return false;
    }
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    engine::Node* background = engine::Sprite::create("image/play/popup/bg.png");
    // A plain node takes the place of a missing background and still carries the other parts. Its
    // anchor is set to the middle so that it is positioned as a sprite would be.
    if (!background) {
        background = engine::Node::create();
        background->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    }
    background->setPosition(w / 2, h / 2);
    background->setName("popup_bg");
    addChild(background);
    // Zero for the plain node, so the parts are then stacked downwards from its own origin.
    const engine::Size backgroundSize = background->getContentSize();

    // The heading is centred on the background, the bubble and the button on half the
    // dialog's width; the two agree while the background is as wide as the screen.
    engine::Sprite* heading = engine::Sprite::create("image/play/popup/suiri.png");
    // Used as it stands if the heading picture is missing: the bubble then starts from 20 below
    // the background's top.
    float headingBottom = backgroundSize.height - 20;
    if (heading) {
        const float headingHeight = heading->getContentSize().height;
        heading->setPosition(backgroundSize.width / 2, backgroundSize.height - headingHeight / 2 - 20);
        heading->setName("heading");
        background->addChild(heading);
        // On a background 800 high, a heading 60 high is centred at 750 and ends at 720. A bubble
        // 140 high is then centred at 630, and a button 80 high at 500.
        headingBottom = heading->getPositionY() - headingHeight / 2;
    }

    Talk* bubble = Talk::createWithQuestion(question);
    const float bubbleHeight = bubble->getContentSize().height;
    bubble->setPosition(w / 2, headingBottom - 20 - bubbleHeight / 2);
    bubble->setName("question_talk");
    background->addChild(bubble);

    engine::Button* button = engine::Button::create("image/play/popup/btn_suiri.png");
    if (!button) {
        button = engine::Button::create();
    }
    const float buttonHeight = button->getContentSize().height;
    button->setPosition(engine::Vec2{w / 2, bubble->getPositionY() - bubbleHeight / 2 - 20 - buttonHeight / 2});
    button->setName("start_button");
    // The callback is moved into the handler, so it lives as long as the handler does.
    ButtonActions::onRelease(button, [this, onStart = std::move(onStart)] {
        if (onStart) {
            onStart();
        }
        removeFromParent();
    });
    background->addChild(button);

    DialogShape::swallowTouches(*this);
    return true;
}
