// How long start-up waits for the app master on a bad network, and what it does before the
// first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "App/AppDelegate.h"
#include "App/Settings.h"
#include "AppInfo/AppInfo.h"
#include "GameTestSupport.h"
#include "LoopbackHttpServer.h"
#include "UnacceptedPort.h"
#include "Manager/StageManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/testing/Harness.h"

namespace {

using namespace std::chrono_literals;
using engine::testing::Harness;

constexpr const char* kDocumentPath = "/app_master/zanmo.json";

sockaddr_in loopback()
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

std::string urlOf(const sockaddr_in& address)
{
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
}

// A host on 127.0.0.1 that answers every request with a 200 and a long announced body, then
// sends it one byte every half second: fast enough for any speed limit, never done. Serves one
// connection at a time until destroyed (at most a minute).
class DrippingHost {
public:
    DrippingHost()
    {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        socklen_t length = sizeof address_;
        if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&address_), sizeof address_) != 0 ||
            listen(listen_, 4) != 0 || getsockname(listen_, reinterpret_cast<sockaddr*>(&address_), &length) != 0) {
            return;
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~DrippingHost()
    {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (listen_ >= 0) {
            close(listen_);
        }
    }
    DrippingHost(const DrippingHost&) = delete;
    DrippingHost& operator=(const DrippingHost&) = delete;

    bool ready() const { return thread_.joinable(); }
    std::string url() const { return urlOf(address_); }
    int requests() const { return requests_; }

private:
    // Waits up to `ms` for `events` on `fd`; false when stopping or timed out.
    bool wait(int fd, short events, int ms)
    {
        pollfd ready{fd, events, 0};
        return !stop_ && poll(&ready, 1, ms) > 0;
    }

    void serve()
    {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!stop_ && std::chrono::steady_clock::now() < end) {
            if (!wait(listen_, POLLIN, 50)) {
                continue;
            }
            int fd = accept(listen_, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            std::string head;
            char buffer[1024];
            while (head.find("\r\n\r\n") == std::string::npos && wait(fd, POLLIN, 2000)) {
                ssize_t got = recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    break;
                }
                head.append(buffer, static_cast<std::size_t>(got));
            }
            ++requests_;
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n{";
            bool open = send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) > 0;
            while (open && !stop_ && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(500ms);
                open = send(fd, " ", 1, MSG_NOSIGNAL) > 0;
            }
            close(fd);
        }
    }

    int listen_ = -1;
    sockaddr_in address_ = loopback();
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

// One start of the game against `baseUrl` with the HTTP client's own settings.
class Start {
public:
    explicit Start(const std::string& baseUrl) : harness_(gametest::harnessOptions(gametest::fixtureRoot()))
    {
        gametest::resetGame();
        engine::KeyValueStore::closeShared();
        engine::FileUtils::getInstance().setWritablePath(dataDir_.str());
        Settings::getInstance()->setBaseUrlOverride(baseUrl);
        engine::HttpClient::getInstance().setSettings(engine::HttpSettings{});
    }
    ~Start() { gametest::resetGame(); }

    Harness& harness() { return harness_; }
    AppDelegate& delegate() { return delegate_; }

private:
    gametest::TempDir dataDir_;
    Harness harness_;
    AppDelegate delegate_;
};

double gameSeconds()
{
    return engine::Director::getInstance()->getTotalTime();
}

