// Not a check: writes build/chat_sheet.png (and chat_sheet_drag.png), a chat-like scroll view
// of bubbles, labels and a button, scrolled part way, for a person to look at the text, the
// clipping and the layout.
// Run with --gtest_also_run_disabled_tests --gtest_filter='*ChatSheet*'.
#include <string>

#include "WidgetFixture.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Scale9Sprite.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace {

using engine::Color4B;
using engine::Label;
using engine::Size;
using engine::Vec2;

class ChatSheet : public widget_test::WidgetTest {};

TEST_F(ChatSheet, DISABLED_WritesChatSheet) {
    scene_->addChild(engine::LayerColor::create(Color4B{90, 130, 190, 255}));
    engine::ScrollView* view = engine::ScrollView::create();
    view->setContentSize(Size{640, 800});
    view->setPosition(Vec2{0, 150});
    scene_->addChild(view);
    // Fills y 0 to 150, directly below the view's bottom edge, so content clipped there can be
    // told from the strip.
    scene_->addChild(engine::LayerColor::create(Color4B{0, 0, 0, 200}, 640, 150));

    const char* lines[] = {
        "昨日の夜、駅前のコンビニで彼を見かけたの。",
        "「こんな時間に何してるの？」って聞いたら、慌てて帰っていったわ。あれは絶対に何か隠してる。",
        "はい",
        "ちょっと待って。彼は昨日、一日中会社にいたって言ってたよね？",
        "そう。でも、レシートの時刻は二十三時五分だった……。",
    };
    // Top edge of the next bubble in content coordinates, y up; the 1420 high content leaves 20
    // above the first.
    float top = 1400;
    for (int i = 0; i < 5; ++i) {
        bool right = i % 2 == 1;
        Label* label = Label::createWithSystemFont(lines[i], "", 26, Size{300, 0});
        label->setTextColor(Color4B{0, 0, 0, 255});
        auto* bubble = engine::Scale9Sprite::create(right ? "image/play/hukidashi_green01.png"
                                                          : "image/play/hukidashi_white01.png");
        ASSERT_NE(bubble, nullptr);
        // 20 units of padding on each side: a label 300 wide gets a bubble 340 wide.
        Size size{label->getContentSize().width + 40, label->getContentSize().height + 40};
        bubble->setContentSize(size);
        label->setPosition(size.center());
        bubble->addChild(label);
        // The position is the bubble's middle. At 340 wide, a left bubble sits at x 280 and spans
        // 110 to 450, a right one at 360 and spans 190 to 530.
        bubble->setPosition(Vec2{right ? 640 - size.width / 2 - 110 : size.width / 2 + 110,
                                 top - size.height / 2});
        view->addChild(bubble);
        top -= size.height + 20;
    }
    engine::Button* button = engine::Button::create("image/play/btn_suiri.png");
    ASSERT_NE(button, nullptr);
    button->setPosition(Vec2{320, top - button->getContentSize().height / 2});
    view->addChild(button);
    view->setInnerContainerSize(Size{640, 1420});
    // Needs the container size set above: the content can travel 1420 - 800 = 620, so 60 % leaves
    // 248 to the bottom end.
    view->jumpToPercentVertical(60);
    harness_.stepFrames(1);
    ASSERT_TRUE(harness_.screenshot(std::string(TM_BINARY_DIR) + "/chat_sheet.png"));

    // Held mid-drag past the bottom end: overscroll and the scroll bar.
    harness_.press(Vec2{320, 400});
    // The finger climbs 600 in 20 steps, more than the 248 left, so the drag runs past the end.
    // The screenshot comes before the release, which would let the content spring back.
    for (int i = 1; i <= 20; ++i) {
        harness_.stepFrames(1);
        harness_.move(Vec2{320, 400 + 30.0f * i});
    }
    ASSERT_TRUE(harness_.screenshot(std::string(TM_BINARY_DIR) + "/chat_sheet_drag.png"));
    harness_.release(Vec2{320, 1000});
}

} // namespace
