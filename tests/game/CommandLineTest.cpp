/*
 * Tests the option parser and the script parser in process, then the built talk_mystery program as
 * a whole. The parser tests pass strings in and look at the filled values or the error text. The
 * program tests go through runGame, which starts the binary with a line of arguments and hands
 * back its exit status and output; some then open the log, the store or the picture it left. Files
 * a test needs are written first into a temporary folder.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <SDL_image.h>

#include "CommandLine.h"
#include "GameTestSupport.h"
#include "ScriptPlayer.h"
#include "engine/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

TEST(CommandLine, ReadsEveryOption)
{
    CommandLine::Options o;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({"--headless", "--data-dir", "/d", "--resources", "/r", "--base-url",
                                    "http://h/", "--seed", "42", "--run-for", "2.5", "--screenshot", "s.png",
                                    "--script", "x.txt", "--verbose"},
                                   o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.resources, "/r");
    EXPECT_EQ(o.baseUrl, "http://h/");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.runFor, 2.5);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.script, "x.txt");

    // The folder after --check-content is optional: with nothing after it the name stays empty,
    // while in the next parse some/dir is taken as the folder and --headless is still read as an
    // option.
    ASSERT_TRUE(CommandLine::parse({"--check-content"}, o, error));
    EXPECT_TRUE(o.checkContent);
    EXPECT_EQ(o.checkContentDir, "");
    ASSERT_TRUE(CommandLine::parse({"--check-content", "some/dir", "--headless"}, o, error));
    EXPECT_EQ(o.checkContentDir, "some/dir");
    EXPECT_TRUE(o.headless);
}

TEST(CommandLine, NamesTheArgumentItCannotUse)
{
    // Positions count from 1. A bad value is named itself, as argument 2 (soon); a missing or
    // empty one is named by its option, as argument 1 (--script). The seed 99999999999 is more
    // than 32 bits can hold. The last case has no single wrong argument, so the message states the
    // rule instead.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--fly"}, "argument 1 (--fly)"},
        {{"--headless", "--run-for"}, "argument 2 (--run-for)"},
        {{"--run-for", "soon"}, "argument 2 (soon)"},
        {{"--run-for", "-1"}, "argument 2 (-1)"},
        {{"--run-for", "0"}, "argument 2 (0): --run-for"},
        {{"--seed", "-3"}, "argument 2 (-3)"},
        {{"--seed", "99999999999"}, "argument 2 (99999999999)"},
        {{"--script", ""}, "argument 1 (--script)"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs --run-for or --script"},
    };
    for (const auto& [args, named] : cases) {
        CommandLine::Options o;
        std::string error;
        EXPECT_FALSE(CommandLine::parse(args, o, error)) << named;
        EXPECT_NE(error.find(named), std::string::npos) << error;
    }
}

TEST(ScriptPlayer, ReadsStepsAndNamesTheLineOfAnyMistake)
{
    std::vector<ScriptPlayer::Step> steps;
    std::string error;
    ASSERT_TRUE(ScriptPlayer::parse("# start\nwait 1.5\n\ntap 320 233\ndrag 10 20 30 40 0.5\r\nshot a.png\nhost confirm_positive\n",
                                    "s.txt", steps, error))
        << error;
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].kind, ScriptPlayer::Step::Kind::Wait);
    EXPECT_EQ(steps[0].seconds, 1.5);
    EXPECT_EQ(steps[1].line, 4);
    EXPECT_EQ(steps[1].from.y, 233.0f);
    EXPECT_EQ(steps[2].to.x, 30.0f);
    EXPECT_EQ(steps[3].text, "a.png");
    EXPECT_EQ(steps[4].text, "confirm_positive");

    // The error must begin with the name given to parse and the line, counted from 1: two blank
    // lines before a drag that lacks its fifth number give s.txt:3:.
    const std::vector<std::pair<std::string, std::string>> mistakes = {
        {"wait 1\nfly 2\n", "s.txt:2:"},
        {"tap 1\n", "s.txt:1:"},
        {"wait\n", "s.txt:1:"},
        {"wait -2\n", "s.txt:1:"},
        {"\n\ndrag 1 2 3 4\n", "s.txt:3:"},
        {"tap 1 2 3\n", "s.txt:1:"},
        {"tap x 2\n", "s.txt:1:"},
        {"host knock\n", "s.txt:1:"},
        {"shot\n", "s.txt:1:"},
    };
    for (const auto& [text, where] : mistakes) {
        EXPECT_FALSE(ScriptPlayer::parse(text, "s.txt", steps, error)) << text;
        EXPECT_EQ(error.rfind(where, 0), 0u) << text << " gave " << error;
    }
}

struct GameRun {
    int status = -1;
    std::string output; // stdout and stderr
};

GameRun runGame(const std::string& args)
{
    // The shell splits args at spaces, so a path placed in it must not contain any. stderr is
    // joined to stdout so that a message is found whichever stream it went to.
    const std::string command = std::string(TM_BINARY_DIR) + "/talk_mystery " + args + " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    std::array<char, 4096> buffer{};
    // Reads to the end of the output before pclose, so the program cannot stall on a full pipe.
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) {
        run.output.append(buffer.data(), n);
    }
    // pclose returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512 and
    // has to be unpacked.
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

TEST(TalkMystery, ExitsWithTwoOnBadOptionsAndScripts)
{
    gametest::TempDir dir;
    const std::string script = dir.str() + "steps.txt";
    std::ofstream(script) << "wait 0.1\ntap 1 2\njump\n";
    const GameRun badOption = runGame("--headless --run-for never");
    EXPECT_EQ(badOption.status, 2);
    EXPECT_NE(badOption.output.find("(never)"), std::string::npos) << badOption.output;
    const GameRun badScript = runGame("--headless --script " + script);
    EXPECT_EQ(badScript.status, 2);
    EXPECT_NE(badScript.output.find("steps.txt:3:"), std::string::npos) << badScript.output;

    // A run without resources would show a blank screen and exit 0: each is refused by name.
    const std::string file = dir.str() + "not-a-folder";
    std::ofstream(file) << "x";
    fs::create_directories(dir.str() + "empty");
    for (const std::string& resources : {dir.str() + "missing", file, dir.str() + "empty"}) {
        const GameRun bad = runGame("--headless --run-for 1 --resources " + resources);
        EXPECT_EQ(bad.status, 2) << resources;
        EXPECT_NE(bad.output.find("--resources " + resources), std::string::npos) << bad.output;
    }

    const GameRun help = runGame("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--check-content"), std::string::npos);
    const GameRun version = runGame("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("talk_mystery ", 0), 0u);
}

TEST(TalkMystery, ChecksContentWithItsExitStatus)
{
    const GameRun clean = runGame("--check-content " + gametest::fixtureRoot() + "/data");
    EXPECT_EQ(clean.status, 0) << clean.output;

    gametest::TempDir dir;
    fs::copy(gametest::fixtureRoot(), dir.path(), fs::copy_options::recursive);
    // The array is complete, but the x after it makes the file invalid JSON; the dashes in the
    // expected message stand where an element and a key would be named.
    std::ofstream(dir.str() + "data/Stage9.json", std::ios::trunc) << "[{\"id\": 1}] x";
    const GameRun broken = runGame("--check-content " + dir.str() + "data");
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.output.find("Stage9.json: element -: -: invalid JSON"), std::string::npos) << broken.output;

    // Status 2 means that the folder could not be checked, as distinct from 1 for faults found in
    // it.
    EXPECT_EQ(runGame("--check-content " + dir.str() + "nowhere").status, 2);
}

// The height of a picture of the game, for working out where the title puts its buttons.
float pictureHeight(const std::string& path)
{
    SDL_Surface* picture = IMG_Load((gametest::resourcesRoot() + "/" + path).c_str());
    if (!picture) {
        return -1;
    }
    const float height = static_cast<float>(picture->h);
    SDL_FreeSurface(picture);
    return height;
}

TEST(TalkMystery, PlaysAScriptHeadlessAndExitsWhenItEnds)
{
    const float title = pictureHeight("image/top/title.png");
    const float start = pictureHeight("image/top/btn_start.png");
    const float sound = pictureHeight("image/top/btn_music_on.png");
    if (title < 0 || start < 0 || sound < 0) {
        GTEST_SKIP() << "the title's pictures are not in Resources yet";
    }
    // Takes off from the frame's height of 1136 the title, the start button, half the sound button
    // and the gaps of 16. With heights of 400, 100 and 80, say, the tap goes to 548. The sum has
    // to change with the title's layout.
    const float soundY = 1136 - title - 16 - start - 16 - sound / 2 - 16;

    gametest::TempDir dir;
    const std::string script = dir.str() + "steps.txt";
    const std::string shot = dir.str() + "after.png";
    std::ofstream(script) << "wait 1.5\ntap 320 " << soundY << "\nwait 0.2\nshot " << shot
                          << "\nhost confirm_positive\n";
    const GameRun run = runGame("--headless --base-url " + gametest::closedPortUrl() + " --data-dir " + dir.str() +
                            "save --script " + script + " --seed 7");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::is_regular_file(shot));
    const std::string log = gametest::readTextFile(dir.str() + "save/talk_mystery.log");
    EXPECT_NE(log.find("request failed"), std::string::npos) << log;
    // The tap reached the title's sound button: the setting was switched off and stored.
    auto store = engine::KeyValueStore::open(dir.str() + "save/store.sqlite");
    // The default is true, so false can only come from a stored value.
    EXPECT_FALSE(store->getBool("SoundEnable", true));
}

TEST(TalkMystery, SavesTheLastFrameOfAScriptAsTheScreenshot)
{
    gametest::TempDir dir;
    const std::string script = dir.str() + "steps.txt";
    const std::string shot = dir.str() + "last.png";
    std::ofstream(script) << "wait 0.3\n";
    const GameRun run = runGame("--headless --base-url " + gametest::closedPortUrl() + " --data-dir " + dir.str() +
                                "save --script " + script + " --screenshot " + shot);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("was not written"), std::string::npos) << run.output;
    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr) << run.output;
    EXPECT_EQ(picture->w, 640);
    EXPECT_EQ(picture->h, 1136);
    SDL_FreeSurface(picture);
}

} // namespace
