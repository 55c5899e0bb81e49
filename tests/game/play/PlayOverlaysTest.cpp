/*
 * Presents a modal prompt in the play scene with and without raising the header, then uses the
 * header's back button as a probe. The host is asked to confirm leaving when the header lies above
 * the overlay, and hears nothing when both share z-order 0.
 */
#include <gtest/gtest.h>

#include "Layer/HeaderLayer.h"
#include "Layer/StartReasoningLayer.h"
#include "PlayTestSupport.h"
#include "Scene/Play.h"

namespace {

using playtest::PlayFixture;

using PlayOverlaysTest = PlayFixture;

TEST_F(PlayOverlaysTest, PresentCentresTheOverlayAndKeepsTheHeaderUsableAboveItOnRequest)
{
    struct Case {
        bool raiseHeader;
        int headerZ;
        bool backReachesTheHost;
    };
    for (const Case& c : {Case{true, 1, true}, Case{false, 0, false}}) {
        openStage(1);
        Play* scene = play();
        const HeaderLayer* header = scene->getHeaderLayer();
        // A modal overlay: whatever is not drawn above it never gets a touch.
        StartReasoningLayer* overlay = StartReasoningLayer::create("質問", {}, 1);
        scene->present(overlay, c.raiseHeader);
        harness_.stepFrames(1);

        EXPECT_EQ(overlay->getParent(), scene);
        EXPECT_EQ(overlay->getPosition(), (engine::Vec2{320, 568}));
        EXPECT_EQ(overlay->getLocalZOrder(), 0);
        EXPECT_EQ(header->getLocalZOrder(), c.headerZ) << "raise " << c.raiseHeader;
        host_->clear();
        // tapNode succeeds in both cases, so its result does not tell whether the button got the
        // touch; the count below does, which is why the host's record is cleared first.
        ASSERT_TRUE(harness_.tapNode("main_layer/header/back_button"));
        EXPECT_EQ(callsTo("confirmMessage").size(), c.backReachesTheHost ? 1u : 0u) << "raise " << c.raiseHeader;

        // Overlays stack at z-order 0, so a raised header stays at 1 however many there are.
        if (c.raiseHeader) {
            scene->present(StartReasoningLayer::create("質問", {}, 1));
            EXPECT_EQ(header->getLocalZOrder(), 1);
        }
    }
}

} // namespace
