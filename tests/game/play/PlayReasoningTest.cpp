/*
 * Drives the reasoning part of a stage by touch, from the start prompt through picking a message
 * to pressing the answer button in the tutorial, stage 0. The tests open a stage, pass its prompt,
 * tap or drag on bubbles, then compare the scene's selected talk with the answer button, which is
 * enabled exactly when a pick is expected. A bubble has to be in view before it is touched, so
 * rows come from visibleTextRow or are scrolled there first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Layer/HeaderLayer.h"
#include "Layer/Talk.h"
#include "PlayTestSupport.h"
#include "Scene/Play.h"
#include "engine/Button.h"
#include "engine/KeyValueStore.h"
#include "engine/Layer.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace {

using playtest::PlayFixture;

class PlayReasoningTest : public PlayFixture {
protected:
    // Looks up by talkId, not by position in the list, and gives null when no row has that id, so
    // callers assert the result before using it.
    Talk* row(int talkId) const
    {
        for (Talk* talk : play()->getTalks()) {
            if (talk->talkId == talkId) {
                return talk;
            }
        }
        return nullptr;
    }
    // Scrolls the feed so that the row's centre is in the middle of the view.
    void bringIntoView(const Talk* talk)
    {
        engine::ScrollView* view = play()->getScrollView();
        const float middle = view->getContentSize().height / 2;
        // With a view 800 high and a row at y 3000, the container goes to 400 - 3000 = -2600,
        // which puts the row at 400. World positions taken before this call are stale afterwards.
        view->setInnerContainerPosition(engine::Vec2{0, middle - talk->getPositionY()});
        harness_.stepFrames(1);
    }
    engine::Vec2 bubbleCentre(const Talk* talk) const { return worldCentre(talk->getChildByName("talk_bg")); }
    // Both parts of the bubble, body and tail, must be yellow. False therefore does not prove the
    // normal colour, since a half-changed bubble gives it too; tests that care check the normal
    // image as well.
    bool isYellow(const Talk* talk) const
    {
        return shows(talk->getChildByName("talk_bg"), "image/play/hukidashi_yellow01.png") &&
               shows(talk->getChildByName("talk_fukidashi"), "image/play/hukidashi_yellow02.png");
    }
};

TEST_F(PlayReasoningTest, ThePromptLeadsToARedChatWithoutItsAdAndAWaitingAnswerButton)
{
    openStage(1);
    const HeaderLayer* header = play()->getHeaderLayer();
    harness_.tap(worldCentre(play()->getStartButton()));
    harness_.stepFrames(1);
    // The start button completes the script at once and raises the header over its prompt.
    const int lines = static_cast<int>(play()->getStageInfo().talkList.size());
    // One row for each script line plus the ad: a script of 40 lines gives 41 rows here and 40
    // once reasoning has begun and the ad is gone.
    EXPECT_EQ(static_cast<int>(play()->getTalks().size()), lines + 1);
    engine::Node* prompt = harness_.find("main_layer/start_reasoning");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(header->getLocalZOrder(), prompt->getLocalZOrder() + 1);
    // The prompt is modal: a touch on its dark part reaches neither the chat nor the row.
    harness_.tap(engine::Vec2{320, 1000});
    EXPECT_EQ(play()->getPart(), Play::TALK_PART);

    ASSERT_TRUE(harness_.tapNode("main_layer/start_reasoning/popup_bg/start_button"));
    harness_.stepFrames(1);
    EXPECT_EQ(harness_.find("main_layer/start_reasoning"), nullptr);
    EXPECT_EQ(play()->getPart(), Play::REASONING_PART);
    EXPECT_TRUE(shows(play()->getBackground(), "image/play/bg_red.png"));
    ASSERT_EQ(static_cast<int>(play()->getTalks().size()), lines);
    for (const Talk* talk : play()->getTalks()) {
        EXPECT_NE(talk->kind, Talk::AD);
    }
    // Both the scene's getter and the node tree are checked, because a getter that still returned
    // the removed button could hand out a dangling pointer.
    EXPECT_EQ(play()->getStartButton(), nullptr);
    EXPECT_EQ(harness_.find("main_layer/start_button"), nullptr);
    const engine::Button* answer = play()->getAnswerButton();
    ASSERT_NE(answer, nullptr);
    EXPECT_FALSE(answer->isEnabled());
    EXPECT_FLOAT_EQ(worldBottom(answer), 120);
    // The review starts from the first message.
    const engine::ScrollView* view = play()->getScrollView();
    EXPECT_FLOAT_EQ(worldTop(play()->getTalks().front()), worldTop(view) - 20);

    EXPECT_FALSE(header->getSkipButton()->isVisible());
    EXPECT_FALSE(header->getProfileButton()->isVisible());
    EXPECT_TRUE(header->getHelpButton()->isVisible());
    // Being in the reasoning part is not enough for this button; the stage's hint must also have
    // been opened, which this test does not do.
    EXPECT_FALSE(header->getHintButton()->isVisible());
}

TEST_F(PlayReasoningTest, ATapSelectsInYellowAndASecondPickMovesTheHighlight)
{
    openStage(1);
    startReasoning();
    Talk* first = visibleTextRow(0);
    Talk* second = visibleTextRow(1);
    ASSERT_TRUE(first && second);

    harness_.tap(bubbleCentre(first));
    EXPECT_EQ(play()->getSelectedTalk(), first);
    EXPECT_TRUE(isYellow(first));
    EXPECT_TRUE(play()->getAnswerButton()->isEnabled());

    harness_.tap(bubbleCentre(second));
    EXPECT_EQ(play()->getSelectedTalk(), second);
    EXPECT_TRUE(isYellow(second));
    EXPECT_FALSE(isYellow(first));
    // Losing the pick has to bring back the speaker's own bubble, which is green for character 0
    // and white for the others.
    const char* normal = first->charaId == 0 ? "image/play/hukidashi_green01.png" : "image/play/hukidashi_white01.png";
    EXPECT_TRUE(shows(first->getChildByName("talk_bg"), normal));

    // A touch on the empty margin selects nothing and keeps the pick.
    harness_.tap(emptyChatPoint());
    EXPECT_EQ(play()->getSelectedTalk(), second);
    EXPECT_TRUE(play()->getAnswerButton()->isEnabled());
}

// The limit applies to each axis on its own, not to the distance: (-49, -49) is about 69 points
// long and still selects, while (-50, 10) is shorter and does not, because one axis has reached
// 50.
TEST_F(PlayReasoningTest, ADragOfFiftyPointsInEitherDirectionSelectsNothing)
{
    struct Case {
        engine::Vec2 move;
        bool selects;
    };
    const Case cases[] = {
        {{0, 49}, true}, {{49, 0}, true}, {{-49, -49}, true},
        {{0, 50}, false}, {{50, 0}, false}, {{-50, 10}, false}, {{0, -120}, false},
    };
    for (const Case& c : cases) {
        // Opening the stage again for each case keeps an earlier pick or scroll position from
        // deciding the next result.
        openStage(1);
        startReasoning();
        Talk* talk = visibleTextRow(1);
        ASSERT_NE(talk, nullptr);
        // Taken before the drag, since the drag may scroll the feed and move the bubble away from
        // its starting point.
        const engine::Vec2 from = bubbleCentre(talk);
        harness_.drag(from, from + c.move, 0.2);
        harness_.stepFrames(1);
        EXPECT_EQ(play()->getSelectedTalk() == talk, c.selects) << "moved " << c.move.x << ", " << c.move.y;
        EXPECT_EQ(play()->getAnswerButton()->isEnabled(), c.selects) << "moved " << c.move.x << ", " << c.move.y;
    }
}

// Bubble colour is no sure sign of the pick: this character's bubble stays white while its message
// is selected and the answer button is enabled. Code that needs the pick must ask getSelectedTalk.
TEST_F(PlayReasoningTest, CharacterTwentyEightIsSelectedButStaysWhite)
{
    openStage(2);
    startReasoning();
    Talk* bot = row(4);
    ASSERT_NE(bot, nullptr);
    ASSERT_EQ(bot->charaId, 28);
    bringIntoView(bot);
    harness_.tap(bubbleCentre(bot));
    EXPECT_EQ(play()->getSelectedTalk(), bot);
    EXPECT_TRUE(play()->getAnswerButton()->isEnabled());
    EXPECT_TRUE(shows(bot->getChildByName("talk_bg"), "image/play/hukidashi_white01.png"));
    EXPECT_FALSE(isYellow(bot));
}

TEST_F(PlayReasoningTest, PicturesAndNotesAreNeverPicked)
{
    struct Case {
        int stage;
        int line;
        const char* child;
    };
    for (const Case& c : {Case{12, 11, "talk_bg"}, Case{59, 1, nullptr}}) {
        openStage(c.stage);
        startReasoning();
        Talk* talk = row(c.line);
        ASSERT_NE(talk, nullptr) << "stage " << c.stage;
        EXPECT_NE(talk->kind, Talk::TEXT);
        bringIntoView(talk);
        // The second case names no child to aim at, so the tap goes to the centre of the row
        // itself.
        harness_.tap(c.child ? worldCentre(talk->getChildByName(c.child)) : worldCentre(talk));
        EXPECT_EQ(play()->getSelectedTalk(), nullptr) << "stage " << c.stage;
        EXPECT_FALSE(play()->getAnswerButton()->isEnabled()) << "stage " << c.stage;
    }
}

TEST_F(PlayReasoningTest, TheHintButtonShowsDuringReasoningOnceTheHintIsOpened)
{
    // The flag is kept per stage number. Stage 2 is left out for the check further down, and stage
    // 0 is set so that a hidden button in the tutorial comes from the stage and not from a missing
    // flag.
    engine::KeyValueStore::shared().setBool("OpenHint1", true);
    engine::KeyValueStore::shared().setBool("OpenHint0", true);
    openStage(1);
    const HeaderLayer* header = play()->getHeaderLayer();
    harness_.stepFrames(2);
    EXPECT_FALSE(header->getHintButton()->isVisible()) << "talk part";
    startReasoning();
    harness_.stepFrames(1);
    EXPECT_TRUE(header->getHintButton()->isVisible());
    EXPECT_FALSE(header->getSkipButton()->isVisible());
    play()->changeAnswerPart();
    harness_.stepFrames(1);
    EXPECT_FALSE(header->getHintButton()->isVisible()) << "answer part";

    openStage(2);
    startReasoning();
    harness_.stepFrames(1);
    EXPECT_FALSE(play()->getHeaderLayer()->getHintButton()->isVisible()) << "hint of stage 2 not opened";

    openStage(0);
    readAll();
    startReasoning();
    harness_.stepFrames(1);
    EXPECT_FALSE(play()->getHeaderLayer()->getHintButton()->isVisible()) << "tutorial";
}

TEST_F(PlayReasoningTest, TheTutorialPointsAtItsAnswerAndLetsOnlyThatBePicked)
{
    openStage(0);
    readAll();
    startReasoning();
    const int answer = play()->getStageInfo().answer;
    // The stage's answer is a talkId, so it goes through row() and is not an index into
    // getTalks().
    Talk* right = row(answer);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->getLocalZOrder(), 30);

    // The jump shows the answer's bubble inside the chat, above the answer button.
    const engine::Node* bubble = right->getChildByName("talk_bg");
    EXPECT_LE(worldTop(bubble), worldTop(play()->getScrollView()));
    // World y grows upwards, so the bubble fits when its top is at or below the feed's top and its
    // bottom is at or above the button's top.
    EXPECT_GE(worldBottom(bubble), worldTop(play()->getAnswerButton()))
        << "bubble top " << worldTop(bubble) << " feed " << play()->getTalkLayer()->getContentSize().height
        << " y13 " << play()->getTalks()[13]->getPositionY() << " h " << right->getContentSize().height;

    engine::Sprite* finger = play()->getTutorialFinger();
    engine::Sprite* balloon = play()->getTutorialBalloon();
    ASSERT_TRUE(finger && balloon);
    EXPECT_EQ(finger->getParent(), right);
    EXPECT_EQ(balloon->getParent(), right);
    // The finger and balloon are children of the row, so their positions are in the row's own
    // coordinates and this is its centre.
    const engine::Vec2 half{right->getContentSize().width / 2, right->getContentSize().height / 2};
    EXPECT_FLOAT_EQ(finger->getScale(), 0.3f);
    // Anchor (0, 1) makes the finger's top-left corner the point that its position moves.
    EXPECT_EQ(finger->getAnchorPoint(), (engine::Vec2{0, 1}));
    EXPECT_FLOAT_EQ(balloon->getPositionX(), half.x);
    // In a row 100 high this is y 150, half a row above its top edge.
    EXPECT_FLOAT_EQ(balloon->getPositionY(), right->getContentSize().height * 1.5f);
    // Once a second its corner slides from 100 right of and 100 below the centre onto the
    // message's centre, waits there and jumps back.
    auto atCentre = [&] {
        return std::fabs(finger->getPositionX() - half.x) < 0.01f && std::fabs(finger->getPositionY() - half.y) < 0.01f;
    };
    int framesAtCentre = 0;
    int jumpsBack = 0;
    float previousX = finger->getPositionX();
    // 120 frames cover two of the one-second cycles, so resting for half of each gives about 60
    // frames at the centre and two jumps back. The tolerance of 3 allows for the frames at the
    // turning points.
    for (int frame = 0; frame < 120; ++frame) {
        harness_.stepFrames(1);
        // Always on the straight line between the two points.
        EXPECT_NEAR(finger->getPositionX() - half.x, -(finger->getPositionY() - half.y), 0.01f);
        EXPECT_GE(finger->getPositionX(), half.x - 0.01f);
        EXPECT_LE(finger->getPositionX(), half.x + 100.01f);
        framesAtCentre += atCentre() ? 1 : 0;
        // The slide runs to the left and gives negative steps; only the return, about 100 to the
        // right within one frame, exceeds 50.
        jumpsBack += finger->getPositionX() - previousX > 50 ? 1 : 0;
        previousX = finger->getPositionX();
    }
    EXPECT_NEAR(framesAtCentre, 60, 3) << "half of each second at the centre";
    EXPECT_EQ(jumpsBack, 2);

    // Any other message is ignored.
    Talk* wrong = nullptr;
    // The candidate's bubble must lie wholly between the answer button and the top of the feed. A
    // tap on a bubble out of view would select nothing either, and the check would then pass
    // without proving that the message is refused.
    for (Talk* talk : play()->getTalks()) {
        const engine::Node* other = talk->getChildByName("talk_bg");
        if (talk != right && talk->kind == Talk::TEXT && other &&
            worldBottom(other) > worldTop(play()->getAnswerButton()) &&
            worldTop(other) < worldTop(play()->getScrollView())) {
            wrong = talk;
            break;
        }
    }
    ASSERT_NE(wrong, nullptr);
    harness_.tap(bubbleCentre(wrong));
    EXPECT_EQ(play()->getSelectedTalk(), nullptr);
    EXPECT_FALSE(play()->getAnswerButton()->isEnabled());

    harness_.tap(bubbleCentre(right));
    EXPECT_EQ(play()->getSelectedTalk(), right);
    ASSERT_TRUE(play()->getAnswerButton()->isEnabled());

    harness_.tap(worldCentre(play()->getAnswerButton()));
    // Pressing the answer button ends the tutorial's pointers: the scene's getters give null and
    // the row has lost both children. The row itself must outlive the press, as it is still used
    // here.
    EXPECT_EQ(play()->getTutorialFinger(), nullptr);
    EXPECT_EQ(play()->getTutorialBalloon(), nullptr);
    EXPECT_EQ(right->getChildByName("tutorial_finger"), nullptr);
    EXPECT_EQ(right->getChildByName("tutorial_balloon"), nullptr);
}

} // namespace
