// The services as the game meets them: inside the engine's frames, in the harness's writable
// directory.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "engine/HttpClient.h"
#include "engine/KeyValueStore.h"
#include "engine/testing/Harness.h"

namespace {

using namespace std::chrono_literals;

TEST(HarnessServices, HttpCompletionRunsInsideAFrame)
{
    testsupport::LoopbackHttpServer server;
    server.route("/app_master/talk.json", testsupport::LoopbackHttpServer::Route::answer(200, "{\"StageList\":\"[]\"}"));
    engine::testing::Harness harness;
    const auto mainThread = std::this_thread::get_id();
    // A counter rather than a flag, so a completion that ran twice would show.
    int calls = 0;
    std::uint64_t frame = 0;
    bool onMain = false;
    engine::HttpClient::getInstance().get(server.url("/app_master/talk.json"), [&](const engine::HttpResponse& r) {
        ++calls;
        frame = harness.frame();
        onMain = std::this_thread::get_id() == mainThread;
        EXPECT_TRUE(r.succeeded);
        EXPECT_EQ(r.body, "{\"StageList\":\"[]\"}");
    });
    EXPECT_EQ(calls, 0) << "never inside get()";
    // Up to 1000 steps with 2 ms pauses give the transfer at least two seconds of real time;
    // frames alone could run out before the answer arrives.
    for (int i = 0; i < 1000 && calls == 0; ++i) {
        harness.stepFrames();
        std::this_thread::sleep_for(2ms);
    }
    // Ten further frames give a second completion the chance to appear before the exact count is
    // checked.
    harness.stepFrames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_GT(frame, 0u);
    EXPECT_TRUE(onMain);
    engine::HttpClient::getInstance().shutdown();
}

TEST(HarnessServices, SharedStoreLivesInTheWritableDirectory)
{
    engine::testing::HarnessOptions options;
    // The file is reopened after the harness is gone, so the directory has to outlive it and the
    // test removes it at the end.
    options.keepWritableDirectory = true;
    std::string path;
    {
        engine::testing::Harness harness(options);
        engine::KeyValueStore& store = engine::KeyValueStore::shared();
        path = store.path();
        // rfind with position 0 matches only at the start, so this asks whether the path begins
        // with the writable directory.
        EXPECT_EQ(path.rfind(harness.writablePath(), 0), 0u) << path;
        store.setInt("StageState1", 2);
        store.setBool("SoundEnable", false);
        store.flush();
    }
    // The harness closed the shared store; the values are in its file.
    auto reopened = engine::KeyValueStore::open(path);
    EXPECT_EQ(reopened->getInt("StageState1", 0), 2);
    // The default is the opposite of the stored value, so a lost value cannot pass.
    EXPECT_FALSE(reopened->getBool("SoundEnable", true));
    // Closes the store before its directory is deleted.
    reopened.reset();
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(path).parent_path(), ec);
}

} // namespace
