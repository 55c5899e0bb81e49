#include <algorithm>
#include <string>
#include <vector>

#include "Ad/NendAd.h"
#include "App/Settings.h"
#include "Layer/FileSelectLayer.h"
#include "Layer/HeaderLayer.h"
#include "Layer/StageSelectLayer.h"
#include "Scene/StageSelect.h"
#include "Scene/Title.h"
#include "SelectTestSupport.h"
#include "Tools/CustomDirector.h"
#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/StringUtils.h"
#include "engine/TransitionFade.h"
#include "nend_module/NendNativeAdClient.h"

namespace {

using selecttest::SelectGame;
using selecttest::SelectTest;

// Searched for in the running scene, so it finds the button only while the stage select is the one
// running.
constexpr const char* kBack = "main_layer/header/back_button";

// One round trip: file list, stage list, file list, title. Along the way it checks positions, the
// header's buttons and the screen names sent to the host.
TEST_F(SelectTest, SlidesToTheStageListAndBackByTheHeaderWhoseButtonsRestDuringTheSlide)
{
    StageSelect* select = game().openStageSelect();
    ASSERT_NE(select, nullptr);
    engine::testing::Harness& harness = game().harness;
    HeaderLayer* header = select->getHeaderLayer();
    FileSelectLayer* files = select->getFileSelectLayer();
    StageSelectLayer* stages = select->getStageSelectLayer();
    EXPECT_EQ(header->getTitleLabel()->getString(), "ステージセレクト");
    EXPECT_TRUE(header->getProfileButton()->isVisible());
    EXPECT_FALSE(header->getHelpButton()->isVisible());
    EXPECT_EQ(files->getPosition(), (engine::Vec2{320, 500}));
    // One screen width of 640 to the right of 320, so the stage list waits just out of view.
    EXPECT_EQ(stages->getPosition(), (engine::Vec2{960, 500}));
    harness.stepFrames(1);
    EXPECT_EQ(select->getDispType(), StageSelect::FILE_SELECT);
    EXPECT_TRUE(header->buttonsEnabled);
    EXPECT_EQ(game().screensSent(), (std::vector<std::string>{"ファイルセレクト"}));

    ASSERT_TRUE(harness.tapNode("main_layer/file_select/file_button_1"));
    // A single frame is enough to be in the slide but not at its end.
    harness.stepFrames(1);
    EXPECT_EQ(select->getDispType(), StageSelect::MOVING);
    EXPECT_FALSE(header->buttonsEnabled);
    // Mid-slide: the header's back plays nothing and leaves nothing; another file starts no
    // second slide.
    engine::AudioPlayer::getInstance().clearEffectLog();
    // The tap does land on the button, as the assertion shows; it is the header that must ignore
    // it while its buttons are off.
    ASSERT_TRUE(harness.tapNode(kBack));
    EXPECT_TRUE(engine::AudioPlayer::getInstance().effectLog().empty());
    harness.tap(SelectGame::centreOf(files->getFileButtons()[0]));
    harness.stepSeconds(0.3);
    EXPECT_EQ(select->getDispType(), StageSelect::STAGE_SELECT);
    EXPECT_TRUE(header->buttonsEnabled);
    EXPECT_EQ(stages->getPosition(), (engine::Vec2{320, 500}));
    // Both lists have moved 640 to the left: the stage list from 960 to 320, the file list from
    // 320 to -320.
    EXPECT_EQ(files->getPosition(), (engine::Vec2{-320, 500}));
    EXPECT_EQ(harness.sceneStack().size(), 2u);
    // Exactly two names: a second slide started by the tap above would have had a chance to report
    // its screen again.
    EXPECT_EQ(game().screensSent(), (std::vector<std::string>{"ファイルセレクト", "ステージセレクト"}));
    EXPECT_EQ(header->getTitleLabel()->getString(), "ステージセレクト");

    // Back from the stage list slides the file list in again, and the screen stays.
    ASSERT_TRUE(harness.tapNode(kBack));
    harness.stepSeconds(0.3);
    EXPECT_EQ(select->getDispType(), StageSelect::FILE_SELECT);
    EXPECT_EQ(files->getPosition(), (engine::Vec2{320, 500}));
    EXPECT_EQ(stages->getPosition(), (engine::Vec2{960, 500}));
    EXPECT_EQ(harness.sceneStack().size(), 2u);
    EXPECT_EQ(game().screensSent().back(), "ファイルセレクト");

    // Back from the file list returns to the title, once however often it is asked for before
    // the fade takes over (a second request would pop the title too and end the game).
    header->onBack();
    // Called directly and not tapped, so both requests come before another frame is stepped.
    header->onBack();
    harness.stepSeconds(0.6);
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    // Only the title is left; its layer is also named main_layer, hence the cast below.
    ASSERT_EQ(harness.sceneStack().size(), 1u);
    EXPECT_NE(dynamic_cast<Title*>(harness.find("main_layer")), nullptr);
}

// Checks that the select stays on the stack beneath the stage, and that asking twice opens one
// stage.
TEST_F(SelectTest, AnOpenRowPushesTheGameplaySceneForItsStageThroughAFade)
{
    SelectGame::storeState(10, 2);
    // Stage 11 is the first of file 2, so this value opens both the file and the row.
    SelectGame::storeState(11, 1);
    StageSelect* select = game().openStageSelect();
    ASSERT_NE(select, nullptr);
    engine::testing::Harness& harness = game().harness;
    engine::Scene* selectScene = harness.runningScene();
    ASSERT_TRUE(harness.tapNode("main_layer/file_select/file_button_2"));
    harness.stepSeconds(0.3);

    ASSERT_TRUE(harness.tapNode("main_layer/stage_select/stage_button_11"));
    // A second request before the fade takes over opens nothing more.
    select->getStageSelectLayer()->onSelect(11);
    EXPECT_EQ(game().openedStages, (std::vector<int>{11}));
    EXPECT_TRUE(game().logged("select 11"));
    harness.stepFrames(1);
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(harness.runningScene()), nullptr);
    harness.stepSeconds(0.5);
    ASSERT_EQ(harness.sceneStack().size(), 3u);
    EXPECT_EQ(harness.runningScene(), game().openedScenes.at(0));
    // The very scene that was running before, kept below the stage and not built again.
    EXPECT_EQ(harness.sceneStack()[1].get(), selectScene);
}

