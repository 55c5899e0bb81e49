/*
 * Checks what a stage does after it has been solved: its look, the progress it stores, the
 * footer's ways onward, and the question asked before leaving. reachAnswerPart() picks a row and
 * then switches the part directly, so no verdict is played and no footer appears until a test
 * calls showFooter() and steps a frame. Requests to the platform are read from the recording host,
 * which is cleared where calls made while opening the stage would spoil a count. Whether a scene
 * was popped, pushed or reused is told from the scene stack's depth or the scene pointer.
 */
#include <gtest/gtest.h>

#include <string>

#include "Layer/AnswerFooter.h"
#include "Layer/HeaderLayer.h"
#include "Layer/Talk.h"
#include "Manager/GameManager.h"
#include "Manager/StageManager.h"
#include "PlayTestSupport.h"
#include "Scene/Play.h"
#include "Scene/Title.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace {

using playtest::PlayFixture;

class PlayAnswerTest : public PlayFixture {
protected:
    // Reads stage `stage`, starts reasoning and picks the first visible message.
    void reachAnswerPart(int stage)
    {
        // Reasoning has to start before the tap, since that is when a tap on a message selects it.
        openStage(stage);
        startReasoning();
        Talk* pick = visibleTextRow(0);
        ASSERT_NE(pick, nullptr);
        harness_.tap(worldCentre(pick->getChildByName("talk_bg")));
        ASSERT_EQ(play()->getSelectedTalk(), pick);
        // The part is changed without the answer button, so it does not matter whether the picked
        // message is the right answer.
        play()->changeAnswerPart();
        harness_.stepFrames(1);
    }
    // The title and the stage both use the node name "main_layer", so the type tells them apart. A
    // missing node also gives false.
    bool titleRunning() const { return dynamic_cast<Title*>(harness_.find("main_layer")) != nullptr; }
    std::string stringArg(const RecordingHost::Call& call, std::size_t index) const
    {
        // A missing argument or one that is not a string throws, which fails the test instead of
        // comparing a wrong value.
        return std::get<std::string>(call.args.at(index));
    }
};

TEST_F(PlayAnswerTest, TheAnswerPartIsBlueWithoutButtonOrHighlightAndStoresTheProgress)
{
    struct Case {
        GameManager::StageState nextBefore;
        GameManager::StageState nextAfter;
    };
    // Clearing stage 1 opens a locked stage 2, but a stage 2 that is already cleared must not fall
    // back to open.
    for (const Case& c : {Case{GameManager::LOCK, GameManager::OPEN}, Case{GameManager::CLEAR, GameManager::CLEAR}}) {
        GameManager::getInstance()->saveStageState(2, c.nextBefore);
        reachAnswerPart(1);
        EXPECT_EQ(play()->getPart(), Play::ANSWER_PART);
        EXPECT_TRUE(shows(play()->getBackground(), "image/play/bg_blue.png"));
        // The pointer and the node tree are checked separately: a forgotten pointer could leave
        // the button on screen, and a removed node could leave the pointer set.
        EXPECT_EQ(play()->getAnswerButton(), nullptr);
        EXPECT_EQ(harness_.find("main_layer/answer_button"), nullptr);
        for (const Talk* talk : play()->getTalks()) {
            EXPECT_FALSE(shows(talk->getChildByName("talk_bg"), "image/play/hukidashi_yellow01.png"));
        }
        const HeaderLayer* header = play()->getHeaderLayer();
        EXPECT_TRUE(header->getProfileButton()->isVisible());
        EXPECT_FALSE(header->getHelpButton()->isVisible());
        EXPECT_FALSE(header->getHintButton()->isVisible());
        EXPECT_FALSE(header->getSkipButton()->isVisible());
        EXPECT_EQ(GameManager::getInstance()->getStageState(1), GameManager::CLEAR);
        EXPECT_EQ(GameManager::getInstance()->getStageState(2), c.nextAfter);
        // No part takes picks any more.
        Talk* other = visibleTextRow(1);
        ASSERT_NE(other, nullptr);
        harness_.tap(worldCentre(other->getChildByName("talk_bg")));
        EXPECT_FALSE(shows(other->getChildByName("talk_bg"), "image/play/hukidashi_yellow01.png"));
    }
}

