/*
 * Brings the select lists and the three interludes to chosen moments and saves a picture of each.
 * Beyond the steps needed to get there, the tests check only that the pictures could be written;
 * how they look is for people to judge. The waits decide what a picture shows, so they have to
 * follow the timing of the slides and fades.
 */
#include <string>

#include "Layer/CutLayer.h"
#include "Layer/EndLayer.h"
#include "Layer/PrologueLayer.h"
#include "Scene/StageSelect.h"
#include "SelectTestSupport.h"
#include "engine/Scene.h"

namespace {

using selecttest::SelectGame;
using selecttest::SelectTest;
using selecttest::screenshotPath;

// The screens of the lists and the interludes as a player sees them, saved under
// <build>/screens/ for people to look at.
using SelectScreensTest = SelectTest;

TEST_F(SelectScreensTest, FileListWithLockedFilesAndAStageListOfEveryState)
{
    // Files 1 to 3 open; in file 3 two stages cleared, one open, the rest locked.
    SelectGame::storeState(10, 2);
    // A file opens by its first stage, so this one opens file 2 and stage 21 opens file 3.
    SelectGame::storeState(11, 2);
    SelectGame::storeState(20, 2);
    SelectGame::storeState(21, 2);
    SelectGame::storeState(22, 2);
    SelectGame::storeState(23, 1);
    ASSERT_NE(game().openStageSelect(), nullptr);
    engine::testing::Harness& harness = game().harness;
    // Lets the ad boxes arrive, the last of which comes after 0.4 s.
    harness.stepSeconds(1);
    EXPECT_TRUE(harness.screenshot(screenshotPath("select_files.png")));

    ASSERT_TRUE(harness.tapNode("main_layer/file_select/file_button_3"));
    harness.stepSeconds(0.5);
    EXPECT_TRUE(harness.screenshot(screenshotPath("select_stages.png")));
}

TEST_F(SelectScreensTest, PrologueMidScrollTheCutAndTheEnding)
{
    engine::testing::Harness& harness = game().harness;
    // Gives each interlude a new scene of its own, so nothing of the one before is left in the
    // picture.
    auto show = [&](engine::Node* layer) {
        engine::Scene* scene = engine::Scene::create();
        layer->setPosition(320, 568);
        scene->addChild(layer);
        harness.runScene(scene);
    };

    show(PrologueLayer::create());
    // Within the 30 s scroll, with the text on screen.
    harness.stepSeconds(12);
    EXPECT_TRUE(harness.screenshot(screenshotPath("select_prologue.png")));

    CutLayer* cut = CutLayer::create();
    show(cut);
    cut->start();
    // Between the fade in, over after one second, and the fade out, which starts after three.
    harness.stepSeconds(2);
    EXPECT_TRUE(harness.screenshot(screenshotPath("select_cut.png")));

    EndLayer* ending = EndLayer::create();
    show(ending);
    ending->start();
    // Past the fade in of about two seconds, so the picture is at full opacity.
    harness.stepSeconds(2.5);
    EXPECT_TRUE(harness.screenshot(screenshotPath("select_ending.png")));
}

} // namespace
