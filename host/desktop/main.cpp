// The desktop game: plays in a window, or headless for testers and scripts (see --help).

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "App/GameOptions.h"
#include "App/Settings.h"
#include "AppInfo/AppInfo.h"
#include "CommandLine.h"
#include "Content/ContentChecker.h"
#include "DesktopHost.h"
#include "FrameCapture.h"
#include "ScriptPlayer.h"
#include "Scene/Play.h"
#include "Scene/Title.h"
#include "engine/AppIdentity.h"
#include "engine/Application.h"
#include "engine/HostBridge.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Utils.h"

namespace {

constexpr int kExitProblems = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoDisplay = 2;
static_assert(engine::Application::kExitDisplayLost == 3, "the usage text names it");
constexpr const char* kDataDirVariable = "TM_DATA_DIR";

int usageError(const std::string& message)
{
    std::cerr << "talk_mystery: " << message << "\n"
              << "Try 'talk_mystery --help'.\n";
    return kExitUsage;
}

int checkContent(const CommandLine::Options& options)
{
    namespace fs = std::filesystem;
    std::string root = engine::FileUtils::findResourceRoot(options.resources);
    std::string dataDir;
    if (!options.checkContentDir.empty()) {
        dataDir = options.checkContentDir;
        // A content folder laid out like Resources/data finds its pictures one level up.
        if (options.resources.empty()) {
            root = fs::path(dataDir).lexically_normal().parent_path().string();
        }
    } else if (!root.empty()) {
        dataDir = (fs::path(root) / "data").string();
    }
    std::error_code error;
    if (dataDir.empty() || !fs::is_directory(dataDir, error)) {
        return usageError("--check-content: no content folder '" + dataDir + "'");
    }
    ContentChecker checker(dataDir, root);
    const bool sound = checker.run();
    checker.print(std::cout);
    if (sound) {
        std::cout << "content in " << dataDir << ": no problems\n";
        return 0;
    }
    std::cout << checker.problems().size() << " problem(s) in " << dataDir << "\n";
    return kExitProblems;
}

// The log goes to a file in the writable directory; --verbose also shows it on stderr. False
// (after saying so) when the file cannot be written: the log then stays on stderr.
void openLog(const std::string& writableDir, bool verbose)
{
    const std::string dir = writableDir.empty() ? engine::FileUtils::getInstance().getWritablePath()
                                                : (std::filesystem::path(writableDir) / "").string();
    const std::string path = dir + GameOptions::kName + ".log";
    engine::setLogToStderr(verbose);
    if (!engine::setLogFile(path)) {
        engine::setLogToStderr(true);
        std::cerr << "talk_mystery: cannot write the log file " << path << "; logging here instead\n";
    }
}

// Why the run would have no resources to show, or "": a named folder that is missing, not a
// folder or empty, or none found at all. Such a run would show a blank screen.
std::string resourceProblem(const std::string& option)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!option.empty()) {
        if (!fs::is_directory(option, error)) {
            return "--resources " + option + ": no such folder";
        }
        if (fs::is_empty(option, error) || error) {
            return "--resources " + option + ": the folder is empty";
        }
        return {};
    }
    const std::string found = engine::FileUtils::findResourceRoot();
    if (found.empty()) {
        return "no resource folder found (give one with --resources DIR)";
    }
    if (fs::is_empty(found, error) || error) {
        return "the resource folder " + found + " is empty";
    }
    return {};
}

