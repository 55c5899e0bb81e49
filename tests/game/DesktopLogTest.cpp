// The desktop game on the terminal: nothing on stdout or stderr in normal play, the log in
// talk_mystery.log in the writable directory (with the sound library's complaints of a machine
// without sound), --verbose for the log on stderr, and a clear word and status 2 for a window
// with no display to open it on.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "App/GameOptions.h"
#include "GameTestSupport.h"

namespace {

struct GameRun {
    int status = -1;
    std::string out;
    std::string err;
    std::string log;
};

// Runs the game with `environment` before it on the shell line, its output kept apart.
GameRun runGame(const gametest::TempDir& dir, const std::string& environment, const std::string& args)
{
    const std::string save = dir.str() + "save";
    const std::string command = environment + " '" + std::string(TM_BINARY_DIR) + "/talk_mystery' --data-dir '" +
                                save + "' --base-url " + gametest::closedPortUrl() + " " + args + " >'" +
                                dir.str() + "out.txt' 2>'" + dir.str() + "err.txt'";
    GameRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = gametest::readTextFile(dir.str() + "out.txt");
    run.err = gametest::readTextFile(dir.str() + "err.txt");
    run.log = gametest::readTextFile(save + "/talk_mystery.log");
    return run;
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// ALSA with no configuration at all: it complains the way a machine without sound does.
std::string noSound(const gametest::TempDir& dir)
{
    std::ofstream(dir.str() + "empty.conf");
    return "SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH='" + dir.str() + "empty.conf'";
}

TEST(DesktopLog, AHeadlessRunSaysNothingOnTheTerminalAndEverythingInItsLogFile)
{
    gametest::TempDir dir;
    const GameRun run = runGame(dir, noSound(dir), "--headless --run-for 1");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // The start-up lines, the failed app-master request and the sound library's complaint.
    EXPECT_TRUE(has(run.log, std::string("talk_mystery ") + GameOptions::version() + ": headless run, saves and log in "))
        << run.log;
    EXPECT_TRUE(has(run.log, "##############START!!!!!!!!!!!")) << run.log;
    EXPECT_TRUE(has(run.log, "request failed")) << run.log;
    EXPECT_TRUE(has(run.log, "ALSA: ")) << run.log;
    EXPECT_TRUE(has(run.log, "ended with status 0")) << run.log;
}

TEST(DesktopLog, VerboseShowsTheLogOnStderrToo)
{
    gametest::TempDir dir;
    const GameRun run = runGame(dir, noSound(dir), "--headless --run-for 1 --verbose");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(has(run.err, "##############START!!!!!!!!!!!\n")) << run.err;
    EXPECT_TRUE(has(run.err, "request failed")) << run.err;
    EXPECT_TRUE(has(run.err, "ALSA: ")) << run.err;
    EXPECT_TRUE(has(run.log, "request failed")) << run.log;
}

TEST(DesktopLog, AWindowWithNoDisplayEndsAtOnceWithStatusTwoAndSaysWhy)
{
    gametest::TempDir dir;
    // SDL's offscreen driver is what it falls back to when there is no display.
    const GameRun windowed = runGame(dir, "SDL_VIDEODRIVER=offscreen", "--run-for 5");
    EXPECT_EQ(windowed.status, 2);
    EXPECT_EQ(windowed.out, "");
    EXPECT_TRUE(has(windowed.err, "no display to open a window on")) << windowed.err;
    EXPECT_TRUE(has(windowed.err, "--headless")) << windowed.err;
    EXPECT_FALSE(has(windowed.log, "##############START")) << "the game did not start: " << windowed.log;

    const GameRun headless = runGame(dir, "SDL_VIDEODRIVER=offscreen", "--headless --run-for 0.5");
    EXPECT_EQ(headless.status, 0) << headless.err;
}

} // namespace
