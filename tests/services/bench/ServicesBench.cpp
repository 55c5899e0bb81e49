// What the services cost on the main thread: a progress write with its flush (the game flushes
// after every stage state), storing a downloaded stage, opening a full store at start-up, and
// one loopback HTTP request from get() to its completion.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "LoopbackHttpServer.h"
#include "engine/HttpClient.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

namespace {

namespace fs = std::filesystem;

// A store in a fresh directory under the system temp dir (or $TM_BENCH_DIR: put it on the disk
// you care about), removed afterwards.
struct BenchStore {
    // Stays an empty path when no directory could be made, and remove_all does nothing with an
    // empty path.
    fs::path dir;
    std::unique_ptr<engine::KeyValueStore> store;

    BenchStore()
    {
        // An unset and an empty TM_BENCH_DIR are treated alike: both fall back to the system temp
        // dir.
        const char* base = std::getenv("TM_BENCH_DIR");
        std::string pattern = ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "tm-bench-XXXXXX";
        // mkdtemp replaces the X's inside pattern itself, so pattern names the real directory only
        // after the call has succeeded.
        dir = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path{};
        store = engine::KeyValueStore::open((dir / "store.sqlite").string());
    }
    ~BenchStore()
    {
        // Members are destroyed after this body has run, so without the explicit reset the store
        // would still be open while its directory is deleted.
        store.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_StageStateWriteAndFlush(benchmark::State& state)
{
    BenchStore s;
    int i = 0;
    for (auto _ : state) {
        // The modulo cycles through 61 keys, StageState0 to StageState60; the write with i = 61 is
        // back at StageState0. After the first round each write replaces an existing key.
        s.store->setInt("StageState" + std::to_string(i++ % 61), 2);
        s.store->flush();
    }
}
BENCHMARK(BM_StageStateWriteAndFlush)->Unit(benchmark::kMillisecond);

void BM_WriteWithoutFlush(benchmark::State& state)
{
    BenchStore s;
    int i = 0;
    for (auto _ : state) {
        // The value changes on every pass, and the store is closed only after the timed loop, so
        // that cost is not counted.
        s.store->setInt("HintCount", i++);
    }
}
BENCHMARK(BM_WriteWithoutFlush)->Unit(benchmark::kMicrosecond);

void BM_StoreDownloadedStage(benchmark::State& state)
{
    BenchStore s;
    // The argument is the value's length in bytes: 20 << 10 gives 20480 and 1 << 20 gives 1048576.
    // Building it before the loop keeps the allocation out of the timing.
    const std::string stage(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        s.store->setString("Stage3Json", stage);
        s.store->flush();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreDownloadedStage)->Arg(20 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_OpenFullStore(benchmark::State& state)
{
    BenchStore s;
    // Fills 61 stages of 20480 bytes, 1249280 bytes of stage text in all, and one state for each.
    for (int i = 0; i <= 60; ++i) {
        s.store->setString("Stage" + std::to_string(i) + "Json", std::string(20 << 10, 'x'));
        s.store->setInt("StageState" + std::to_string(i), 2);
    }
    s.store->flush();
    // Copied while the store still exists, because the pointer is null after the reset below.
    const std::string path = s.store->path();
    s.store.reset();
    for (auto _ : state) {
        // The local store is destroyed at the end of each pass, so the measured time covers
        // closing as well as opening and one read.
        auto store = engine::KeyValueStore::open(path);
        benchmark::DoNotOptimize(store->getInt("StageState60", 0));
    }
}
BENCHMARK(BM_OpenFullStore)->Unit(benchmark::kMillisecond);

void BM_LoopbackGet(benchmark::State& state)
{
    testsupport::LoopbackHttpServer server;
    server.route("/app_master/bench.json",
                 testsupport::LoopbackHttpServer::Route::answer(200, std::string(static_cast<size_t>(state.range(0)), 'x')));
    const std::string url = server.url("/app_master/bench.json");
    for (auto _ : state) {
        bool done = false;
        // The callback writes to a local of this iteration by reference, so the iteration must not
        // end before it has run; the loop below sees to that.
        engine::HttpClient::getInstance().get(url, [&done](const engine::HttpResponse& r) {
            done = true;
            benchmark::DoNotOptimize(r.body.size());
        });
        while (!done) {
            engine::MainThreadQueue::shared().drain();
            // Checked again after draining, so a request that has just completed does not pay for
            // one more sleep. The sleep still bounds the precision: a completion may be noticed 50
            // microseconds late or more.
            if (!done) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        }
    }
    // Comes before the end of the function, where the server is destroyed, so the client stops
    // first.
    engine::HttpClient::getInstance().shutdown();
}
BENCHMARK(BM_LoopbackGet)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    engine::setLogToStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
