// chat_sheet.png and chat_sheet_drag.png: a chat-like scroll view of bubbles, labels and a
// button, scrolled part way, then held mid-drag past its bottom end, to look at the text, the
// clipping, the overscroll and the scroll bar.
#include <string>

#include "Sheets.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/testing/Harness.h"

bool sheets::writeChatSheets(const std::string& dir)
{
    using engine::Color4B;
    using engine::Size;
    using engine::Vec2;

    engine::testing::Harness harness;
    engine::Scene* scene = engine::Scene::create();
    harness.runScene(scene);
    scene->addChild(engine::LayerColor::create(Color4B{90, 130, 190, 255}));
    engine::ScrollView* view = engine::ScrollView::create();
    view->setContentSize(Size{640, 800});
    view->setPosition(Vec2{0, 150});
    scene->addChild(view);
    // Added after the view, so it is drawn over it where they meet. With alpha 200 it dims what
    // lies beneath without hiding it.
    scene->addChild(engine::LayerColor::create(Color4B{0, 0, 0, 200}, 640, 150));

    const char* lines[] = {
        "昨日の夜、駅前のコンビニで彼を見かけたの。",
        "「こんな時間に何してるの？」って聞いたら、慌てて帰っていったわ。あれは絶対に何か隠してる。",
        "はい",
        "ちょっと待って。彼は昨日、一日中会社にいたって言ってたよね？",
        "そう。でも、レシートの時刻は二十三時五分だった……。",
    };
    // Upper edge of the next bubble, in the coordinates of the inner container; 1400 leaves 20
    // units below the container's height of 1420.
    float top = 1400;
    bool right = false;
    for (const char* line : lines) {
        // The width is fixed at 300 and the height of 0 leaves it to the wrapped text, so the size
        // is read back from the label below.
        engine::Label* label = engine::Label::createWithSystemFont(line, "", 26, Size{300, 0});
        label->setTextColor(Color4B{0, 0, 0, 255});
        auto* bubble = engine::Scale9Sprite::create(right ? "image/play/hukidashi_green01.png"
                                                          : "image/play/hukidashi_white01.png");
        if (!bubble) {
            return false;
        }
        // Adds 20 units of margin on each side, since the label is centred in the bubble.
        Size size{label->getContentSize().width + 40, label->getContentSize().height + 40};
        bubble->setContentSize(size);
        label->setPosition(size.center());
        bubble->addChild(label);
        // Positions are centres. A label 300 wide makes a bubble of 340: on the left its centre is
        // 170 + 110 = 280, spanning 110 to 450; on the right 640 - 170 - 110 = 360, spanning 190
        // to 530.
        bubble->setPosition(Vec2{right ? 640 - size.width / 2 - 110 : size.width / 2 + 110,
                                 top - size.height / 2});
        view->addChild(bubble);
        top -= size.height + 20;
        right = !right;
    }
    engine::Button* button = engine::Button::create("image/play/btn_suiri.png");
    if (!button) {
        return false;
    }
    button->setPosition(Vec2{320, top - button->getContentSize().height / 2});
    view->addChild(button);
    view->setInnerContainerSize(Size{640, 1420});
    // Needs the inner size set first: the scroll range is 1420 - 800 = 620, of which 60 percent is
    // 372, leaving 248 to the bottom end.
    view->jumpToPercentVertical(60);
    harness.stepFrames(1);
    bool ok = save(harness, dir + "chat_sheet.png");

    harness.press(Vec2{320, 400});
    // Drags upwards 30 units a frame, from 400 to 1000. These 600 units exceed the 248 left, which
    // takes the content past its end.
    for (int i = 1; i <= 20; ++i) {
        harness.stepFrames(1);
        harness.move(Vec2{320, 400 + 30.0f * static_cast<float>(i)});
    }
    // Saved before the release, while the drag still holds the overscroll. Calling save first
    // keeps an earlier failure from skipping this picture.
    ok = save(harness, dir + "chat_sheet_drag.png") && ok;
    harness.release(Vec2{320, 1000});
    return ok;
}
