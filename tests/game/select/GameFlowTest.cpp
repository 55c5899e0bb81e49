// How the screens lead into each other in the real game: the title's start, the tutorial's
// prologue, the lists and the stages they open, the footer's two ways on, the cut at stage 58
// and the ending at stage 60. Everything is pressed through the script steps, on real nodes.
#include <string>
#include <vector>

#include "Layer/HeaderLayer.h"
#include "Layer/StageSelectLayer.h"
#include "Layer/Talk.h"
#include "Manager/GameManager.h"
#include "Manager/StageManager.h"
#include "Scene/Play.h"
#include "Scene/StageSelect.h"
#include "Scene/Title.h"
#include "SelectTestSupport.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ScrollView.h"
#include "engine/StringUtils.h"

namespace {

using selecttest::SelectGame;
using selecttest::SelectTest;

const std::vector<std::string> kNoFailure;

class GameFlowTest : public SelectTest {
protected:
    // These runs only need the game's state: frames are not drawn.
    GameFlowTest() { harnessOptions_.draw = false; }

    engine::testing::Harness& harness() { return game().harness; }
    Play* play() { return dynamic_cast<Play*>(harness().find("main_layer")); }
    StageSelect* select() { return dynamic_cast<StageSelect*>(harness().find("main_layer")); }
    bool titleRunning() { return dynamic_cast<Title*>(harness().find("main_layer")) != nullptr; }
    std::vector<std::string> run(const std::string& steps) { return game().runScript(steps); }

