#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchAssets.h"
#include "BenchClock.h"
#include "engine/LayoutLoader.h"
#include "engine/Ref.h"

namespace {

// Every layout we ship, by the name the game asks for.
std::vector<std::string> shippedLayouts() {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(FW_SOURCE_DIR) / "Resources";
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root / "csb", ec)) {
        if (e.path().extension() != ".json") continue;
        std::string name = fs::relative(e.path(), root).string();
        out.push_back(name.substr(0, name.size() - 5) + ".csb");
    }
    std::sort(out.begin(), out.end());
    return out;
}

// One layout's tree and timeline.
__attribute__((noinline)) void makeOne(const std::string& name) {
    benchmark::DoNotOptimize(plat::LayoutLoader::createNode(name));
    benchmark::DoNotOptimize(plat::LayoutLoader::createTimeline(name));
}

// Every layout's tree and timeline, made once each.
__attribute__((noinline)) void makeAll(const std::vector<std::string>& layouts) {
    for (const std::string& name : layouts) makeOne(name);
}

// The two passes apart, for a profiler (--toggle-collect=*makeFromCache*).
__attribute__((noinline, noipa)) void makeFromFiles(const std::vector<std::string>& layouts) { makeAll(layouts); }
__attribute__((noinline, noipa)) void makeFromCache(const std::vector<std::string>& layouts) { makeAll(layouts); }

// What reading the clock twice costs by itself: the least of many tries.
double clockCost() {
    double least = 1;
    for (int i = 0; i < 2000; ++i) {
        const double t0 = thread_seconds();
        least = std::min(least, thread_seconds() - t0);
    }
    return least;
}

// Each shipped layout's tree and timeline made from its file and at once
// again from what that load kept: the ratio of the two times over all of
// them (CPU time of this thread, the clock's own cost taken out of each).
// Also the ratio of two whole passes, all from their files and then all from
// the cache, where the second finds less of its data in the CPU's caches.
void BM_LayoutCache(benchmark::State& state) {
    BenchAssets assets("bench_layout");
    const std::vector<std::string> layouts = shippedLayouts();
    const double clock = clockCost();
    double first = 0, again = 0, first_pass = 0, cached_pass = 0;
    for (auto _ : state) {
        plat::LayoutLoader::purgeCache();
        for (const std::string& name : layouts) {
            const double t0 = thread_seconds();
            makeOne(name);
            const double t1 = thread_seconds();
            makeOne(name);
            const double t2 = thread_seconds();
            first += std::max(0.0, t1 - t0 - clock);
            again += std::max(0.0, t2 - t1 - clock);
        }
        plat::LayoutLoader::purgeCache();
        const double t0 = thread_seconds();
        makeFromFiles(layouts);
        const double t1 = thread_seconds();
        makeFromCache(layouts);
        const double t2 = thread_seconds();
        first_pass += t1 - t0;
        cached_pass += t2 - t1;
        state.PauseTiming();
        plat::AutoreleasePool::getInstance()->clear();
        state.ResumeTiming();
    }
    plat::LayoutLoader::purgeCache();
    const double n = static_cast<double>(state.iterations());
    state.counters["layouts"] = static_cast<double>(layouts.size());
    state.counters["clock_us"] = clock * 1e6;
    state.counters["first_ms"] = first * 1000 / n;
    state.counters["cached_ms"] = again * 1000 / n;
    state.counters["cache_speedup"] = again > 0 ? first / again : 0;
    state.counters["whole_pass_speedup"] = cached_pass > 0 ? first_pass / cached_pass : 0;
}
BENCHMARK(BM_LayoutCache)->Unit(benchmark::kMillisecond);

}  // namespace
