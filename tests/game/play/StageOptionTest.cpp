/*
 * Checks the --stage option twice: through the parser in this process, and through the built game
 * run headless as a child. The second test writes a step script into a temporary directory named
 * after the process id, collects the child's output, then loads the screenshot the script took and
 * judges one pixel of it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "CommandLine.h"

namespace {

namespace fs = std::filesystem;

TEST(StageOption, TakesAStageNumberFromZero)
{
    CommandLine::Options options;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({"--headless", "--stage", "12"}, options, error)) << error;
    EXPECT_EQ(options.stage, 12);
    ASSERT_TRUE(CommandLine::parse({"--stage", "0"}, options, error)) << error;
    EXPECT_EQ(options.stage, 0);
    // options still holds 0 from the parse before, so this also shows that parse clears a stage
    // left from an earlier call.
    ASSERT_TRUE(CommandLine::parse({"--headless"}, options, error));
    EXPECT_FALSE(options.stage.has_value());

    // Positions count from 1, so the option is argument 1 and its value argument 2.
    const std::vector<std::pair<std::vector<std::string>, std::string>> mistakes = {
        {{"--stage"}, "argument 1 (--stage)"},
        {{"--stage", "-1"}, "argument 2 (-1)"},
        {{"--stage", "61"}, "argument 2 (61)"},
        {{"--stage", "two"}, "argument 2 (two)"},
        {{"--stage", "3x"}, "argument 2 (3x)"},
        {{"--stage", "99999999999"}, "argument 2 (99999999999)"},
    };
    for (const auto& [args, named] : mistakes) {
        EXPECT_FALSE(CommandLine::parse(args, options, error)) << args.back();
        // Searching back from index 0 can only match at the start, so the message must begin with
        // the argument.
        EXPECT_EQ(error.rfind(named, 0), 0u) << error;
    }
}

TEST(StageOption, OpensTheStageAboveTheTitleBeforeTheScriptStarts)
{
    const fs::path dir = fs::temp_directory_path() / ("tm_stage_option_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string shot = (dir / "stage.png").string();
    const std::string script = (dir / "steps.txt").string();
    // The first step already finds the stage's how-to dialog to close: the script waits for
    // the stage.
    std::ofstream(script) << "close\ntap 5 568\nwait 0.2\nshot " << shot << "\n";
    const std::string command = std::string(TM_BINARY_DIR) + "/talk_mystery --headless --stage 1 --base-url " +
                                "http://127.0.0.1:9/ --data-dir " + (dir / "data").string() + " --script " + script +
                                " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 4096> buffer{};
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), n);
    }
    // The pipe is read to its end first. raw is a wait status, and its exit code means something
    // only if the child exited normally.
    const int raw = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << output;

    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << output;
    // RGBA32 fixes the byte order, so px[0] is red and px[2] blue on any platform.
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    // The chat's blue background beside the rows, where the title has none.
    const int x = 5 * picture->w / 640;
    const int y = picture->h / 2;
    // Rows lie pitch bytes apart, which can exceed width times 4. A 1280-wide picture gives x =
    // 10.
    const Uint8* px = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4;
    EXPECT_GT(px[2], px[0] + 40) << "rgb " << int(px[0]) << " " << int(px[1]) << " " << int(px[2]);
    SDL_FreeSurface(picture);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

} // namespace
