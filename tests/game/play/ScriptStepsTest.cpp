// The named script steps played into the real screens: file N and stage N on the stage
// select, reason, line N, answer, close and press NAME in a stage. Each presses what the
// screen shows, and a step whose target is not on screen, or is locked, ends the script with
// its line.
#include <string>
#include <vector>

#include "Layer/Talk.h"
#include "Manager/GameManager.h"
#include "PlayTestSupport.h"
#include "Scene/Play.h"
#include "Scene/StageSelect.h"
#include "Scene/Title.h"
#include "ScriptPlayer.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/LayerColor.h"
#include "engine/RefPtr.h"
#include "engine/Touch.h"
#include "engine/ScrollView.h"

namespace {

using playtest::PlayFixture;

class ScriptStepsTest : public PlayFixture {
protected:
    // Plays `text` to its end; returns the player's failures.
    std::vector<std::string> run(const std::string& text)
    {
        std::vector<ScriptPlayer::Step> steps;
        std::string error;
        EXPECT_TRUE(ScriptPlayer::parse(text, "t", steps, error)) << error;
        ScriptPlayer player(std::move(steps));
        for (int frame = 0; !player.isFinished() && frame < 3000; ++frame) {
            player.update(engine::testing::Harness::kFrameSeconds);
            harness_.stepFrames(1);
        }
        EXPECT_TRUE(player.isFinished());
        return player.failures();
    }
    // The real stage select above a title, its file list on screen.
    StageSelect* openStageSelect()
    {
        harness_.runScene(Title::createScene());
        engine::Director::getInstance()->pushScene(StageSelect::createScene());
        harness_.stepFrames(2);
        return stageSelect();
    }
    StageSelect* stageSelect() const { return dynamic_cast<StageSelect*>(harness_.find("main_layer")); }
};

TEST_F(ScriptStepsTest, FileAndStagePressTheListsButtonsIntoTheChosenStage)
{
    // File 2 open with one stage cleared: a cleared row plays again like an open one.
    GameManager::getInstance()->saveStageState(10, GameManager::CLEAR);
    GameManager::getInstance()->saveStageState(11, GameManager::CLEAR);
    GameManager::getInstance()->saveStageState(12, GameManager::OPEN);
    ASSERT_NE(openStageSelect(), nullptr);
    EXPECT_EQ(run("file 2\nwait 0.3\nstage 11\nwait 0.6\n"), std::vector<std::string>{});
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(play()->getStageInfo().id, 11);

    ASSERT_NE(openStageSelect(), nullptr);
    EXPECT_EQ(run("file 2\nwait 0.3\nstage 12\nwait 0.6\n"), std::vector<std::string>{});
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(play()->getStageInfo().id, 12);
}

TEST_F(ScriptStepsTest, AFileOrStageThatIsLockedOrNotShownEndsTheScriptWithItsLine)
{
    // A fresh store: file 1 and its stage 1 are the only ones open. The step after the failed
    // one would open a stage; the stage select must still be there.
    struct Case {
        const char* script;
        const char* failure;
    };
    const Case cases[] = {
        {"file 2\nfile 1\n", "line 1: file 2 is locked"},
        {"file 7\nfile 1\n", "line 1: file 7 is not in the file list"},
        {"stage 1\nfile 1\n", "line 1: the stage list is not on screen"},
        {"file 1\nstage 1\n", "line 2: the stage list is not on screen"},
        {"file 1\nwait 0.3\nfile 1\nstage 1\n", "line 3: the file list is not on screen"},
        {"file 1\nwait 0.3\nstage 2\nstage 1\n", "line 3: stage 2 is locked"},
        {"file 1\nwait 0.3\nstage 11\nstage 1\n", "line 3: stage 11 is not in the stage list of file 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_NE(openStageSelect(), nullptr);
        EXPECT_EQ(run(std::string(c.script) + "wait 0.6\n"), std::vector<std::string>{c.failure});
        EXPECT_NE(stageSelect(), nullptr);
    }
    // In a stage there are no lists.
    ASSERT_NE(openStage(1), nullptr);
    EXPECT_EQ(run("stage 1\n"), std::vector<std::string>{"line 1: the stage select is not on screen"});
}

TEST_F(ScriptStepsTest, ReasonLineAndAnswerPlayAStageToItsPickWithoutCoordinates)
{
    Play* stage = openStage(1);
    ASSERT_NE(stage, nullptr);
    const int answer = stage->getStageInfo().answer;
    // The answer line lies far above the bottom once the whole chat is out, so `line` must
    // scroll back up to reach it.
    EXPECT_EQ(run("reason\nwait 0.2\nline " + std::to_string(answer) + "\nwait 0.2\n"), std::vector<std::string>{});
    EXPECT_EQ(stage->getPart(), Play::REASONING_PART);
    ASSERT_NE(stage->getSelectedTalk(), nullptr);
    EXPECT_EQ(stage->getSelectedTalk()->talkId, answer);

    // Another line moves the pick, from wherever the chat was left.
    EXPECT_EQ(run("line 2\nwait 0.2\n"), std::vector<std::string>{});
    ASSERT_NE(stage->getSelectedTalk(), nullptr);
    EXPECT_EQ(stage->getSelectedTalk()->talkId, 2);
}

TEST_F(ScriptStepsTest, AStepWhoseTargetIsMissingEndsTheScriptWithItsLine)
{
    // A step after the failed one would either fail too (a second failure) or move the stage
    // on (another part): neither may happen.
    struct Case {
        const char* script;
        const char* failure;
        int part;
    };
    const Case cases[] = {
        {"wait 0.1\nanswer\nreason\n", "line 2: the answer button is not on screen", Play::TALK_PART},
        {"reason\nwait 0.1\nanswer\nclose\n", "line 3: the answer button is not enabled", Play::REASONING_PART},
        {"reason\nline 9999\nreason\n", "line 2: line 9999 is not in the chat", Play::REASONING_PART},
        {"close\nreason\n", "line 1: no dialog is open", Play::TALK_PART},
        {"press no_such_button\nreason\n", "line 1: no button named 'no_such_button' can be pressed", Play::TALK_PART},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Play* stage = openStage(1);
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(run(c.script), std::vector<std::string>{c.failure});
        EXPECT_EQ(stage->getPart(), c.part);
    }
}

TEST_F(ScriptStepsTest, APressUnderSomethingTheHostShowsFailsUntilCloseTakesItAway)
{
    Play* stage = openStage(1);
    ASSERT_NE(stage, nullptr);
    // What a host hangs over the game: a full-screen ad that swallows every touch, with a
    // close that takes it away.
    engine::Node* root = engine::Node::create();
    engine::Director::getInstance()->setNotificationNode(root);
    // Held, so that it can be asked where it is once it has gone.
    engine::RefPtr<engine::LayerColor> ad(engine::LayerColor::create(engine::Color4B{0, 0, 0, 150}, 640, 1136));
    ad->setName("interstitial");
    root->addChild(ad.get());
    engine::LayerColor* close = engine::LayerColor::create(engine::Color4B{70, 70, 70, 255}, 132, 56);
    close->setPosition(engine::Vec2{480, 1000});
    close->setName("close");
    ad->addChild(close);
    auto* guard = engine::EventListenerTouchOneByOne::create();
    guard->setSwallowTouches(true);
    guard->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    guard->onTouchEnded = [ad = ad.get(), close](engine::Touch* touch, engine::Event*) {
        if (close->containsWorldPoint(touch->getLocation())) {
            ad->removeFromParent();
        }
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(guard, ad.get());
    harness_.stepFrames(1);

    EXPECT_EQ(run("reason\n"), std::vector<std::string>{"line 1: the host's interstitial covers it"});
    EXPECT_EQ(stage->getPart(), Play::TALK_PART);
    EXPECT_EQ(run("close\nwait 0.1\nreason\nwait 0.2\n"), std::vector<std::string>{});
    EXPECT_EQ(ad->getParent(), nullptr);
    EXPECT_EQ(stage->getPart(), Play::REASONING_PART);
    engine::Director::getInstance()->setNotificationNode(nullptr);
}

TEST(ScriptStepsParse, NamedStepsTakeTheirArgumentsOrNameTheLine)
{
    struct Case {
        const char* line;
        bool ok;
        std::size_t steps;
    };
    const Case cases[] = {
        {"reason", true, 2},    {"line 3", true, 1},       {"answer", true, 1},   {"close", true, 1},
        {"press ok_button", true, 1}, {"line", false, 0},  {"line 0", false, 0},  {"line 2.5", false, 0},
        {"line x", false, 0},   {"press", false, 0},       {"answer now", false, 0}, {"reason 1", false, 0},
        {"file 2", true, 1},    {"stage 60", true, 1},     {"file", false, 0},    {"file 0", false, 0},
        {"stage 1.5", false, 0}, {"stage x", false, 0},    {"file 1 2", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<ScriptPlayer::Step> steps;
        std::string error;
        EXPECT_EQ(ScriptPlayer::parse(std::string("wait 0\n") + c.line + "\n", "s.txt", steps, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(steps.size(), c.steps + 1);
        } else {
            EXPECT_EQ(error.rfind("s.txt:2: ", 0), 0u) << error;
        }
    }
}

} // namespace
