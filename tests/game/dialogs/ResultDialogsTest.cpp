// The two screens after a confirmed answer: tap-to-continue, then the verdict.
#include <functional>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "Layer/PreResultLayer.h"
#include "Layer/ResultLayer.h"
#include "engine/Node.h"

namespace {

using dialogtest::DialogFixture;
using Timeline = std::vector<std::string>;

class ResultDialogsTest : public DialogFixture {};

// The whole timeline is compared, so a second callback, a banner call or a touch that reached the
// button beneath would fail as surely as a missing entry.
TEST_F(ResultDialogsTest, AnyTouchThatBeganOnTheTapScreenLeadsOnOnce)
{
    struct Case {
        const char* name;
        std::function<void(engine::testing::Harness&)> gesture;
    };
    const std::vector<Case> cases = {
        {"tap on the picture", [](auto& h) { h.tap(engine::Vec2{320, 568}); }},
        {"tap in a corner", [](auto& h) { h.tap(engine::Vec2{8, 8}); }},
        {"drag from the top across the screen",
         [](auto& h) { h.drag(engine::Vec2{600, 1100}, engine::Vec2{20, 30}, 0.3); }},
        {"cancelled, then a tap", [](auto& h) {
             // The cancelled press must neither lead on nor leave the screen deaf to the next
             // touch. Had it counted, the dialog would be gone before the tap, and "below" would
             // follow the sound and the callback.
             h.press(engine::Vec2{320, 568});
             h.stepFrames(1);
             h.cancel();
             h.stepFrames(1);
             h.tap(engine::Vec2{100, 900});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openOverButton(PreResultLayer::create(noting("onTap")));
        engine::Node* picture = harness_.find("dialog/picture");
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(shows(picture, "image/result/btn_screen.png"));
        EXPECT_EQ(worldCentre(picture), (engine::Vec2{320, 568}));
        EXPECT_EQ(takeTimeline(), Timeline{}) << "no banner, no sound at open";

        // Where the touch began decides, not where it ends: the drag is released at (20, 30), far
        // from its start at (600, 1100), and still leads on.
        c.gesture(harness_);
        EXPECT_EQ(takeTimeline(), (Timeline{"♪select", "onTap"})) << "nothing below is reached";
        EXPECT_EQ(harness_.find("dialog"), nullptr) << "removes itself";
        harness_.tap(engine::Vec2{320, 568});
        EXPECT_EQ(takeTimeline(), Timeline{"below"}) << "gone with its guard";
    }
}

// The banner goes before the callback runs, so a callback that shows a banner of its own does not
// have it hidden again by the closing dialog.
TEST_F(ResultDialogsTest, TheVerdictShowsItsPictureAndHidesTheBannerBeforeItsAction)
{
    struct Case {
        bool isCorrect;
        const char* picture;
    };
    for (const Case c : {Case{true, "image/result/seikai.png"}, Case{false, "image/result/huseikai.png"}}) {
        SCOPED_TRACE(c.picture);
        openOverButton(ResultLayer::create(c.isCorrect, noting("onClose")));
        engine::Node* verdict = harness_.find("dialog/verdict");
        engine::Node* close = harness_.find("dialog/close_button");
        ASSERT_TRUE(verdict && close);
        EXPECT_TRUE(shows(verdict, c.picture));
        EXPECT_FLOAT_EQ(worldTop(verdict), 1136 - 200);
        // The button hangs from the verdict's lower edge, so its place moves with the picture's
        // height, while the verdict's top is fixed at 1136 - 200 = 936.
        EXPECT_FLOAT_EQ(worldTop(close), worldBottom(verdict) - 100);
        EXPECT_FLOAT_EQ(worldCentre(verdict).x, 320);
        EXPECT_FLOAT_EQ(worldCentre(close).x, 320);
        EXPECT_EQ(takeTimeline(), Timeline{"show 140"});

        // Outside the button, on the verdict, and a press dragged off the button: nothing.
        harness_.tap(engine::Vec2{320, 1100});
        harness_.tap(worldCentre(verdict));
        // Released 250 below the button's centre, the press has left the button and must not close
        // the dialog.
        harness_.drag(worldCentre(close), worldCentre(close) + engine::Vec2{0, -250}, 0.2);
        EXPECT_EQ(takeTimeline(), Timeline{});
        ASSERT_NE(harness_.find("dialog"), nullptr);

        ASSERT_TRUE(harness_.tapNode("dialog/close_button"));
        EXPECT_EQ(takeTimeline(), (Timeline{"♪select", "hide", "onClose"}));
        EXPECT_EQ(harness_.find("dialog"), nullptr);
    }
}

} // namespace
