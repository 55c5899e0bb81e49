// The whole game as bench/run_bench.py measures it, one question per run. Times are printed
// as CLOCK_MONOTONIC nanoseconds, so the parent can take them from the moment it started us.
//
//   game_probe startup DATA_DIR        headless: when the first frame and the settled title are drawn
//   game_probe idle DATA_DIR SECONDS   in a window: CPU and redraws a second at the title, idle
//                                      (measured from timers: the loop sleeps as in a real game)
//   game_probe content DATA_DIR RUNS   all content parsed and validated vs its bytes read

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "App/AppDelegate.h"
#include "App/GameOptions.h"
#include "App/Settings.h"
#include "Manager/StageManager.h"
#include "Scene/Title.h"
#include "engine/AppIdentity.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/StringUtils.h"

namespace {

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool titleSettled()
{
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running && dynamic_cast<Title*>(running->getChildByName("main_layer")) != nullptr;
}

// Drawn above every scene: notes the first frame and the first frame of the settled title.
class Stamp : public engine::Node {
public:
    static Stamp* create()
    {
        auto* stamp = new Stamp();
        stamp->autorelease();
        return stamp;
    }
    void draw(engine::Renderer&, const engine::Transform&, uint8_t) override
    {
        if (firstFrame == 0) {
            firstFrame = nowNs();
        }
        if (title == 0 && titleSettled()) {
            title = nowNs();
        }
    }
    long long firstFrame = 0;
    long long title = 0;
};

engine::ApplicationOptions options(const std::string& dataDir, bool headless)
{
    engine::ApplicationOptions run;
    run.app = GameOptions::identity();
    run.headless = headless;
    run.resourceRoot = TM_RESOURCES_DIR;
    run.writablePath = dataDir;
    return run;
}

// Nothing answers on port 9 of the loopback: the request fails at once, as without network.
void offline()
{
    Settings::getInstance()->setBaseUrlOverride("http://127.0.0.1:9/");
    engine::setLogToStderr(false);
}

int startup(const std::string& dataDir)
{
    offline();
    engine::ApplicationOptions run = options(dataDir, true);
    Stamp* stamp = nullptr;
    run.onFrame = [&stamp](std::uint64_t frame) {
        engine::Director* director = engine::Director::getInstance();
        if (frame == 0) {
            stamp = Stamp::create();
            director->setNotificationNode(stamp);
        } else if (stamp->title != 0) {
            engine::Application::quit(0);
        }
    };
    AppDelegate app;
    const int status = engine::Application().run(app, run);
    if (status != 0 || !stamp || stamp->title == 0) {
        std::fprintf(stderr, "game_probe: the title was not reached\n");
        return 1;
    }
    std::printf("first_frame_ns %lld\ntitle_ns %lld\n", stamp->firstFrame, stamp->title);
    return 0;
}

// The game's own delegate, measuring from timers: a frame hook would keep the loop awake.
class IdleProbe : public AppDelegate {
public:
    explicit IdleProbe(double seconds) : seconds_(seconds) {}

    bool applicationDidFinishLaunching() override
    {
        if (!AppDelegate::applicationDidFinishLaunching()) {
            return false;
        }
        ticker_ = engine::Node::create();
        engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
        scheduler->schedule([this](float) { waitForTitle(); }, ticker_.get(), "title", 0.1f,
                            engine::Scheduler::kRepeatForever, 0, false);
        return true;
    }

    double cpuPercent = -1;
    double redraws = -1;

private:
    void waitForTitle()
    {
        if (!titleSettled()) {
            return;
        }
        engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
        scheduler->unschedule("title", ticker_.get());
        // The last fade frames and the first sounds are done after a second.
        scheduler->schedule([this](float) { start(); }, ticker_.get(), "settle", 0, 0, 1.0f, false);
    }
    void start()
    {
        startNs_ = nowNs();
        cpuStart_ = cpuSeconds();
        drawnStart_ = engine::Director::getInstance()->getDrawnFrameCount();
        engine::Director::getInstance()->getScheduler()->schedule([this](float) { finish(); }, ticker_.get(),
                                                                  "measure", 0, 0, static_cast<float>(seconds_), false);
    }
    void finish()
    {
        const double wall = static_cast<double>(nowNs() - startNs_) / 1e9;
        cpuPercent = 100.0 * (cpuSeconds() - cpuStart_) / wall;
        redraws = static_cast<double>(engine::Director::getInstance()->getDrawnFrameCount() - drawnStart_) / wall;
        engine::Application::quit(0);
    }

    double seconds_;
    // The timers' target, never in a scene.
    engine::RefPtr<engine::Node> ticker_;
    long long startNs_ = 0;
    double cpuStart_ = 0;
    std::uint64_t drawnStart_ = 0;
};

int idle(const std::string& dataDir, double seconds)
{
    offline();
    IdleProbe app(seconds);
    const int status = engine::Application().run(app, options(dataDir, false));
    if (status != 0 || app.cpuPercent < 0) {
        std::fprintf(stderr, "game_probe: no idle measurement\n");
        return 1;
    }
    std::printf("cpu_percent %.4f\nredraws_per_second %.3f\n", app.cpuPercent, app.redraws);
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int content(const std::string& dataDir, int runs)
{
    engine::setLogToStderr(false);
    engine::AppIdentity::setCurrent(GameOptions::identity());
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(TM_RESOURCES_DIR);
    files.setWritablePath(dataDir);
    files.addSearchPath("data");
    std::vector<std::string> names = {"StageList.json"};
    for (int stage = 0; stage <= 60; ++stage) {
        names.push_back(engine::format("Stage%d.json", stage));
    }
    std::vector<double> parsed;
    std::vector<double> read;
    std::size_t bytes = 0;
    for (int i = 0; i < runs; ++i) {
        const auto a = std::chrono::steady_clock::now();
        StageManager::getInstance()->resetForTests();
        StageManager::getInstance()->initialize();
        const auto b = std::chrono::steady_clock::now();
        bytes = 0;
        for (const std::string& name : names) {
            bytes += files.readFile(name).value_or("").size();
        }
        const auto c = std::chrono::steady_clock::now();
        parsed.push_back(std::chrono::duration<double, std::milli>(b - a).count());
        read.push_back(std::chrono::duration<double, std::milli>(c - b).count());
    }
    if (StageManager::getInstance()->getStageList().size() != 61 || bytes == 0) {
        std::fprintf(stderr, "game_probe: the content did not load\n");
        return 1;
    }
    engine::KeyValueStore::closeShared();
    std::printf("parse_ms %.4f\nread_ms %.4f\nbytes %zu\n", median(parsed), median(read), bytes);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "startup" && argc == 3) {
        return startup(argv[2]);
    }
    if (mode == "idle" && argc == 4) {
        return idle(argv[2], std::atof(argv[3]));
    }
    if (mode == "content" && argc == 4) {
        return content(argv[2], std::max(1, std::atoi(argv[3])));
    }
    std::fprintf(stderr, "usage: game_probe startup DIR | idle DIR SECONDS | content DIR RUNS\n");
    return 2;
}