TEST_F(SelectTest, WithoutAFactoryARowOpensTheRealGameplaySceneForItsStage)
{
    engine::testing::Harness& harness = game().harness;
    harness.runScene(Title::createScene());
    engine::Director::getInstance()->pushScene(StageSelect::createScene());
    harness.stepFrames(1);
    ASSERT_TRUE(harness.tapNode("main_layer/file_select/file_button_1"));
    harness.stepSeconds(0.3);
    ASSERT_TRUE(harness.tapNode("main_layer/stage_select/stage_button_1"));
    harness.stepSeconds(0.6);
    EXPECT_EQ(harness.sceneStack().size(), 3u);
    // The running main_layer, if there is one, is no longer the stage select's.
    EXPECT_EQ(dynamic_cast<StageSelect*>(harness.find("main_layer")), nullptr);
    // The gameplay scene names its stage as it is built.
    EXPECT_EQ(game().screensSent().back(), "ステージ1");
}

// Keeps pointers to the row and the lock icon across a visit to a stage, so the same nodes have to
// be brought up to date. It then counts entries to see when an interstitial is asked for.
TEST_F(SelectTest, ComingBackFromAStageShowsTheNewProgressInBothListsAndCountsTheEntry)
{
    for (int stage = 1; stage <= 9; ++stage) {
        SelectGame::storeState(stage, 2);
    }
    // Open but not cleared, and stage 11 has no value, so file 2 starts out locked.
    SelectGame::storeState(10, 1);
    StageSelect* select = game().openStageSelect();
    ASSERT_NE(select, nullptr);
    engine::testing::Harness& harness = game().harness;
    ASSERT_TRUE(harness.tapNode("main_layer/file_select/file_button_1"));
    harness.stepSeconds(0.3);
    engine::Node* lastRow = harness.find("main_layer/stage_select/stage_button_10");
    ASSERT_NE(lastRow, nullptr);
    EXPECT_TRUE(SelectGame::shows(lastRow->getChildByName("state"), "image/stage/open.png"));
    // Index 1 is file 2, as the buttons are counted from 0.
    const engine::Node* file2Lock = select->getFileSelectLayer()->getFileButtons()[1]->getChildByName("lock_icon");
    EXPECT_TRUE(file2Lock->isVisible());

    // The stage is cleared while it is played, with another tune.
    auto playStage = [&](int stage, auto&& whilePlaying) {
        ASSERT_TRUE(harness.tapNode(engine::format("main_layer/stage_select/stage_button_%d", stage)));
        harness.stepSeconds(0.6);
        ASSERT_EQ(harness.sceneStack().size(), 3u);
        // A tune other than the select's, so the check for the main one later proves that coming
        // back changed it.
        GameManager::getInstance()->startBgm(GameManager::LAST);
        // Runs with the stage on top and the select covered, so the progress changes while the
        // lists are out of sight.
        whilePlaying();
        // A fade of 0.5 s; the 0.6 s stepped next sees it through.
        CustomDirector::popSceneWithTransition<engine::TransitionFade>(0.5f);
        harness.stepSeconds(0.6);
        // The same object as before the visit, so what it shows next comes from a refresh and not
        // from a new build.
        ASSERT_EQ(harness.find("main_layer"), select);
    };
    playStage(10, [] {
        GameManager::getInstance()->saveStageState(10, GameManager::CLEAR);
        GameManager::getInstance()->saveStageState(11, GameManager::OPEN);
    });
    EXPECT_EQ(select->getDispType(), StageSelect::STAGE_SELECT);
    EXPECT_TRUE(SelectGame::shows(lastRow->getChildByName("state"), "image/stage/clear.png"));
    EXPECT_FALSE(file2Lock->isVisible());
    EXPECT_EQ(GameManager::getInstance()->getBgmType(), GameManager::MAIN);
    EXPECT_EQ(engine::AudioPlayer::getInstance().currentMusic(), "bgm_main.mp3");
    // Two entries so far, the first show and this return, so nothing is asked for yet.
    EXPECT_TRUE(game().host->callsTo("showInterstitial").empty());

    // The third entry (counting the first show) asks for an interstitial; the count restarts.
    playStage(1, [] {});
    EXPECT_EQ(game().host->callsTo("showInterstitial").size(), 1u);
    // The count began again at the third entry, so these two returns are one and two, and the next
    // is three.
    playStage(1, [] {});
    playStage(1, [] {});
    EXPECT_EQ(game().host->callsTo("showInterstitial").size(), 1u);
    playStage(1, [] {});
    EXPECT_EQ(game().host->callsTo("showInterstitial").size(), 2u);
}

