/*
 * Checks the hint dialog's layout, its close button and the look of its states, on a dialog that
 * the shared fixture puts into a running scene. Nodes are looked up by name, measured in world
 * space and driven by simulated taps and drags, while the fixture's counters and logs show what a
 * press set off. Those logs keep growing between steps, so a test that expects silence clears the
 * host's log first. Stored values are set before the dialog opens, so that it is built with them
 * in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HintTestSupport.h"
#include "Layer/HintLayer.h"
#include "Manager/NativeManager.h"
#include "engine/Button.h"
#include "engine/KeyValueStore.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace {

using hinttest::HintFixture;
using hinttest::HostCall;
using engine::testing::Harness;

// Converts the upper edge of the node's own box through all its parents, so edges of nodes with
// different anchors or parents compare directly. World y grows upwards.
float top(const engine::Node* node)
{
    return node->convertToWorldSpace(engine::Vec2{0, node->getContentSize().height}).y;
}

float bottom(const engine::Node* node)
{
    return node->convertToWorldSpace(engine::Vec2{0, 0}).y;
}

class HintDialogTest : public HintFixture {};

TEST_F(HintDialogTest, ChildrenStackThirtyApartAndTheRevealKeepsTheirCentres)
{
    // Stage 31's hint takes several lines: it grows around the label's centre.
    constexpr int kLongHintStage = 31;
    open(kLongHintStage);
    ASSERT_TRUE(word() && message() && hintButton() && closeButton());
    EXPECT_EQ(Harness::centreOf(dialog()), (engine::Vec2{320, 568}));
    // Distances from the top are subtracted from the screen height of 1136, so 120 below the top
    // edge is y = 1016.
    EXPECT_FLOAT_EQ(top(word()), 1136 - 120);
    EXPECT_FLOAT_EQ(Harness::centreOf(word()).x, 320);
    EXPECT_FLOAT_EQ(top(message()), bottom(word()) - 30);
    EXPECT_FLOAT_EQ(message()->getDimensions().width, 500);
    EXPECT_FLOAT_EQ(message()->getSystemFontSize(), 26);
    EXPECT_EQ(message()->getTextColor(), (engine::Color4B{0, 0, 0, 255}));
    EXPECT_EQ(message()->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(message()->getVerticalAlignment(), engine::TextVAlignment::CENTER);
    EXPECT_FLOAT_EQ(top(hintButton()), bottom(message()) - 30);
    EXPECT_FLOAT_EQ(top(closeButton()), bottom(hintButton()) - 30);
    EXPECT_FLOAT_EQ(Harness::centreOf(closeButton()).x, 320);

    const engine::Vec2 wordCentre = Harness::centreOf(word());
    const engine::Vec2 messageCentre = Harness::centreOf(message());
    const engine::Vec2 closeCentre = Harness::centreOf(closeButton());
    const float messageHeight = message()->getContentSize().height;
    ASSERT_TRUE(harness_.tapNode("hint/hint_button"));
    ASSERT_EQ(message()->getString(), hintOf(kLongHintStage));
    // Guards the premise of the test: a hint of one line might not make the label grow, and the
    // centre checks below would then prove little.
    ASSERT_GT(message()->getLineCount(), 1);
    EXPECT_GT(message()->getContentSize().height, messageHeight);
    EXPECT_EQ(Harness::centreOf(word()), wordCentre);
    EXPECT_EQ(Harness::centreOf(message()), messageCentre);
    EXPECT_EQ(Harness::centreOf(closeButton()), closeCentre);

    // Revealed at opening: placed all the same by the one-line placement text.
    open(kLongHintStage);
    // The second open() runs a new scene, and each accessor searches again, so these checks read
    // the new dialog against the centres saved from the first.
    ASSERT_EQ(message()->getString(), hintOf(kLongHintStage));
    EXPECT_EQ(Harness::centreOf(word()), wordCentre);
    EXPECT_EQ(Harness::centreOf(message()), messageCentre);
    EXPECT_EQ(Harness::centreOf(closeButton()), closeCentre);
}

TEST_F(HintDialogTest, CloseRunsOnCloseOnceAndLeavesTheDialogAndTheBannerToTheOpener)
{
    // With removal off, onClose only counts. A dialog that is missing after the tap would
    // therefore have removed itself.
    closeRemoves_ = false;
    open(5);
    const engine::Vec2 close = Harness::centreOf(closeButton());

    // Modal: taps around the buttons reach nothing below; a press dragged off does nothing.
    host_->clear();
    harness_.tap(engine::Vec2{320, 40});
    harness_.tap(engine::Vec2{20, 568});
    harness_.drag(close, close + engine::Vec2{0, -200}, 0.2);
    EXPECT_EQ(belowPresses_, 0);
    EXPECT_EQ(closes_, 0);
    EXPECT_TRUE(effects().empty());

    // This is the point where the drag above began. That the tap closes here shows the drag really
    // started on the button and was not simply a miss.
    harness_.tap(close);
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(effects(), std::vector<std::string>{kSelect});
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(hostCalls().empty()) << "no banner call of its own: " << hostCalls().front();
    EXPECT_NE(dialog(), nullptr) << "never removes itself";
    EXPECT_EQ(belowPresses_, 0);
}

TEST_F(HintDialogTest, EveryStateRendersToAPicture)
{
    struct Shot {
        const char* file;
        int freeHints;
        bool reviewOpen;
        int stage;
        bool reveal;
    };
    const std::vector<Shot> shots = {
        {"hint_free.png", 3, true, 5, false},
        {"hint_review.png", 0, true, 5, false},
        {"hint_video.png", 0, false, 5, false},
        {"hint_revealed.png", 3, true, 5, true},
        {"hint_revealed_long.png", 3, true, 31, true},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        // The two values choose the offer: free hints left, none left but the review open, or
        // neither, which leaves the video.
        engine::KeyValueStore::shared().setInt("HintCount", shot.freeHints);
        engine::KeyValueStore::shared().setBool("ReviewHint", shot.reviewOpen);
        open(shot.stage);
        if (shot.reveal) {
            dialog()->showHint(shot.stage);
        }
        harness_.stepFrames(1);
        // Only the writing of the picture is checked; its content is not compared with a
        // reference.
        EXPECT_TRUE(harness_.screenshot(std::string(TM_BINARY_DIR) + "/screens/hint/" + shot.file));
    }
}

} // namespace