TEST(StartupWait, TheTitleFollowsWithinTheLimitWhateverTheHostDoes)
{
    // The longest the splash may wait for the app master, and what the fade to the title adds.
    const double limit = 3.0;
    const double fade = 0.5;

    testsupport::LoopbackHttpServer silentServer;
    testsupport::LoopbackHttpServer::Route silent;
    silent.neverAnswer = true;
    silentServer.route(kDocumentPath, silent);
    testsupport::UnacceptedPort unaccepting;
    ASSERT_TRUE(unaccepting.full()) << "could not make a loopback connect hang";
    DrippingHost dripping;
    ASSERT_TRUE(dripping.ready());

    struct Case {
        const char* name;
        std::string url;
        std::function<int()> requests; // how many requests the host saw (-1: it cannot tell)
    };
    const std::vector<Case> cases = {
        {"silent", silentServer.url("/"), [&] { return silentServer.requestCount(kDocumentPath); }},
        {"never accepting", unaccepting.url(), [] { return -1; }},
        {"dripping", dripping.url(), [&] { return dripping.requests(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int requestsBefore = c.requests();
        gametest::LogCapture log;
        Start start(c.url);
        ASSERT_TRUE(start.harness().start(start.delegate()));

        // While the request is out the game clock keeps to the wall clock, as the desktop
        // game's headless run does: the fixed clock then tells how long the splash waited.
        const auto wallStart = std::chrono::steady_clock::now();
        auto wall = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(); };
        while (AppInfo::getInstance()->isRequestPending() && wall() < 15.0) {
            while (gameSeconds() < wall()) {
                start.harness().stepFrames(1);
            }
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_FALSE(AppInfo::getInstance()->isRequestPending()) << "still waiting after 15 s";
        const double waited = gameSeconds();
        // Room for a loaded machine (a busy 2-core runner overshot 0.75 s); a wait that rode on
        // the host (5 s, 10 s, 15 s) still does not fit.
        EXPECT_LE(waited, limit + 1.5);
        EXPECT_TRUE(log.contains("request failed"));
        if (c.requests() >= 0) {
            EXPECT_EQ(c.requests(), requestsBefore + 1) << "the host never saw the request";
        }

        // From there the fixed clock alone: the packaged content and the title, after the fade.
        const std::uint64_t frames = start.harness().frame();
        ASSERT_TRUE(gametest::stepToTitle(start.harness(), 15));
        const double toTitle = static_cast<double>(start.harness().frame() - frames) *
                               static_cast<double>(Harness::kFrameSeconds);
        EXPECT_LE(toTitle, fade + 0.1);
        EXPECT_EQ(StageManager::getInstance()->getStageInfo(3).title, "事件3");
    }
}

TEST(StartupWait, ASettingsFileMayGiveTheBuildItsOwnLimit)
{
    gametest::TempDir resources;
    std::filesystem::copy(gametest::fixtureRoot(), resources.path(), std::filesystem::copy_options::recursive);
    {
        std::ofstream settings(resources.path() / "data" / "settings.json");
        settings << R"({"app_master_base_url": "http://127.0.0.1:9/", "request_timeout_ms": 1200})";
    }
    gametest::resetGame();
    engine::HttpClient::getInstance().setSettings(engine::HttpSettings{});
    {
        Harness harness(gametest::harnessOptions(resources.str()));
        AppDelegate delegate;
        ASSERT_TRUE(harness.start(delegate));
        EXPECT_EQ(engine::HttpClient::getInstance().settings().totalTimeoutMs, 1200);
        EXPECT_LE(engine::HttpClient::getInstance().settings().connectTimeoutMs, 1200);
    }
    gametest::resetGame();
    engine::HttpClient::getInstance().setSettings(engine::HttpSettings{});
}

// A node above every scene that notes when the first frame is drawn.
class FrameMark : public engine::Node {
public:
    static FrameMark* create(std::vector<std::string>& events)
    {
        auto* mark = new FrameMark(events);
        mark->autorelease();
        return mark;
    }
    void draw(engine::Renderer&, const engine::Transform&, uint8_t) override
    {
        if (!drawn_) {
            drawn_ = true;
            events_.push_back("first frame");
        }
    }

private:
    explicit FrameMark(std::vector<std::string>& events) : events_(events) {}
    std::vector<std::string>& events_;
    bool drawn_ = false;
};

TEST(StartupWait, TheFirstFrameIsDrawnBeforeTheSoundsLoad)
{
    // The fixture content has no sound folder, so every sound the game loads is logged as
    // missing: those lines mark when loading happens.
    testsupport::LoopbackHttpServer slowServer;
    testsupport::LoopbackHttpServer::Route slow = testsupport::LoopbackHttpServer::Route::answer(500);
    slow.delay = 300ms;
    slowServer.route(kDocumentPath, slow);
    struct Case {
        const char* name;
        std::string url;
        std::vector<std::string> order; // the events, in the order they must come
    };
    const std::vector<Case> cases = {
        // The refusal is waiting before the first frame: content and sounds still come after it.
        {"refused at once", gametest::closedPortUrl(), {"request failed", "first frame", "sounds"}},
        // The sounds load while the request is still out.
        {"slow host", slowServer.url("/"), {"first frame", "sounds", "request failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> events;
        Start start(c.url);
        engine::setLogSink([&events](engine::LogLevel, const std::string& line) {
            const std::string mark = line.rfind("audio:", 0) == 0               ? "sounds"
                                     : line.rfind("request failed", 0) == 0 ? "request failed"
                                                                             : "";
            if (!mark.empty() && std::find(events.begin(), events.end(), mark) == events.end()) {
                events.push_back(mark);
            }
        });
        engine::Director::getInstance()->setNotificationNode(FrameMark::create(events));
        ASSERT_TRUE(start.harness().start(start.delegate()));
        if (c.order.front() == "request failed") {
            // Let the refusal reach the main-thread queue before the first frame runs.
            std::this_thread::sleep_for(300ms);
        }
        const bool title = gametest::stepToTitle(start.harness(), 15);
        engine::setLogSink({});
        engine::Director::getInstance()->setNotificationNode(nullptr);
        ASSERT_TRUE(title);
        EXPECT_EQ(events, c.order);
    }
}

} // namespace
