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

// Every layout's tree and timeline, made once each.
__attribute__((noinline)) void makeAll(const std::vector<std::string>& layouts) {
    for (const std::string& name : layouts) {
        benchmark::DoNotOptimize(plat::LayoutLoader::createNode(name));
        benchmark::DoNotOptimize(plat::LayoutLoader::createTimeline(name));
    }
}

// The two passes apart, for a profiler (--toggle-collect=*makeFromCache*).
__attribute__((noinline, noipa)) void makeFromFiles(const std::vector<std::string>& layouts) { makeAll(layouts); }
__attribute__((noinline, noipa)) void makeFromCache(const std::vector<std::string>& layouts) { makeAll(layouts); }

// Each shipped layout's tree and timeline made from its file, then all of
// them again from what the first pass kept: the ratio of the two passes' times
// (CPU time of this thread, each pass timed whole).
void BM_LayoutCache(benchmark::State& state) {
    BenchAssets assets("bench_layout");
    const std::vector<std::string> layouts = shippedLayouts();
    double first = 0, again = 0;
    for (auto _ : state) {
        plat::LayoutLoader::purgeCache();
        const double t0 = thread_seconds();
        makeFromFiles(layouts);
        const double t1 = thread_seconds();
        makeFromCache(layouts);
        const double t2 = thread_seconds();
        first += t1 - t0;
        again += t2 - t1;
        state.PauseTiming();
        plat::AutoreleasePool::getInstance()->clear();
        state.ResumeTiming();
    }
    plat::LayoutLoader::purgeCache();
    state.counters["layouts"] = static_cast<double>(layouts.size());
    state.counters["first_ms"] = first * 1000 / static_cast<double>(state.iterations());
    state.counters["cached_ms"] = again * 1000 / static_cast<double>(state.iterations());
    state.counters["cache_speedup"] = again > 0 ? first / again : 0;
}
BENCHMARK(BM_LayoutCache)->Unit(benchmark::kMillisecond);

}  // namespace
