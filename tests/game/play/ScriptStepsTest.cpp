// The named script steps (reason, line N, answer, close, press NAME) played into a real stage:
// each presses what the stage shows, and a step whose target is not on screen ends the script
// with its line.
#include <string>
#include <vector>

#include "Layer/Talk.h"
#include "PlayTestSupport.h"
#include "Scene/Play.h"
#include "ScriptPlayer.h"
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
};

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