    // The title as the root and the real stage select above it.
    StageSelect* openStageSelect()
    {
        harness().runScene(Title::createScene());
        engine::Director::getInstance()->pushScene(StageSelect::createScene());
        harness().stepFrames(1);
        return select();
    }
    // Every stage before `stage` cleared and `stage` open, as playing them would leave it.
    static void storeProgressTo(int stage)
    {
        for (int s = 0; s < stage; ++s) {
            GameManager::getInstance()->saveStageState(s, GameManager::CLEAR);
        }
        GameManager::getInstance()->saveStageState(stage, GameManager::OPEN);
    }
    // In the reasoning part: pick `line`, confirm, tap the tap-to-continue screen and the
    // verdict away.
    static std::string pickSteps(int line)
    {
        return engine::format("line %d\nwait 0.1\nanswer\nwait 0.1\nclose\nwait 0.1\nclose\n", line);
    }
    // From the talk part: reasoning, the right pick, the cut-in and the epilogue to the footer.
    std::string solveSteps() { return "reason\nwait 0.2\n" + pickSteps(play()->getStageInfo().answer) + "wait 6\n"; }
    // A text line of the running stage that is not its answer.
    int wrongLine()
    {
        for (const Talk* row : play()->getTalks()) {
            if (row->kind == Talk::TEXT && row->talkId != play()->getStageInfo().answer) {
                return row->talkId;
            }
        }
        return 0;
    }
    engine::Node* stageRow(int stage)
    {
        return harness().find(engine::format("main_layer/stage_select/stage_button_%d", stage));
    }
};

TEST_F(GameFlowTest, TheTitleStartsTheTutorialOnAFreshStoreAndTheStageSelectOnceThePrologueIsOver)
{
    harness().runScene(Title::createScene());
    ASSERT_TRUE(GameManager::getInstance()->isTutorial());
    ASSERT_EQ(run("press start_button\nwait 0.6\n"), kNoFailure);
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(play()->getStageInfo().id, 0);

    // Read, reason, the right pick, the verdict, the cut-in and the epilogue, the footer's next.
    std::string reading;
    for (std::size_t i = 0; i < play()->getStageInfo().talkList.size(); ++i) {
        reading += "tap 5 600\nwait 0.05\n";
    }
    ASSERT_EQ(run(reading + solveSteps() + "press next_button\nwait 0.1\n"), kNoFailure);
    EXPECT_NE(harness().find("main_layer/prologue"), nullptr);
    EXPECT_TRUE(GameManager::getInstance()->isTutorial()) << "done only once the prologue has run";

    // 30.5 s of prologue and the 0.5 s fade: the stage select above the tutorial, once.
    ASSERT_EQ(run("wait 31.2\n"), kNoFailure);
    ASSERT_NE(select(), nullptr);
    EXPECT_FALSE(GameManager::getInstance()->isTutorial());
    EXPECT_EQ(harness().sceneStack().size(), 3u);
    ASSERT_EQ(run("wait 31\n"), kNoFailure);
    EXPECT_EQ(harness().sceneStack().size(), 3u);

    // Back to the title: its start now opens the stage select.
    ASSERT_EQ(run("press back_button\nwait 0.6\n"), kNoFailure);
    ASSERT_TRUE(titleRunning());
    EXPECT_EQ(harness().sceneStack().size(), 1u);
    ASSERT_EQ(run("press start_button\nwait 0.6\n"), kNoFailure);
    EXPECT_NE(select(), nullptr);
    EXPECT_EQ(harness().sceneStack().size(), 2u);
}

TEST_F(GameFlowTest, AStageSolvedOrGivenUpShowsClearedInTheStageListTheFootersListReturnsTo)
{
    struct Case {
        const char* what;
        bool giveUp;
    };
    for (const Case& c : {Case{"solved", false}, Case{"seen through the share", true}}) {
        SCOPED_TRACE(c.what);
        restart();
        ASSERT_NE(openStageSelect(), nullptr);
        ASSERT_EQ(run("file 1\nwait 0.3\nstage 1\nwait 0.6\n"), kNoFailure);
        ASSERT_NE(play(), nullptr);
        ASSERT_EQ(play()->getStageInfo().id, 1);
        if (c.giveUp) {
            ASSERT_EQ(run("reason\nwait 0.2\n"), kNoFailure);
            const int wrong = wrongLine();
            ASSERT_NE(wrong, 0);
            ASSERT_EQ(run(pickSteps(wrong) + "wait 0.2\npress see_button\nwait 0.1\npress share_button\nwait 2.5\n"),
                      kNoFailure);
            EXPECT_EQ(game().host->callsTo("shareTwitter").size(), 1u);
        } else {
            ASSERT_EQ(run(solveSteps()), kNoFailure);
        }
        ASSERT_NE(play()->getAnswerFooter(), nullptr);

        ASSERT_EQ(run("press stage_button\nwait 0.6\n"), kNoFailure);
        StageSelect* list = select();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(harness().sceneStack().size(), 2u);
        EXPECT_EQ(list->getDispType(), StageSelect::STAGE_SELECT);
        ASSERT_NE(stageRow(1), nullptr);
        EXPECT_TRUE(SelectGame::shows(stageRow(1)->getChildByName("state"), "image/stage/clear.png"));
        EXPECT_TRUE(SelectGame::shows(stageRow(2)->getChildByName("state"), "image/stage/open.png"));
        EXPECT_TRUE(SelectGame::shows(stageRow(3)->getChildByName("state"), "image/stage/lock.png"));
        // The row that has just opened plays.
        ASSERT_EQ(run("stage 2\nwait 0.6\n"), kNoFailure);
        ASSERT_NE(play(), nullptr);
        EXPECT_EQ(play()->getStageInfo().id, 2);
    }
}

TEST_F(GameFlowTest, Stage58BeginsUnderTheCutWhetherOpenedFromTheListOrByTheNextOfStage57)
{
    struct Case {
        const char* what;
        int open; // the stage opened from the list
        bool next; // then solved and left by the footer's next and the next-question prompt
    };
    for (const Case& c : {Case{"from the stage list", 58, false}, Case{"by stage 57's next", 57, true}}) {
        SCOPED_TRACE(c.what);
        restart();
        storeProgressTo(c.open);
        ASSERT_NE(openStageSelect(), nullptr);
        ASSERT_EQ(run(engine::format("file 6\nwait 0.3\nstage %d\n", c.open)), kNoFailure);
        if (c.next) {
            ASSERT_EQ(run("wait 0.6\n"), kNoFailure);
            ASSERT_EQ(run(solveSteps() + "press next_button\nwait 0.1\n"), kNoFailure);
            EXPECT_EQ(harness().find("main_layer/cut"), nullptr) << "no cut before the prompt's OK";
            ASSERT_EQ(run("press ok_button\n"), kNoFailure);
        }
        // Counted from the press that set stage 58 up.
        ASSERT_EQ(run("wait 0.7\n"), kNoFailure);
        ASSERT_NE(play(), nullptr);
        ASSERT_EQ(play()->getStageInfo().id, 58);
        ASSERT_NE(harness().find("main_layer/cut"), nullptr);
        HeaderLayer* header = play()->getHeaderLayer();
        EXPECT_FALSE(header->isVisible());
        const int shown = play()->getTalkCount();
        ASSERT_EQ(run("tap 5 600\nwait 0.1\npress start_button\nwait 0.2\n"), kNoFailure);
        EXPECT_EQ(play()->getTalkCount(), shown) << "the chat read on under the cut";
        EXPECT_EQ(harness().find("main_layer/start_reasoning"), nullptr) << "the start button took a touch";
        ASSERT_EQ(run("wait 2.7\n"), kNoFailure);
        EXPECT_FALSE(header->isVisible());

        ASSERT_EQ(run("wait 0.4\n"), kNoFailure);
        EXPECT_TRUE(header->isVisible());
        EXPECT_EQ(harness().find("main_layer/cut"), nullptr);
        ASSERT_EQ(run("tap 5 600\nwait 0.1\n"), kNoFailure);
        EXPECT_EQ(play()->getTalkCount(), shown + 1);
    }
}

TEST_F(GameFlowTest, TheEndingComesAfterStage60sLastLineAndItsFirstTapAfterTheFadeInReturnsToTheList)
{
    storeProgressTo(60);
    ASSERT_NE(openStageSelect(), nullptr);
    ASSERT_EQ(run("file 6\nwait 0.3\nstage 60\nwait 0.6\n"), kNoFailure);
    ASSERT_NE(play(), nullptr);
    ASSERT_EQ(play()->getStageInfo().id, 60);
    EXPECT_EQ(play()->getStartButton(), nullptr);

    // The first line shows as the stage begins; each tap shows one more, the last without the
    // ending.
    const int lines = static_cast<int>(play()->getStageInfo().talkList.size());
    for (int shown = 1; shown < lines; ++shown) {
        ASSERT_EQ(run("tap 5 600\nwait 0.05\n"), kNoFailure);
    }
    ASSERT_EQ(play()->getTalkCount(), lines);
    EXPECT_EQ(harness().find("main_layer/ending"), nullptr);
    EXPECT_FALSE(game().logged("FIN"));

    ASSERT_EQ(run("tap 5 600\n"), kNoFailure);
    EXPECT_NE(harness().find("main_layer/ending"), nullptr);
    EXPECT_TRUE(game().logged("FIN"));
    // Taps while the picture fades in change nothing.
    ASSERT_EQ(run("wait 0.5\ntap 320 568\nwait 1.2\ntap 320 568\nwait 0.6\n"), kNoFailure);
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(play()->getTalkCount(), lines + 1);

    ASSERT_EQ(run("wait 0.2\ntap 320 568\nwait 0.6\n"), kNoFailure);
    StageSelect* list = select();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(harness().sceneStack().size(), 2u);
    EXPECT_EQ(list->getDispType(), StageSelect::STAGE_SELECT);
    EXPECT_EQ(list->getStageSelectLayer()->getFileNumber(), 6);
}

} // namespace
