// The desktop game plays stage 1 to its verdict from a script of named steps, once right and
// once wrong, and leaves the progress in its store file.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1;
    std::string output;
};

// Runs the built game headless on stage 1 with `script`, its data in `dataDir`.
GameRun playStage1(const fs::path& dataDir, const std::string& script)
{
    const fs::path file = dataDir.parent_path() / (dataDir.filename().string() + ".txt");
    std::ofstream(file) << script;
    const std::string command = std::string(TM_BINARY_DIR) + "/talk_mystery --headless --stage 1 --base-url " +
                                "http://127.0.0.1:9/ --data-dir " + dataDir.string() + " --script " + file.string() +
                                " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    std::array<char, 4096> buffer{};
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) {
        run.output.append(buffer.data(), n);
    }
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

TEST(VerdictScript, StageOneIsClearedOnlyByTheRightAnswer)
{
    struct Case {
        const char* name;
        const char* script;
        // As the game reads them: stage 1 opens at first, stage 2 is locked.
        int stage1;
        int stage2;
    };
    // Line 10 is stage 1's answer, line 2 is not. Each begins by closing the how-to dialog a
    // fresh player sees; the last step proves the script got where it should: the footer's
    // next after the epilogue, the wrong-answer dialog's retry.
    const Case cases[] = {
        {"right",
         "close\nreason\nline 10\nanswer\nwait 0.5\nclose\nwait 0.2\nclose\nwait 6\npress next_button\nclose\nwait 0.2\n", 2, 1},
        {"wrong", "close\nreason\nline 2\nanswer\nwait 0.5\nclose\nwait 0.2\nclose\nwait 0.5\npress retry_button\nwait 0.2\n", 1,
         0},
    };
    const fs::path dir = fs::temp_directory_path() / ("tm_verdict_script_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / c.name;
        const GameRun run = playStage1(data, c.script);
        ASSERT_EQ(run.status, 0) << run.output;
        const fs::path file = data / "store.sqlite";
        ASSERT_TRUE(fs::exists(file)) << run.output;
        const std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::open(file.string());
        EXPECT_EQ(store->getInt("StageState1", 1), c.stage1);
        EXPECT_EQ(store->getInt("StageState2", 0), c.stage2);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

} // namespace
