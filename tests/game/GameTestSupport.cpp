/*
 * Gives the game's tests their common ground: paths to content, harness options, a reset of the
 * singletons, log capture, temporary directories and a way to reach the title screen. Getting to
 * the title means stepping frames against a wall-clock deadline, because a request on another
 * thread has to finish first. LogCapture and TempDir tie their effect to their own lifetime.
 */
#include "GameTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>

#include "App/AppDelegate.h"
#include "App/GameOptions.h"
#include "App/Settings.h"
#include "AppInfo/AppInfo.h"
#include "LoopbackHttpServer.h"
#include "Manager/GameManager.h"
#include "Manager/StageManager.h"
#include "Scene/Title.h"
#include "Tools/SceneRouter.h"
#include "engine/testing/Harness.h"

namespace gametest {

std::string fixtureRoot()
{
    return std::string(TM_SOURCE_DIR) + "/tests/fixtures/content";
}

std::string resourcesRoot()
{
    return std::string(TM_RESOURCES_DIR);
}

engine::testing::HarnessOptions harnessOptions(const std::string& resourceRoot)
{
    engine::testing::HarnessOptions options;
    options.app = GameOptions::identity();
    options.frameWidth = static_cast<int>(GameOptions::kDesignWidth);
    options.frameHeight = static_cast<int>(GameOptions::kDesignHeight);
    options.resourceRoot = resourceRoot;
    return options;
}

void resetGame()
{
    AppInfo::getInstance()->resetForTests();
    StageManager::getInstance()->resetForTests();
    GameManager::getInstance()->resetForTests();
    Settings::getInstance()->setBaseUrlOverride("");
    Settings::getInstance()->reload();
    // Tests that open the title without AppDelegate find the scenes it would have registered.
    SceneRouter::registerGameScenes();
}

LogCapture::LogCapture()
{
    // The sink holds `this`, so it must be removed before the object goes; the destructor does
    // that.
    engine::setLogSink([this](engine::LogLevel, const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture()
{
    // Sets an empty sink and does not bring back an earlier one, so captures should not overlap.
    engine::setLogSink({});
}

bool LogCapture::contains(const std::string& text) const
{
    for (const std::string& line : lines_) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TempDir::TempDir()
{
    std::random_device seed;
    // Two random numbers in the name keep test processes that run at the same time apart.
    path_ = std::filesystem::temp_directory_path() /
            ("tm_game_" + std::to_string(seed()) + "_" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(path_, ignored);
}

bool titleIsRunning(engine::testing::Harness& harness)
{
    // The cast gives null both for a missing layer and for one of another type.
    return dynamic_cast<Title*>(harness.find("main_layer")) != nullptr;
}

bool startToTitle(engine::testing::Harness& harness, AppDelegate& delegate, double seconds)
{
    return harness.start(delegate) && stepToTitle(harness, seconds);
}

bool stepToTitle(engine::testing::Harness& harness, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // The step comes before the check, so a frame runs even when the title is already up.
        harness.stepFrames(1);
        if (titleIsRunning(harness)) {
            return true;
        }
        // Gives the request's thread time to run between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::string closedPortUrl()
{
    // The server is started only to be given a port; once it stops, nothing listens there. The
    // address has to be read before the stop.
    testsupport::LoopbackHttpServer server;
    std::string url = server.url("/");
    server.stop();
    return url;
}

std::string readTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        // getline() drops the line end and this puts it back, so text without a final newline
        // gains one: "a" reads as "a\n".
        text += line + "\n";
    }
    return text;
}

} // namespace gametest
