/*
 * Checks how the chat feed grows: where rows sit, when the view scrolls, which touches reveal a
 * line, what ends the feed, and how header and music depend on the stage. A stage opens with its
 * first line shown, and each tap on emptyChatPoint() asks for the next. The tests compare
 * getTalks(), the rows on screen, with the script in the stage info, so they hold for scripts of
 * different lengths. World coordinates are used where a row is measured against the view or a
 * button.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Layer/HeaderLayer.h"
#include "Layer/Talk.h"
#include "Manager/GameManager.h"
#include "PlayTestSupport.h"
#include "Scene/Play.h"
#include "Scene/Title.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ScrollView.h"

namespace {

using playtest::PlayFixture;

class PlayFeedTest : public PlayFixture {
protected:
    // Each row's top 20 below the previous row's bottom, the first 20 below the feed's top.
    void expectStackedFromTop()
    {
        const engine::Layer* layer = play()->getTalkLayer();
        // Y grows upwards, so the walk starts at the layer's height and subtracts. In a layer of
        // 936 with rows 100 high, the first top is 916 and the second 796.
        float expectedTop = layer->getContentSize().height - 20;
        for (const Talk* row : play()->getTalks()) {
            // A row's position is its centre, so half its height is added to get the top.
            const float top = row->getPositionY() + row->getContentSize().height / 2;
            EXPECT_FLOAT_EQ(top, expectedTop) << "row " << row->talkId;
            EXPECT_FLOAT_EQ(row->getPositionX(), 320);
            // Goes on from the measured top, not the expected one, so a single misplaced row is
            // not reported again for every row after it.
            expectedTop = top - row->getContentSize().height - 20;
        }
    }
};

TEST_F(PlayFeedTest, AShortFeedStartsTwentyBelowTheTopAndDoesNotScroll)
{
    openStage(1);
    ASSERT_NE(play(), nullptr);
    ASSERT_EQ(play()->getTalks().size(), 1u);
    harness_.tap(emptyChatPoint());
    harness_.tap(emptyChatPoint());
    ASSERT_EQ(play()->getTalks().size(), 3u);

    const engine::ScrollView* view = play()->getScrollView();
    // The chat fills the design height of 1136 less a band of 100 above and 100 below, which
    // leaves 936.
    EXPECT_FLOAT_EQ(view->getContentSize().height, 1136 - 100 - 100);
    EXPECT_FLOAT_EQ(worldBottom(view), 100);
    // Nothing to scroll: the feed is exactly the view.
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, view->getContentSize().height);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0);
    expectStackedFromTop();
    // The stacking check works inside the layer. This one ties the layer to the view, so a feed
    // shifted as a whole is noticed too.
    EXPECT_FLOAT_EQ(worldTop(play()->getTalks().front()), worldTop(view) - 20);
}

TEST_F(PlayFeedTest, ALongFeedKeepsTheNewestRowTwentyAboveTheButtonReserve)
{
    openStage(1);
    const engine::Button* start = play()->getStartButton();
    ASSERT_NE(start, nullptr);
    EXPECT_FLOAT_EQ(worldBottom(start), 120);
    const int lines = static_cast<int>(play()->getStageInfo().talkList.size());
    bool scrolled = false;
    // Starts at 1 because the first line is already shown. The loop ends on the last script line,
    // one tap before an ad row could appear.
    for (int shown = 1; shown < lines; ++shown) {
        harness_.tap(emptyChatPoint());
        const Talk* newest = play()->getTalks().back();
        // Drawn where the player looks: inside the view, clear of the start button by 20 once
        // the feed is taller than the view.
        const bool tall = play()->getScrollView()->getInnerContainerSize().height > 936;
        // The limit of 936 is the view's own height, so a feed that just fills the view still
        // counts as short.
        if (tall) {
            EXPECT_FLOAT_EQ(worldBottom(newest), worldTop(start) + 20) << "after line " << shown + 1;
        } else {
            EXPECT_GT(worldBottom(newest), worldTop(start) + 20) << "after line " << shown + 1;
        }
        // The lower edge alone is not enough: a row must not stick out above the view either.
        EXPECT_LE(worldTop(newest), worldTop(play()->getScrollView()));
        scrolled = scrolled || tall;
    }
    // Without this, a script that fits on one screen would pass without the scrolling case being
    // tested.
    EXPECT_TRUE(scrolled) << "stage 1 should be longer than one screen";
    expectStackedFromTop();
}

TEST_F(PlayFeedTest, OneLinePerTouchInsideTheChatAndNoneOnTheHeaderOrTheStartButton)
{
    openStage(1);
    ASSERT_EQ(play()->getTalkCount(), 1);

    harness_.tap(worldCentre(play()->getHeaderLayer()->getTitleLabel()));
    EXPECT_EQ(play()->getTalkCount(), 1) << "header";
    // The chat's lower edge is at 100, so a touch at 50 is outside it.
    harness_.tap(engine::Vec2{320, 50});
    EXPECT_EQ(play()->getTalkCount(), 1) << "band below the chat";

    // A press on the start button goes to the button alone; dragged off, it does nothing.
    harness_.press(worldCentre(play()->getStartButton()));
    harness_.stepFrames(1);
    // The finger leaves both the button and the chat before it lifts, so the release can neither
    // press the button nor show a line.
    harness_.move(engine::Vec2{320, 40});
    harness_.release(engine::Vec2{320, 40});
    harness_.stepFrames(1);
    EXPECT_EQ(play()->getTalkCount(), 1) << "start button";
    EXPECT_EQ(harness_.find("main_layer/start_reasoning"), nullptr);

    harness_.tap(emptyChatPoint());
    EXPECT_EQ(play()->getTalkCount(), 2);
    // A touch that starts a drag also shows a line, once.
    harness_.drag(emptyChatPoint(), emptyChatPoint() + engine::Vec2{0, 200}, 0.3);
    // The count goes from 2 to 3 although the drag has many moves, so the line comes from the
    // touch and not from the movement.
    EXPECT_EQ(play()->getTalkCount(), 3);
}

TEST_F(PlayFeedTest, TheAdRowFollowsTheLastLineOnce)
{
    openStage(2);
    const int lines = static_cast<int>(play()->getStageInfo().talkList.size());
    // One line is already shown, so `lines` taps bring the rest and the ad. The five extra taps
    // must add nothing.
    for (int i = 0; i < lines + 5; ++i) {
        harness_.tap(emptyChatPoint());
    }
    const auto& rows = play()->getTalks();
    ASSERT_EQ(static_cast<int>(rows.size()), lines + 1);
    EXPECT_EQ(rows.back()->kind, Talk::AD);
    // Leaves out the last row, the ad. Adding to `i` avoids taking 1 from an unsigned size.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->talkId, static_cast<int>(i) + 1);
        EXPECT_NE(rows[i]->kind, Talk::AD);
    }
}

TEST_F(PlayFeedTest, SkipRevealsEverythingWhileTheViewStaysOnWhatItShowed)
{
    openStage(1);
    for (int i = 0; i < 6; ++i) {
        harness_.tap(emptyChatPoint());
    }
    // The fourth of the seven rows now shown. The pointer is used again after the skip, so the
    // skip must keep the existing rows and not rebuild them.
    const Talk* seen = play()->getTalks()[3];
    const float seenTop = worldTop(seen);
    ASSERT_TRUE(play()->getHeaderLayer()->getSkipButton()->isVisible());

    ASSERT_TRUE(harness_.tapNode("main_layer/header/skip_button"));
    const int lines = static_cast<int>(play()->getStageInfo().talkList.size());
    // Every remaining line and the ad must be there straight after the tap, before a frame is
    // stepped.
    ASSERT_EQ(static_cast<int>(play()->getTalks().size()), lines + 1);
    EXPECT_EQ(play()->getTalks().back()->kind, Talk::AD);
    // Gives a scroll that starts late time to show itself. A check right after the tap would miss
    // it.
    harness_.stepFrames(30);
    EXPECT_NEAR(worldTop(seen), seenTop, 0.5f);
    // The new rows wait below the view.
    EXPECT_LT(worldTop(play()->getTalks().back()), worldBottom(play()->getScrollView()));
}

TEST_F(PlayFeedTest, TheTutorialOpensWithItsNoteAndAHeaderOfItsTitleAlone)
{
    openStage(0);
    const HeaderLayer* header = play()->getHeaderLayer();
    const auto& info = play()->getStageInfo();
    ASSERT_FALSE(info.talkList.empty());

    ASSERT_EQ(play()->getTalks().size(), 1u);
    const Talk* note = play()->getTalks().front();
    EXPECT_EQ(note->kind, Talk::TUTORIAL);
    auto* label = dynamic_cast<engine::Label*>(note->getChildByName("tutorial_label"));
    ASSERT_NE(label, nullptr);
    // The tutorial's first script line is the note itself, so it counts as a row of the script.
    EXPECT_EQ(label->getString(), info.talkList.front().talk);

    EXPECT_EQ(header->getTitleLabel()->getString(), info.title);
    for (const engine::Button* button : {header->getBackButton(), header->getProfileButton(), header->getHelpButton(),
                                         header->getHintButton(), header->getSkipButton()}) {
        EXPECT_FALSE(button->isVisible()) << button->getName();
    }

    // The second line comes next; after the last nothing more, not even an ad.
    harness_.tap(emptyChatPoint());
    EXPECT_EQ(play()->getTalks().back()->talkId, info.talkList[1].id);
    // These taps have to outnumber the lines left. If the script grew beyond them, the size check
    // below would fail instead of passing early.
    for (int i = 0; i < 30; ++i) {
        harness_.tap(emptyChatPoint());
    }
    // An ordinary stage would have one row more here, its ad.
    EXPECT_EQ(play()->getTalks().size(), info.talkList.size());
    EXPECT_EQ(play()->getTalks().back()->talkId, info.talkList.back().id);
}

TEST_F(PlayFeedTest, AnOrdinaryStageHeaderNumbersItsTitleAndTheEndingHasNoStartOrSkip)
{
    openStage(1);
    const HeaderLayer* header = play()->getHeaderLayer();
    EXPECT_EQ(header->getTitleLabel()->getString(), "1." + play()->getStageInfo().title);
    EXPECT_TRUE(header->getBackButton()->isVisible());
    EXPECT_TRUE(header->getProfileButton()->isVisible());
    EXPECT_FALSE(header->getHelpButton()->isVisible());
    EXPECT_FALSE(header->getHintButton()->isVisible());
    EXPECT_TRUE(header->getSkipButton()->isVisible());

    openStage(60);
    // Fetched again because the earlier pointer belongs to the scene of stage 1.
    header = play()->getHeaderLayer();
    EXPECT_EQ(play()->getStartButton(), nullptr);
    EXPECT_FALSE(header->getSkipButton()->isVisible());
    readAll();
    const std::size_t lines = play()->getStageInfo().talkList.size();
    EXPECT_EQ(play()->getTalks().size(), lines) << "no ad row in the ending";
    // The count moves one past the last line although no row is added, so it cannot be used as the
    // number of rows.
    EXPECT_EQ(play()->getTalkCount(), static_cast<int>(lines) + 1);
}

TEST_F(PlayFeedTest, EachStageReportsItsScreenAndPicksItsMusic)
{
    struct Case {
        int stage;
        GameManager::BgmType music;
    };
    // Stages 57 and 58 lie on either side of the change of music; 0 and 60 are the outer ends
    // tested.
    for (const Case& c : {Case{0, GameManager::MAIN}, Case{57, GameManager::MAIN}, Case{58, GameManager::LAST},
                          Case{60, GameManager::LAST}}) {
        // Cleared in each round, so the list of screens below holds the reports of this stage
        // alone.
        host_->clear();
        openStage(c.stage);
        EXPECT_EQ(GameManager::getInstance()->getBgmType(), c.music) << "stage " << c.stage;
        std::vector<std::string> screens;
        for (const auto& call : callsTo("sendScreen")) {
            screens.push_back(std::get<std::string>(call.args.at(0)));
        }
        // The title below reports itself first.
        EXPECT_EQ(screens, (std::vector<std::string>{"top", "ステージ" + std::to_string(c.stage)}));
        // Every stage starts without the rectangle banner.
        EXPECT_FALSE(callsTo("hideRectangle").empty()) << "stage " << c.stage;
    }
}

TEST_F(PlayFeedTest, TheTitlesStartButtonOpensTheTutorialWhileItIsNotFinished)
{
    harness_.runScene(Title::createScene());
    // The button leads to the tutorial only while this flag is set, so the test checks it before
    // tapping.
    ASSERT_TRUE(GameManager::getInstance()->isTutorial());
    ASSERT_TRUE(harness_.tapNode("main_layer/start_button"));
    harness_.stepSeconds(0.7);
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(play()->getStageInfo().id, 0);
    // Two scenes mean the tutorial was pushed and the title is still there to return to.
    EXPECT_EQ(harness_.sceneStack().size(), 2u) << "above the title";
}

} // namespace