TEST_F(PlayAnswerTest, TheFooterSitsDirectlyBelowTheLastRowAtTheBottomOfTheFeed)
{
    reachAnswerPart(1);
    // The stamp goes in before the footer, so it is the last row that the footer has to sit under.
    play()->addStamp(true);
    play()->showFooter();
    harness_.stepFrames(1);
    const AnswerFooter* footer = play()->getAnswerFooter();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->getParent(), play()->getTalkLayer());
    // Positions are centres, so a height of half the footer puts its lower edge at 0, the bottom
    // of the talk layer.
    EXPECT_FLOAT_EQ(footer->getPositionY(), footer->getContentSize().height / 2);
    EXPECT_FLOAT_EQ(footer->getPositionX(), 320);
    const Talk* last = play()->getTalks().back();
    EXPECT_EQ(last->kind, Talk::STAMP);
    // The footer keeps the gap of 20 used between rows: with the stamp's bottom at 320, the
    // footer's top is at 300.
    EXPECT_FLOAT_EQ(worldBottom(last) - 20, worldTop(footer));
    // The view shows the end of the feed: the footer on the chat's bottom edge.
    EXPECT_FLOAT_EQ(worldBottom(footer), worldBottom(play()->getScrollView()));
}

TEST_F(PlayAnswerTest, NextOpensThePromptForTheNextStageWhoseOkSetsItUpInPlace)
{
    reachAnswerPart(1);
    play()->showFooter();
    harness_.stepFrames(1);
    // Drops the calls made while the stage opened, so the banner count below covers the prompt
    // alone.
    host_->clear();
    // Kept for comparing addresses later: an unchanged pointer shows that OK reused the scene
    // instead of replacing it.
    Play* before = play();
    const int headerZ = play()->getHeaderLayer()->getLocalZOrder();

    ASSERT_TRUE(harness_.tapNode("main_layer/scroll_view/inner_container/talk_layer/answer_footer/footer_bg/next_button"));
    harness_.stepFrames(1);
    engine::Node* prompt = harness_.find("main_layer/pre_next");
    ASSERT_NE(prompt, nullptr);
    // Taken from the manager, because the scene still holds stage 1 until OK is pressed.
    const std::string nextTitle = StageManager::getInstance()->getStageInfo(2).title;
    auto* label = dynamic_cast<engine::Label*>(harness_.find("main_layer/pre_next/panel/title_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), nextTitle);
    // This prompt does not raise the header (the start-reasoning prompt left it at 1).
    EXPECT_EQ(play()->getHeaderLayer()->getLocalZOrder(), headerZ);
    EXPECT_EQ(prompt->getLocalZOrder(), 0);
    ASSERT_EQ(callsTo("showRectangle").size(), 1u);

    ASSERT_TRUE(harness_.tapNode("main_layer/pre_next/panel/ok_button"));
    harness_.stepFrames(1);
    EXPECT_EQ(harness_.find("main_layer/pre_next"), nullptr);
    EXPECT_EQ(play(), before) << "the same scene moves on";
    EXPECT_EQ(play()->getStageInfo().id, 2);
    EXPECT_EQ(play()->getPart(), Play::TALK_PART);
    EXPECT_EQ(play()->getAnswerFooter(), nullptr);
    EXPECT_EQ(harness_.find("main_layer/scroll_view/inner_container/talk_layer/answer_footer"), nullptr);
    // Stage 2 must look freshly opened: only its first line is shown and nothing of stage 1's feed
    // is left.
    ASSERT_EQ(play()->getTalks().size(), 1u);
    EXPECT_EQ(play()->getTalks().front()->talkId, 1);
    EXPECT_NE(play()->getStartButton(), nullptr);
    EXPECT_EQ(play()->getHeaderLayer()->getTitleLabel()->getString(), "2." + nextTitle);
    EXPECT_TRUE(shows(play()->getBackground(), "image/play/bg_blue.png"));
    // The prompt hides the banner after the next stage has been set up.
    ASSERT_FALSE(host_->calls().empty());
    // Being the last call matters: a banner requested after it would stay on screen during stage
    // 2.
    EXPECT_EQ(host_->calls().back().method, "hideRectangle");
}

TEST_F(PlayAnswerTest, StageListAndShareFromTheFooter)
{
    reachAnswerPart(1);
    play()->showFooter();
    harness_.stepFrames(1);
    host_->clear();
    const std::string footerPath = "main_layer/scroll_view/inner_container/talk_layer/answer_footer/footer_bg/";

    ASSERT_TRUE(harness_.tapNode(footerPath + "share_button"));
    // No frame is stepped first, so the request has to go out during the tap itself.
    const auto shares = callsTo("shareTwitter");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(stringArg(shares[0], 0), "ダメ男をつかまえました！\n#zanmo男");
    EXPECT_EQ(stringArg(shares[0], 1), "");
    // Sharing must leave the footer in place, because the next tap needs its stage button.
    EXPECT_NE(play()->getAnswerFooter(), nullptr);

    ASSERT_TRUE(harness_.tapNode(footerPath + "stage_button"));
    // The banner is hidden at the tap, before the time for the scene change has passed.
    EXPECT_EQ(callsTo("hideRectangle").size(), 1u);
    harness_.stepSeconds(0.7);
    EXPECT_TRUE(titleRunning());
    // A depth of 1 shows that the stage was popped; a new title pushed on top would make it 2.
    EXPECT_EQ(harness_.sceneStack().size(), 1u) << "the title below the stage remains";
}

TEST_F(PlayAnswerTest, TheTutorialsNextPlaysThePrologueThenOpensTheStageSelect)
{
    // Half a minute of scrolling: its frames need not be drawn.
    engine::Director::getInstance()->setDrawingEnabled(false);
    openStage(0);
    readAll();
    startReasoning();
    play()->changeAnswerPart();
    play()->showFooter();
    harness_.stepFrames(1);
    // Confirms the flag is still set here, so that its later change can be put down to the
    // prologue.
    ASSERT_TRUE(GameManager::getInstance()->isTutorial());
    const std::size_t depth = harness_.sceneStack().size();
    ASSERT_TRUE(harness_.tapNode("main_layer/scroll_view/inner_container/talk_layer/answer_footer/footer_bg/next_button"));
    // The prologue scrolls over the chat with the header hidden; nothing else happens yet.
    ASSERT_NE(harness_.find("main_layer/prologue"), nullptr);
    EXPECT_FALSE(play()->getHeaderLayer()->isVisible());
    // Stops short of the end on purpose: after 30 seconds the flag and the scene stack must still
    // be unchanged.
    harness_.stepSeconds(30.0);
    EXPECT_TRUE(GameManager::getInstance()->isTutorial());
    EXPECT_EQ(harness_.sceneStack().size(), depth);
    // Half a second after the scroll: the tutorial is done and the stage select comes on top.
    harness_.stepSeconds(0.6 + 0.5);
    // By now 31.1 seconds have passed since the tap, so the change has to fall between 30 and 31.1
    // seconds.
    EXPECT_FALSE(GameManager::getInstance()->isTutorial());
    // One scene deeper: the stage select is pushed and the tutorial stage stays beneath it.
    EXPECT_EQ(harness_.sceneStack().size(), depth + 1);
    EXPECT_NE(harness_.find("main_layer/file_select"), nullptr);
}

TEST_F(PlayAnswerTest, BackAsksTheHostAndOnlyYesLeaves)
{
    openStage(1);
    const std::size_t depth = harness_.sceneStack().size();
    ASSERT_TRUE(harness_.tapNode("main_layer/header/back_button"));
    auto asks = callsTo("confirmMessage");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(stringArg(asks[0], 0), "ステージ選択に戻りますか？");
    EXPECT_EQ(stringArg(asks[0], 1), "はい");
    EXPECT_EQ(stringArg(asks[0], 2), "いいえ");

    // Stands in for the player's choice in the platform's dialog. The time stepped after it would
    // let a wrongly started scene change finish.
    RecordingHost::answer("confirm_negative");
    harness_.stepSeconds(0.7);
    ASSERT_NE(play(), nullptr) << "いいえ stays";
    // The answer is spent: a later yes without a new question does nothing.
    RecordingHost::answer("confirm_positive");
    harness_.stepSeconds(0.7);
    ASSERT_NE(play(), nullptr);

    // Asked twice, one yes leaves once, and the scene below stays.
    ASSERT_TRUE(harness_.tapNode("main_layer/header/back_button"));
    // The second question is asked while the first is still open, so two handlers could be waiting
    // for the one yes.
    ASSERT_TRUE(harness_.tapNode("main_layer/header/back_button"));
    RecordingHost::answer("confirm_positive");
    harness_.stepSeconds(0.7);
    EXPECT_TRUE(titleRunning());
    // Exactly one scene less. If both questions had acted on the yes, the title would have been
    // popped as well.
    EXPECT_EQ(harness_.sceneStack().size(), depth - 1);
}

TEST_F(PlayAnswerTest, AnAnswerAfterTheSceneIsGoneReachesNothing)
{
    openStage(1);
    ASSERT_TRUE(harness_.tapNode("main_layer/header/back_button"));
    // Leaves without answering, which is how a question can outlive the scene that asked it.
    play()->popScene();
    harness_.stepSeconds(0.7);
    ASSERT_TRUE(titleRunning());
    // The scene has been destroyed with its question pending.
    RecordingHost::answer("confirm_positive");
    // Both answers are sent, since a leftover handler for either one would reach into a destroyed
    // scene.
    RecordingHost::answer("confirm_negative");
    harness_.stepSeconds(0.7);
    EXPECT_TRUE(titleRunning());
}

} // namespace
