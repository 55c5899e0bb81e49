/*
 * Checks the help dialog and the how-to card: their layout, their callbacks, the banner calls and
 * the stored tick. Each test shows a dialog through the fixture, finds its nodes by paths under
 * "overlay" and taps them. Results are read from ran_, which collects the names of callbacks and
 * of presses that reach the screen below, and from the recorded host calls. Showing the help
 * dialog already calls the host, so the closing tests clear that record after showing it. A frame
 * is stepped after a close before its outcome is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Layer/DescriptionDialogLayer.h"
#include "Layer/HelpLayer.h"
#include "Manager/NativeManager.h"
#include "OverlayTestSupport.h"
#include "engine/Button.h"
#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "engine/LayerColor.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"

namespace {

using engine::Vec2;
using overlaytest::OverlayFixture;

using HelpDialogsTest = OverlayFixture;

// Counts one method and ignores the rest, so other host calls in between do not disturb a check. A
// method that was not called gives 0.
std::size_t countOf(const std::vector<RecordingHost::Call>& calls, const std::string& method)
{
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const RecordingHost::Call& c) { return c.method == method; }));
}

TEST_F(HelpDialogsTest, HelpStacksItsButtonsBelowTheHeaderAndShowsTheBannerAt120)
{
    HelpLayer* help = HelpLayer::create([] {}, [] {});
    show(help);
    engine::Node* confirmation = harness().find("overlay/confirmation_button");
    engine::Node* back = harness().find("overlay/return_button");
    ASSERT_TRUE(confirmation && back);
    EXPECT_EQ(help->getColor(), (engine::Color3B{255, 255, 255}));
    EXPECT_EQ(help->getOpacity(), 255);
    EXPECT_EQ(help->getContentSize(), (engine::Size{640, 1136}));
    // With y growing upwards on a screen 1136 high, 200 below the top is y = 936. The return
    // button then hangs 50 below the first button's lower edge, whatever the height of its
    // picture.
    EXPECT_FLOAT_EQ(worldTop(confirmation), 1136 - 200);
    EXPECT_FLOAT_EQ(worldTop(back), worldBottom(confirmation) - 50);
    EXPECT_FLOAT_EQ(worldCentre(confirmation).x, 320);
    EXPECT_FLOAT_EQ(worldCentre(back).x, 320);

    const auto banners = callsTo("showRectangle");
    ASSERT_EQ(banners.size(), 1u);
    // Reading an argument of the wrong type or a missing one throws, which the test library
    // reports as a failure. The expected position goes through the same conversion as the
    // dialog's, so 120 stays in design units here.
    EXPECT_FLOAT_EQ(std::get<float>(banners[0].args.at(0)), NativeManager::bannerPosition(120));
    EXPECT_TRUE(std::get<bool>(banners[0].args.at(1)));

    // Modal: the white around the buttons reaches nothing below; a press dragged off a button
    // runs nothing.
    harness().tap(Vec2{320, 100});
    harness().tap(Vec2{20, 1000});
    const Vec2 centre = worldCentre(back);
    harness().drag(centre, centre + Vec2{0, -300}, 0.2);
    // Both callbacks are empty in this test, so an entry could come only from the screen below.
    // The dialog still being there shows that return did not run, since return removes it.
    EXPECT_TRUE(ran_.empty());
    EXPECT_NE(harness().find("overlay"), nullptr);
}

// The scene's confirmation closes the dialog from inside the callback, as the gameplay scene
// does; the dialog itself neither closes nor hides the banner.
TEST_F(HelpDialogsTest, ConfirmationLeavesClosingToTheOpener)
{
    // Declared before the dialog is created because the confirm callback captures both variables
    // by reference. The counted pointer also keeps the dialog alive outside the scene.
    engine::RefPtr<HelpLayer> help;
    bool closeFromCallback = false;
    help = HelpLayer::create(
        [&] {
            ran_.push_back("confirm");
            if (closeFromCallback) {
                // close() has to come before the pointer is cleared, as the call goes through it.
                // Clearing it drops the test's own hold while the dialog is still inside its
                // button's callback.
                help->close();
                help = nullptr;
            }
        },
        [this] { ran_.push_back("return"); });
    show(help.get());
    host_->clear();

    ASSERT_TRUE(harness().tapNode("overlay/confirmation_button"));
    EXPECT_EQ(ran_, (std::vector<std::string>{"confirm"}));
    EXPECT_NE(harness().find("overlay"), nullptr) << "stays open";
    // No hide yet: confirming by itself leaves the banner up. The single hide counted at the end
    // therefore comes from close().
    EXPECT_EQ(countOf(host_->calls(), "hideRectangle"), 0u);

    // The same dialog is tapped again, which also shows that the first confirmation left its
    // button working.
    closeFromCallback = true;
    ASSERT_TRUE(harness().tapNode("overlay/confirmation_button"));
    harness().stepFrames(1);
    EXPECT_EQ(ran_, (std::vector<std::string>{"confirm", "confirm"}));
    EXPECT_EQ(harness().find("overlay"), nullptr);
    EXPECT_EQ(countOf(host_->calls(), "hideRectangle"), 1u);
}

// Return runs its callback, then hides the banner and removes the dialog, also when the
// callback has already taken the dialog off the screen (the scene being left).
TEST_F(HelpDialogsTest, ReturnHidesTheBannerAfterItsCallback)
{
    for (bool callbackRemovesDialog : {false, true}) {
        ran_.clear();
        // Starts at a count the test would not reach, so a callback that never ran fails the check
        // for 0 below.
        std::size_t hiddenDuringCallback = 99;
        // Filled in by show() further down. The callback holds it by reference and runs only on
        // the tap, when it is already set.
        engine::Scene* scene = nullptr;
        HelpLayer* help = HelpLayer::create([] {}, [&] {
            ran_.push_back("return");
            // Sampled inside the callback: 0 here together with a hide as the last call afterwards
            // proves the order, callback first and banner second.
            hiddenDuringCallback = countOf(host_->calls(), "hideRectangle");
            if (callbackRemovesDialog) {
                scene->removeChildByName("overlay");
            }
        });
        scene = show(help);
        host_->clear();
        ASSERT_TRUE(harness().tapNode("overlay/return_button"));
        harness().stepFrames(1);
        EXPECT_EQ(ran_, (std::vector<std::string>{"return"}));
        EXPECT_EQ(hiddenDuringCallback, 0u);
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(host_->calls().empty());
        EXPECT_EQ(host_->calls().back().method, "hideRectangle");
        EXPECT_EQ(harness().find("overlay"), nullptr);
    }
}

TEST_F(HelpDialogsTest, CloseHidesTheBannerAndRemovesTheDialog)
{
    HelpLayer* help = HelpLayer::create([] {}, [] {});
    show(help);
    host_->clear();
    help->close();
    harness().stepFrames(1);
    EXPECT_EQ(harness().find("overlay"), nullptr);
    // Exactly one call in total, so closing neither hides the banner twice nor sends the host
    // anything else.
    ASSERT_EQ(host_->calls().size(), 1u);
    EXPECT_EQ(host_->calls()[0].method, "hideRectangle");
}

TEST_F(HelpDialogsTest, HowToCardSitsCentredWithItsBoxAndCloseButtonOnTheCard)
{
    DescriptionDialogLayer* dialog = DescriptionDialogLayer::create();
    show(dialog);
    engine::Node* base = harness().find("overlay/base");
    engine::Node* check = harness().find("overlay/base/check_box");
    engine::Node* close = harness().find("overlay/base/close_button");
    ASSERT_TRUE(base && check && close);
    EXPECT_EQ(dialog->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(dialog->getOpacity(), 200);
    EXPECT_TRUE(shows(base, "image/tutorial/base.png"));
    EXPECT_EQ(worldCentre(base), (Vec2{320, 568}));
    // Offsets are taken from the card's edges and not from the screen, so they hold for any size
    // of card picture.
    EXPECT_FLOAT_EQ(worldLeft(check), worldLeft(base) + 125);
    EXPECT_FLOAT_EQ(worldBottom(check), worldBottom(base) + 45);
    // The tick is shown through opacity: the node exists and can be tapped while it is invisible.
    EXPECT_EQ(check->getOpacity(), 0) << "starts unticked";
    // The button's centre lies 30 in from the card's right edge and 10 below its top.
    EXPECT_EQ(worldCentre(close), (Vec2{worldRight(base) - 30, worldTop(base) - 10}));
    EXPECT_TRUE(callsTo("showRectangle").empty()) << "no banner";

    harness().tap(worldCentre(base));
    harness().tap(Vec2{20, 20});
    EXPECT_TRUE(ran_.empty()) << "modal";
}

// Every tap flips the picture and the stored value together; closing keeps what the box shows.
TEST_F(HelpDialogsTest, TheBoxFlipsTheStoredValueAndTheTickSurvivesARestart)
{
    // An odd number of taps must end ticked and an even number unticked; three taps show that the
    // box can be ticked again after being cleared.
    for (int taps : {1, 2, 3}) {
        engine::testing::HarnessOptions kept;
        // The directory has to outlive this harness, because the store file in it is read after
        // the restart. Its path is fetched now, while the harness that owns it is still running.
        kept.keepWritableDirectory = true;
        restart(kept);
        const std::string dir = harness().writablePath();
        show(DescriptionDialogLayer::create());
        engine::Node* check = harness().find("overlay/base/check_box");
        ASSERT_NE(check, nullptr);
        // Nothing is stored at first, so the values read below come from the taps.
        EXPECT_FALSE(engine::KeyValueStore::shared().hasKey(DescriptionDialogLayer::kHideKey));
        for (int i = 1; i <= taps; ++i) {
            ASSERT_TRUE(harness().tapNode("overlay/base/check_box"));
            const bool ticked = i % 2 == 1;
            EXPECT_EQ(check->getOpacity(), ticked ? 255 : 0) << taps << " taps, tap " << i;
            // The fallback is the opposite of the expected value, so a missing key fails the check
            // and cannot pass for a stored one.
            EXPECT_EQ(engine::KeyValueStore::shared().getBool(DescriptionDialogLayer::kHideKey, !ticked), ticked)
                << taps << " taps, tap " << i;
        }
        ASSERT_TRUE(harness().tapNode("overlay/base/close_button"));
        harness().stepFrames(1);
        EXPECT_EQ(harness().find("overlay"), nullptr);

        // The next start reads the store file the box wrote.
        restart();
        // The shared store is closed before the path changes, so the next use opens it from the
        // kept directory.
        engine::KeyValueStore::closeShared();
        engine::FileUtils::getInstance().setWritablePath(dir);
        EXPECT_EQ(engine::KeyValueStore::shared().getBool(DescriptionDialogLayer::kHideKey, false), taps % 2 == 1)
            << taps << " taps";
        // Closed again before its directory is deleted. The harness was told to keep that
        // directory, so the test removes it, and the error code turns a failed removal into a
        // value that is ignored.
        engine::KeyValueStore::closeShared();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

} // namespace