std::optional<std::string> readTextFile(const std::string& path)
{
    std::optional<std::string> text = engine::FileUtils::getInstance().readFile(
        std::filesystem::absolute(path).string());
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    // The content check looks for the resources before any run: it needs the game's names too.
    engine::AppIdentity::setCurrent(GameOptions::identity());
    CommandLine::Options options;
    std::string error;
    if (!CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        return usageError(error);
    }
    // Nothing on the terminal in normal play but what the player asked for.
    engine::setLogToStderr(options.verbose);
    if (options.help) {
        std::cout << CommandLine::usage();
        return 0;
    }
    if (options.version) {
        std::cout << "talk_mystery " << TM_VERSION << "\n";
        return 0;
    }
    if (options.checkContent) {
        return checkContent(options);
    }

    if (std::string problem = resourceProblem(options.resources); !problem.empty()) {
        return usageError(problem);
    }

    std::unique_ptr<ScriptPlayer> script;
    if (!options.script.empty()) {
        std::optional<std::string> text = readTextFile(options.script);
        if (!text) {
            return usageError(options.script + ": cannot be read");
        }
        std::vector<ScriptPlayer::Step> steps;
        if (!ScriptPlayer::parse(*text, options.script, steps, error)) {
            return usageError(error);
        }
        script = std::make_unique<ScriptPlayer>(std::move(steps));
    }

    if (options.seed) {
        engine::seedRandom(*options.seed);
    }
    if (!options.baseUrl.empty()) {
        Settings::getInstance()->setBaseUrlOverride(options.baseUrl);
    }

    engine::ApplicationOptions run;
    run.app = GameOptions::identity();
    run.headless = options.headless;
    run.runForSeconds = options.runFor.value_or(0.0);
    run.resourceRoot = options.resources;
    run.writablePath = options.dataDir;
    run.rememberWindow = true;
    if (run.writablePath.empty()) {
        if (const char* dir = std::getenv(kDataDirVariable); dir && *dir) {
            run.writablePath = dir;
        }
    }

    if (!run.writablePath.empty()) {
        // The store opens its file in this folder, which must exist by then.
        std::error_code failed;
        std::filesystem::create_directories(run.writablePath, failed);
        if (failed) {
            return usageError("--data-dir " + run.writablePath + ": " + failed.message());
        }
    }

    openLog(run.writablePath, options.verbose);
    engine::log("%s %s: %s run, saves and log in %s", GameOptions::kName, TM_VERSION,
                options.headless ? "headless" : "windowed",
                run.writablePath.empty() ? engine::FileUtils::getInstance().getWritablePath().c_str()
                                         : run.writablePath.c_str());
    if (!options.headless && !engine::Application::hasDisplay()) {
        engine::log("no display to open a window on");
        std::cerr << "talk_mystery: no display to open a window on (DISPLAY is "
                  << (std::getenv("DISPLAY") ? "set, but the display cannot be reached" : "not set")
                  << "); --headless plays without one\n";
        return kExitNoDisplay;
    }

    std::string screenshot;
    if (!options.screenshot.empty()) {
        screenshot = std::filesystem::absolute(options.screenshot).string();
        std::error_code ignored;
        std::filesystem::remove(screenshot, ignored);
    }
    bool screenshotRequested = false;
    auto requestScreenshot = [&] {
        if (!screenshot.empty() && !screenshotRequested) {
            screenshotRequested = true;
            FrameCapture::saveNextFrame(screenshot, nullptr);
        }
    };

    bool stageOpened = false;
    bool scriptEnded = false;
    const auto wallStart = std::chrono::steady_clock::now();
    run.onFrame = [&](std::uint64_t frame) {
        engine::Director* director = engine::Director::getInstance();
        const double step = director->getAnimationInterval();
        // The headless clock runs as fast as the machine goes, but the network does not: while
        // the app master is on its way, game time keeps to wall time, so the splash lasts as
        // long as the request, as on a phone.
        if (options.headless && AppInfo::getInstance()->isRequestPending()) {
            std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(static_cast<double>(frame) * step));
        }
        if (options.stage && !stageOpened) {
            // The stage goes above the title as soon as start-up has shown it; a script
            // starts with the stage.
            engine::Scene* running = director->getRunningScene();
            if (running && dynamic_cast<Title*>(running->getChildByName("main_layer"))) {
                stageOpened = true;
                director->pushScene(Play::createScene(*options.stage));
            }
        } else if (scriptEnded) {
            // The frame after the script's end has been drawn, and with it the screenshot.
            engine::Application::quit(script->failures().empty() ? 0 : kExitProblems);
        } else if (script) {
            script->update(step);
            if (script->isFinished()) {
                // A quit now would end the loop before this frame is drawn: draw it, save it,
                // and leave on the next one.
                scriptEnded = true;
                requestScreenshot();
            }
        }
        // The loop stops once the next frame would pass --run-for: this frame is the last.
        if (options.runFor && static_cast<double>(frame + 2) * step > *options.runFor + 1e-9) {
            requestScreenshot();
        }
    };

    // Played by hand in a window, the hook has nothing to do: without one the loop sleeps while
    // the game is idle.
    if (!options.headless && !options.stage && !script && !options.runFor) {
        run.onFrame = nullptr;
    }

    // Banners, dialogs, sharing and analytics for a player at a computer.
    engine::HostBridge::setCurrent(std::make_unique<DesktopHost>());
    AppDelegate app;
    int status = engine::Application().run(app, run);
    engine::HostBridge::setCurrent(nullptr);
    if (script) {
        for (const std::string& failure : script->failures()) {
            engine::log("script %s: %s", options.script.c_str(), failure.c_str());
            std::cerr << "talk_mystery: " << options.script << ": " << failure << "\n";
        }
    }
    if (!screenshot.empty()) {
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(screenshot, ignored)) {
            engine::log("the screenshot %s was not written", screenshot.c_str());
            std::cerr << "talk_mystery: the screenshot " << screenshot << " was not written\n";
            if (status == 0) {
                status = kExitProblems;
            }
        }
    }
    engine::log("ended with status %d", status);
    return status;
}