// Follows the three boxes as they arrive, checks how each is laid out, then leaves and comes back
// to see the same ad nodes used again.
TEST_F(SelectTest, ThreeSmallAdsInWhiteBoxesArriveOneAfterAnotherAndComeBackFromTheCache)
{
    StageSelect* select = game().openStageSelect();
    ASSERT_NE(select, nullptr);
    engine::testing::Harness& harness = game().harness;
    // In order of arrival, from right to left, which is also the order of the numbers in the box
    // names.
    const engine::Vec2 centres[3] = {{529, 962}, {322, 962}, {111, 962}};
    // Looks the box up anew at each call, so it gives null before the box arrives and finds the
    // new screen's box after the return.
    auto box = [&](int p) { return harness.find(engine::format("main_layer/ad_box_%d", p)); };

    // The right one at once, the middle after 0.2 s, the left after 0.4 s.
    EXPECT_NE(box(0), nullptr);
    EXPECT_EQ(box(1), nullptr);
    harness.stepSeconds(0.15);
    EXPECT_EQ(box(1), nullptr);
    // The waits make 0.25 s here, past the middle box's 0.2 s but short of the left one's 0.4 s.
    // The 0.2 s further on makes 0.45 s, when all three are there.
    harness.stepSeconds(0.1);
    EXPECT_NE(box(1), nullptr);
    EXPECT_EQ(box(2), nullptr);
    harness.stepSeconds(0.2);

    // Kept for the second visit, where the same pointers are expected again.
    NendAd* first[3] = {};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        auto* white = dynamic_cast<engine::LayerColor*>(box(p));
        ASSERT_NE(white, nullptr);
        EXPECT_EQ(white->getContentSize(), (engine::Size{192, 128}));
        EXPECT_EQ(SelectGame::centreOf(white), centres[p]);
        EXPECT_EQ(white->getColor(), (engine::Color3B{255, 255, 255}));
        EXPECT_EQ(white->getOpacity(), 255);
        ASSERT_EQ(white->getChildrenCount(), 1u);
        first[p] = dynamic_cast<NendAd*>(white->getChildren()[0]);
        ASSERT_NE(first[p], nullptr);
        EXPECT_EQ(first[p], select->getNendAd(p));
        EXPECT_FLOAT_EQ(first[p]->getScale(), 0.32f);
        EXPECT_EQ(SelectGame::centreOf(first[p]), centres[p]);
    }
    // With equal local z orders, the later child is drawn on top. That is why the index and the z
    // order are both checked below.
    const auto& children = select->getChildren();
    auto indexOf = [&](const engine::Node* node) {
        return std::find(children.begin(), children.end(), node) - children.begin();
    };
    // Drawn over the lists.
    for (int p = 0; p < 3; ++p) {
        EXPECT_GT(indexOf(box(p)), indexOf(select->getStageSelectLayer())) << p;
        EXPECT_EQ(box(p)->getLocalZOrder(), select->getStageSelectLayer()->getLocalZOrder()) << p;
    }

    // Back to the title and in again: the same three nodes, no new loads.
    const Settings::Placement& placement = Settings::getInstance()->getStageSelectPlacement();
    nend_module::NendNativeAdClient* client = GameManager::getInstance()->getNendclient(placement.apiKey, placement.spotId);
    // Three loads, one for each ad; the same count after the second visit shows that nothing was
    // fetched again.
    const int loads = client->getLoadCount();
    EXPECT_EQ(loads, 3);
    ASSERT_TRUE(harness.tapNode(kBack));
    harness.stepSeconds(0.6);
    // Builds a new title and a new stage select, so the boxes are new and only the ads can be the
    // old ones.
    StageSelect* again = game().openStageSelect();
    ASSERT_NE(again, nullptr);
    // Past the last box's 0.4 s delay.
    harness.stepSeconds(0.5);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(again->getNendAd(p), first[p]) << p;
        // The ad has moved into the new screen's box and does not still hang in the old one.
        EXPECT_EQ(first[p]->getParent(), box(p)) << p;
    }
    EXPECT_EQ(client->getLoadCount(), loads);
}

} // namespace
