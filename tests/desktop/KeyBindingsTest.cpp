// The keys and mouse buttons of a computer on each screen of the game, one row each: the
// screen as a player reaches it, what they press, and what is on screen afterwards. Dialogs are
// named as their openers name them; "outer>inner" is a dialog opened inside another one.
#include <string>

#include "Ad/TrapAd.h"
#include "DesktopFixture.h"
#include "Layer/FileSelectLayer.h"
#include "Layer/HeaderLayer.h"
#include "Manager/GameManager.h"
#include "Manager/NativeManager.h"
#include "Scene/Play.h"
#include "Scene/StageSelect.h"
#include "engine/Button.h"
#include "engine/KeyValueStore.h"
#include "engine/ScrollView.h"

namespace {

using desktoptest::DesktopFixture;

enum class Input { Enter, Space, Escape, RightClick, EnterHeld, Left, Right };

const char* nameOf(Input input)
{
    switch (input) {
    case Input::Enter: return "Enter";
    case Input::Space: return "Space";
    case Input::Escape: return "Escape";
    case Input::RightClick: return "RightClick";
    case Input::EnterHeld: return "EnterHeld";
    case Input::Left: return "Left";
    case Input::Right: return "Right";
    }
    return "";
}

class KeyRowsTest;

struct Row {
    const char* screen;
    void (KeyRowsTest::*reach)();
    Input input;
    // state() once the screen is reached, and a second after the input.
    const char* before;
    const char* after;
};

class KeyRowsTest : public DesktopFixture, public ::testing::WithParamInterface<Row> {
public:
    // The screens, as a player reaches them.
    void title() { openTitle(); }
    void titleAfterTutorial()
    {
        GameManager::getInstance()->endTutorial();
        openTitle();
    }
    void interstitial()
    {
        openTitle();
        NativeManager::showIntestitial();
        harness_.stepFrames(1);
    }
    void readingUnderInterstitial()
    {
        openStage(1);
        NativeManager::showIntestitial();
        harness_.stepFrames(1);
    }
    void howTo()
    {
        engine::KeyValueStore::shared().setBool("hideTutorialDialog", false);
        openStage(1);
    }
    void reading() { openStage(1); }
    void readToTheEnd()
    {
        openStage(1);
        readAll();
    }
    void castList()
    {
        openStage(1);
        harness_.tap(centreOf(play()->getHeaderLayer()->getProfileButton()));
    }
    void castCard()
    {
        castList();
        ASSERT_TRUE(harness_.tapNode("main_layer/profile_list/profile_button_2"));
    }
    void profileCard()
    {
        openStage(1);
        play()->openProfile(1, "");
    }
    void viewer()
    {
        openStage(1);
        play()->openImage("ill_007.png");
    }
    void prompt()
    {
        openStage(1);
        harness_.tap(centreOf(play()->getStartButton()));
    }
    void reasoning()
    {
        openStage(1);
        startReasoning();
    }
    void picked()
    {
        reasoning();
        pick(false);
    }
    void help()
    {
        reasoning();
        harness_.tap(centreOf(play()->getHeaderLayer()->getHelpButton()));
    }
    void hint()
    {
        reasoning();
        play()->openHint(true);
    }
    void tapToContinue()
    {
        picked();
        harness_.tap(centreOf(play()->getAnswerButton()));
    }
    void trap()
    {
        tapToContinue();
        engine::Node* screen = harness_.find("main_layer/pre_result");
        TrapAd* trap = TrapAd::create();
        trap->setPosition(screen->getContentSize().width / 2, screen->getContentSize().height / 2);
        trap->setName("trap_ad");
        screen->addChild(trap);
    }
    void verdict()
    {
        tapToContinue();
        harness_.tap(emptyChatPoint());
    }
    void incorrect()
    {
        verdict();
        ASSERT_TRUE(harness_.tapNode("main_layer/result/close_button"));
    }
    void giveup()
    {
        incorrect();
        ASSERT_TRUE(harness_.tapNode("main_layer/incorrect/result_bg/see_button"));
    }
    // The right message picked and confirmed: the cut-in, the epilogue, the footer.
    void answered()
    {
        reasoning();
        pick(true);
        harness_.tap(centreOf(play()->getAnswerButton()));
        harness_.tap(emptyChatPoint());
        ASSERT_TRUE(harness_.tapNode("main_layer/result/close_button"));
        harness_.stepSeconds(6.0);
        ASSERT_NE(play()->getAnswerFooter(), nullptr);
    }
    // The player has scrolled back up the chat to read it again.
    void answeredAndScrolledUp()
    {
        answered();
        play()->getScrollView()->jumpToTop();
    }
    void nextQuestion()
    {
        answered();
        ASSERT_TRUE(harness_.tapNode("main_layer/scroll_view/inner_container/talk_layer/answer_footer/footer_bg/next_button"));
    }
    void cut() { openStage(58); }
    // Stage 60 read to its end: the ending, faded in.
    void ending()
    {
        openStage(60);
        readAll();
        harness_.stepSeconds(2.5);
    }
    void files() { openStageSelect(); }
    void stages()
    {
        openStageSelect();
        harness_.tap(centreOf(stageSelect()->getFileSelectLayer()->getFileButtons()[0]));
        harness_.stepSeconds(0.3);
    }

