/*
 * Shows a still picture and runs one text label over it with a single action sequence: scroll,
 * wait, callback. init measures the wrapped text first, because both the starting point and the
 * distance depend on its height. The callback is looked up when the sequence ends, so the opener
 * can assign it after create.
 */
#include "Layer/PrologueLayer.h"

#include "Layer/DialogShape.h"
#include "engine/Actions.h"
#include "engine/Create.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"

PrologueLayer* PrologueLayer::create()
{
    return engine::createWith(new PrologueLayer(), [](PrologueLayer& layer) { return layer.init(); });
}

bool PrologueLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(false);
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    // Without the picture the text still scrolls, over whatever lies behind the layer.
    if (engine::Sprite* background = engine::Sprite::create("image/stage/prologue.png")) {
        background->setPosition(w / 2, h / 2);
        background->setName("background");
        addChild(background);
    }

    const std::string text = engine::FileUtils::getInstance().getStringFromFile("Prologue.txt");
    // Wraps at the layer's width; the zero height lets the label grow with the text.
    storyLabel = engine::Label::createWithSystemFont(text, "", 27, engine::Size{w, 0}, engine::TextHAlignment::CENTER);
    storyLabel->setTextColor(engine::Color4B{255, 255, 255, 255});
    const float textHeight = storyLabel->getContentSize().height;
    // The top edge starts at y = 0. With h = 1136 and text 2000 high, the centre goes from -1000
    // by 3136 to 2136, which puts the bottom edge at 1136. The time is fixed, so longer text
    // scrolls faster.
    storyLabel->setPosition(w / 2, -textHeight / 2);
    storyLabel->setName("story_label");
    addChild(storyLabel);

    // From wholly below the bottom edge to wholly above the top; the action waits until the
    // layer runs.
    storyLabel->runAction(engine::Sequence::create(
        engine::MoveBy::create(kScrollSeconds, engine::Vec2{0, h + textHeight}), engine::DelayTime::create(kWaitSeconds),
        engine::CallFunc::create([this] {
            // The callback may take this layer away; it stays alive until the call returns.
            engine::RefPtr<PrologueLayer> keep(*this);
            if (callback) {
                callback();
            }
        })));

    DialogShape::swallowTouches(*this);
    return true;
}
