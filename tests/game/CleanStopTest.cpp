// The headless game stopped by a signal, as a tester's terminal or a service manager stops it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "GameTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The exit status of `pid`, or -1 when it has not exited normally within `limit` (it is then
// killed).
int waitForExit(pid_t pid, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int raw = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &raw, 0);
    return -1;
}

TEST(TalkMystery, EndsCleanlyOnTerminateAndInterrupt)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        gametest::TempDir dir;
        const std::string binary = std::string(TM_BINARY_DIR) + "/talk_mystery";
        const std::string resources = gametest::resourcesRoot();
        const std::string data = dir.str() + "data";
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // No --run-for: only the signal ends this run.
            execl(binary.c_str(), binary.c_str(), "--headless", "--resources", resources.c_str(),
                  "--data-dir", data.c_str(), "--base-url", "http://127.0.0.1:9/", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Started when its store is there; a little more for the title to come up.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(data + "/store.sqlite") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_EQ(kill(pid, signal), 0);
        EXPECT_EQ(waitForExit(pid, std::chrono::seconds(20)), 0) << "signal " << signal;
        // Closed, not left mid-write: no rollback journal beside the store.
        EXPECT_TRUE(fs::exists(data + "/store.sqlite"));
        EXPECT_FALSE(fs::exists(data + "/store.sqlite-journal"));
    }
}

} // namespace