    void press(Input input)
    {
        switch (input) {
        case Input::Enter: key(engine::Key::Enter); break;
        case Input::Space: key(engine::Key::Space); break;
        case Input::Escape: key(engine::Key::Escape); break;
        case Input::RightClick: rightClick(); break;
        case Input::EnterHeld: key(engine::Key::Enter, true); break;
        case Input::Left: key(engine::Key::Left); break;
        case Input::Right: key(engine::Key::Right); break;
        }
    }
};

TEST_P(KeyRowsTest, DoesWhatTheScreenOffers)
{
    const Row& row = GetParam();
    (this->*row.reach)();
    harness_.stepFrames(1);
    ASSERT_EQ(state(), row.before) << "reaching " << row.screen;
    press(row.input);
    harness_.stepSeconds(1.0);
    EXPECT_EQ(state(), row.after) << nameOf(row.input) << " on " << row.screen;
}

// "lines" counts the rows of the chat; the stage's first line shows as it opens, and the last
// line of stage 1 is followed by its ad row.
const Row kRows[] = {
    // The title: Enter is the start button; there is no back.
    {"title", &KeyRowsTest::title, Input::Enter, "title", "stage 0 talk lines=1"},
    {"title", &KeyRowsTest::title, Input::Space, "title", "stage 0 talk lines=1"},
    {"title_after_tutorial", &KeyRowsTest::titleAfterTutorial, Input::Enter, "title", "select files"},
    {"title", &KeyRowsTest::title, Input::Escape, "title", "title"},
    {"title", &KeyRowsTest::title, Input::RightClick, "title", "title"},
    // The host's interstitial waits for its ×: Esc is the ×, Enter does nothing.
    {"interstitial", &KeyRowsTest::interstitial, Input::Escape, "title interstitial", "title"},
    {"interstitial", &KeyRowsTest::interstitial, Input::RightClick, "title interstitial", "title"},
    {"interstitial", &KeyRowsTest::interstitial, Input::Enter, "title interstitial", "title interstitial"},

    // Reading: one more line; back asks whether to leave.
    {"reading", &KeyRowsTest::reading, Input::Enter, "stage 1 talk lines=1", "stage 1 talk lines=2"},
    {"reading", &KeyRowsTest::reading, Input::Space, "stage 1 talk lines=1", "stage 1 talk lines=2"},
    {"reading", &KeyRowsTest::reading, Input::Escape, "stage 1 talk lines=1", "stage 1 talk lines=1 confirm"},
    {"reading", &KeyRowsTest::reading, Input::RightClick, "stage 1 talk lines=1", "stage 1 talk lines=1 confirm"},
    // A key held down reads on only when pressed, not on the system's repeats.
    {"reading", &KeyRowsTest::reading, Input::EnterHeld, "stage 1 talk lines=1", "stage 1 talk lines=1"},
    {"reading", &KeyRowsTest::reading, Input::Left, "stage 1 talk lines=1", "stage 1 talk lines=1"},
    {"reading", &KeyRowsTest::reading, Input::Right, "stage 1 talk lines=1", "stage 1 talk lines=1"},
    // The host's interstitial over a stage: the chat under it does not read on.
    {"reading_under_interstitial", &KeyRowsTest::readingUnderInterstitial, Input::Enter,
     "stage 1 talk lines=1 interstitial", "stage 1 talk lines=1 interstitial"},
    {"reading_under_interstitial", &KeyRowsTest::readingUnderInterstitial, Input::Escape,
     "stage 1 talk lines=1 interstitial", "stage 1 talk lines=1"},
    // Everything read: the next step is the start-reasoning button.
    {"read_to_the_end", &KeyRowsTest::readToTheEnd, Input::Enter, "stage 1 talk lines=14",
     "stage 1 talk lines=14 start_reasoning"},

    // The how-to dialog of a fresh player: both keys close it, and only it.
    {"how_to", &KeyRowsTest::howTo, Input::Enter, "stage 1 talk lines=1 description", "stage 1 talk lines=1"},
    {"how_to", &KeyRowsTest::howTo, Input::Escape, "stage 1 talk lines=1 description", "stage 1 talk lines=1"},
    // The question prompt: Enter is its button; back is the header's, raised above it.
    {"prompt", &KeyRowsTest::prompt, Input::Enter, "stage 1 talk lines=14 start_reasoning",
     "stage 1 reasoning lines=13"},
    {"prompt", &KeyRowsTest::prompt, Input::Escape, "stage 1 talk lines=14 start_reasoning",
     "stage 1 talk lines=14 start_reasoning confirm"},
    // The cast list from the header, and a card opened in it: back closes the top one only.
    {"cast_list", &KeyRowsTest::castList, Input::Escape, "stage 1 talk lines=1 profile_list", "stage 1 talk lines=1"},
    {"cast_list", &KeyRowsTest::castList, Input::Enter, "stage 1 talk lines=1 profile_list",
     "stage 1 talk lines=1 profile_list"},
    {"cast_card", &KeyRowsTest::castCard, Input::Escape, "stage 1 talk lines=1 profile_list>profile_card",
     "stage 1 talk lines=1 profile_list"},
    {"profile_card", &KeyRowsTest::profileCard, Input::Enter, "stage 1 talk lines=1 profile_detail",
     "stage 1 talk lines=1"},
    {"profile_card", &KeyRowsTest::profileCard, Input::RightClick, "stage 1 talk lines=1 profile_detail",
     "stage 1 talk lines=1"},
    {"viewer", &KeyRowsTest::viewer, Input::Escape, "stage 1 talk lines=1 image_viewer", "stage 1 talk lines=1"},
    {"viewer", &KeyRowsTest::viewer, Input::Enter, "stage 1 talk lines=1 image_viewer",
     "stage 1 talk lines=1 image_viewer"},
    // The cut before stage 58 cannot be skipped.
    {"cut", &KeyRowsTest::cut, Input::Enter, "stage 58 talk lines=1 cut", "stage 58 talk lines=1 cut"},
    {"cut", &KeyRowsTest::cut, Input::Escape, "stage 58 talk lines=1 cut", "stage 58 talk lines=1 cut"},

    // Reasoning: Enter answers once a message is picked.
    {"reasoning", &KeyRowsTest::reasoning, Input::Enter, "stage 1 reasoning lines=13", "stage 1 reasoning lines=13"},
    {"reasoning", &KeyRowsTest::reasoning, Input::Escape, "stage 1 reasoning lines=13",
     "stage 1 reasoning lines=13 confirm"},
    {"picked", &KeyRowsTest::picked, Input::Enter, "stage 1 reasoning lines=13",
     "stage 1 reasoning lines=13 pre_result"},
    // Help: Enter shows the question again; back closes the help and stays in the stage.
    {"help", &KeyRowsTest::help, Input::Enter, "stage 1 reasoning lines=13 help",
     "stage 1 reasoning lines=13 start_reasoning"},
    {"help", &KeyRowsTest::help, Input::Escape, "stage 1 reasoning lines=13 help", "stage 1 reasoning lines=13"},
    {"hint", &KeyRowsTest::hint, Input::Escape, "stage 1 reasoning lines=13 hint", "stage 1 reasoning lines=13"},

    // The outcome: the tap-to-continue screen, the ad trap in it, the verdict, a wrong answer.
    {"tap_to_continue", &KeyRowsTest::tapToContinue, Input::Enter, "stage 1 reasoning lines=13 pre_result",
     "stage 1 reasoning lines=13 result"},
    {"trap", &KeyRowsTest::trap, Input::Escape, "stage 1 reasoning lines=13 pre_result>trap_ad",
     "stage 1 reasoning lines=13 pre_result"},
    {"trap", &KeyRowsTest::trap, Input::Enter, "stage 1 reasoning lines=13 pre_result>trap_ad",
     "stage 1 reasoning lines=13 pre_result"},
    {"verdict", &KeyRowsTest::verdict, Input::Enter, "stage 1 reasoning lines=13 result",
     "stage 1 reasoning lines=14 incorrect"},
    {"verdict", &KeyRowsTest::verdict, Input::Escape, "stage 1 reasoning lines=13 result",
     "stage 1 reasoning lines=14 incorrect"},
    {"incorrect", &KeyRowsTest::incorrect, Input::Enter, "stage 1 reasoning lines=14 incorrect",
     "stage 1 reasoning lines=14"},
    {"incorrect", &KeyRowsTest::incorrect, Input::Escape, "stage 1 reasoning lines=14 incorrect",
     "stage 1 reasoning lines=14"},
    {"giveup", &KeyRowsTest::giveup, Input::Escape, "stage 1 reasoning lines=14 incorrect>giveup_layer",
     "stage 1 reasoning lines=14 incorrect"},
    {"giveup", &KeyRowsTest::giveup, Input::Enter, "stage 1 reasoning lines=14 incorrect>giveup_layer",
     "stage 1 reasoning lines=14 incorrect>giveup_layer"},
    // The answer shown: Enter is the footer's next, then the next question's OK.
    {"answered", &KeyRowsTest::answered, Input::Enter, "stage 1 answer lines=18", "stage 1 answer lines=18 pre_next"},
    {"answered_scrolled_up", &KeyRowsTest::answeredAndScrolledUp, Input::Enter, "stage 1 answer lines=18",
     "stage 1 answer lines=18 pre_next"},
    {"next_question", &KeyRowsTest::nextQuestion, Input::Enter, "stage 1 answer lines=18 pre_next",
     "stage 2 talk lines=1"},
    // The ending: any tap, or Enter, returns to the title below the stage.
    {"ending", &KeyRowsTest::ending, Input::Enter, "stage 60 talk lines=21 ending", "title"},
    {"ending", &KeyRowsTest::ending, Input::Escape, "stage 60 talk lines=21 ending", "stage 60 talk lines=21 ending"},

    // The stage select: back slides the stage list out, and from the file list returns to the
    // title; the lists have no default.
    {"stage_list", &KeyRowsTest::stages, Input::Escape, "select stages", "select files"},
    {"stage_list", &KeyRowsTest::stages, Input::RightClick, "select stages", "select files"},
    {"file_list", &KeyRowsTest::files, Input::Escape, "select files", "title"},
    {"file_list", &KeyRowsTest::files, Input::Enter, "select files", "select files"},
};

std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    return std::to_string(info.index) + "_" + info.param.screen + "_" + nameOf(info.param.input);
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyRowsTest, ::testing::ValuesIn(kRows), rowName);

} // namespace
