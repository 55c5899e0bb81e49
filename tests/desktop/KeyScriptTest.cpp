// The script steps of a computer's input: key NAME, rclick X Y and wheel N X Y, read from a
// script and played into a running stage as the desktop loop would raise them.
#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "ScriptPlayer.h"
#include "engine/ScrollView.h"
#include "Scene/Play.h"

namespace {

using desktoptest::DesktopFixture;
using Kind = ScriptPlayer::Step::Kind;

// Checks the parser of the input steps by itself, then plays parsed steps into a stage. The first
// test passes one line at a time to ScriptPlayer::parse and compares the step it yields, or the
// start of the error. The fixture's run() parses a text, gives the steps to a player and advances
// the player and the harness in turn, a frame at a time, until the player is finished. The stage
// test then reads the scroll position and state() to see what the input did.
TEST(KeyScriptSteps, ReadTheirNamesAndPlacesOrSayWhatIsWrong)
{
    struct Case {
        const char* line;
        const char* error; // "" when the line reads
        Kind kind;
        // Compared only in rows of Kind::Key, like alt; the Enter in the rclick and wheel rows
        // merely fills the field.
        engine::Key key;
        bool alt;
        float notches;
        // Compared with the step's `from`, and only when the row is not a key.
        engine::Vec2 at;
    };
    const Case cases[] = {
        {"key Enter", "", Kind::Key, engine::Key::Enter, false, 0, {}},
        {"key alt+enter", "", Kind::Key, engine::Key::Enter, true, 0, {}},
        {"key PAGEUP", "", Kind::Key, engine::Key::PageUp, false, 0, {}},
        {"key F11", "", Kind::Key, engine::Key::F11, false, 0, {}},
        {"key Escape", "", Kind::Key, engine::Key::Escape, false, 0, {}},
        {"rclick 10 20.5", "", Kind::RightClick, engine::Key::Enter, false, 0, {10, 20.5f}},
        {"wheel -1.5 320 600", "", Kind::Wheel, engine::Key::Enter, false, -1.5f, {320, 600}},
        {"key", "t:1: key takes NAME", Kind::Key, engine::Key::Enter, false, 0, {}},
        {"key Tab", "t:1: key takes NAME", Kind::Key, engine::Key::Enter, false, 0, {}},
        {"key Enter Space", "t:1: unexpected 'Space' after the step", Kind::Key, engine::Key::Enter, false, 0, {}},
        {"rclick 10", "t:1: rclick takes X Y", Kind::Key, engine::Key::Enter, false, 0, {}},
        {"wheel 0 320 600", "t:1: wheel takes N X Y", Kind::Key, engine::Key::Enter, false, 0, {}},
        {"wheel 1 320", "t:1: wheel takes N X Y", Kind::Key, engine::Key::Enter, false, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<ScriptPlayer::Step> steps;
        std::string error;
        const bool read = ScriptPlayer::parse(c.line, "t", steps, error);
        // The first character is '\0' for "", so this branch takes just the rows that must be
        // refused.
        if (*c.error) {
            EXPECT_FALSE(read) << c.line;
            // rfind from position 0 can match only at the start: a prefix test, so the message may
            // say more after the expected words.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.line << ": " << error;
            continue;
        }
        ASSERT_TRUE(read) << c.line << ": " << error;
        // An assertion, because steps[0] below needs an element to exist.
        ASSERT_EQ(steps.size(), 1u) << c.line;
        EXPECT_EQ(steps[0].kind, c.kind) << c.line;
        if (c.kind == Kind::Key) {
            EXPECT_EQ(steps[0].key, c.key) << c.line;
            EXPECT_EQ(steps[0].alt, c.alt) << c.line;
        } else {
            EXPECT_EQ(steps[0].from, c.at) << c.line;
            EXPECT_EQ(steps[0].notches, c.notches) << c.line;
        }
    }
}

class KeyScriptTest : public DesktopFixture {
protected:
    // Plays `text` to its end, a frame each; the player's failures.
    std::vector<std::string> run(const std::string& text)
    {
        std::vector<ScriptPlayer::Step> steps;
        std::string error;
        // EXPECT, since the ASSERT macros return without a value and cannot stand in a function
        // that returns one.
        EXPECT_TRUE(ScriptPlayer::parse(text, "t", steps, error)) << error;
        ScriptPlayer player(std::move(steps));
        // The cap of 600 frames turns a step that never ends into a failure below instead of a
        // hang.
        for (int frame = 0; !player.isFinished() && frame < 600; ++frame) {
            player.update(engine::testing::Harness::kFrameSeconds);
            harness_.stepFrames(1);
        }
        EXPECT_TRUE(player.isFinished());
        return player.failures();
    }
};

TEST_F(KeyScriptTest, TheStepsReachTheGameAsTheDesktopWouldSendThem)
{
    openStage(1);
    readAll();
    EXPECT_EQ(run("wheel 2 320 600\n"), std::vector<std::string>{});
    EXPECT_FLOAT_EQ(play()->getScrollView()->getInnerContainerPosition().y, -2 * DesktopControls::kScrollStep);
    EXPECT_EQ(run("key Home\nkey End\n"), std::vector<std::string>{});
    EXPECT_FLOAT_EQ(play()->getScrollView()->getInnerContainerPosition().y, 0);

    // Opened afresh, because readAll() has already brought out the lines of the first run.
    openStage(1);
    EXPECT_EQ(run("key Enter\nkey Space\n"), std::vector<std::string>{});
    // The stage opens with one line out, and Enter and Space each bring one more: 1 + 2 = 3.
    EXPECT_EQ(state(), "stage 1 talk lines=3");
    EXPECT_EQ(run("rclick 320 568\n"), std::vector<std::string>{});
    EXPECT_EQ(state(), "stage 1 talk lines=3 confirm");
}

} // namespace
