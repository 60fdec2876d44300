#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "BenchAssets.h"
#include "Player.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "host/DesktopHost.h"
#include "host/DesktopRunner.h"
#include "host/HostBridge.h"
#include "manager/BackpackManager.h"
#include "story/StoryManager.h"

namespace {

// The desktop player through the whole of pack "001" from an empty data
// folder, as the program plays it: the first scene, the opening story, then
// 30 level attempts with the map scene between them, by hint moves at 1/60 s
// a frame with the real scenes. Counts full level attempts per second of
// wall time on this one thread.
void BM_PlayerThroughThePack(benchmark::State& state) {
    BenchAssets assets("bench_player");
    plat::host::DesktopHost host;
    plat::host::HostBridge::setHost(&host);
    FILE* quiet = std::fopen("/dev/null", "w");
    double wall = 0;
    double frames = 0;
    int64_t attempts = 0;
    int64_t won = 0;
    for (auto _ : state) {
        state.PauseTiming();
        assets.clear();
        plat::Clock::set(1710244800);  // 2024-03-12 12:00 UTC
        plat::Director::getInstance()->reset();
        *StoryManager::getInstance() = StoryManager();
        BackpackManager::getInstance()->backpack_configs.clear();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        plat::host::DesktopRunner runner;
        if (!runner.launch(&application_entry_hook)) {
            state.SkipWithError("the game does not launch");
            break;
        }
        std::srand(1);
        Player::Options options;
        options.levels = 30;
        Player player(quiet, options);
        plat::host::DesktopRunner::RunOptions run;
        run.frames = 60ull * 60 * 60 * 2;
        frames += static_cast<double>(run_player(player, run));
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        attempts += player.levels_played();
        won += player.levels_won();
        if (!player.done()) state.SkipWithError(("the player stopped: " + player.stuck()).c_str());
    }
    plat::Director::getInstance()->reset();
    plat::host::HostBridge::setHost(nullptr);
    plat::Clock::useSystem();
    std::fclose(quiet);
    state.counters["attempts_per_s"] = wall > 0 ? static_cast<double>(attempts) / wall : 0;
    state.counters["frames_per_s"] = wall > 0 ? frames / wall : 0;
    state.counters["attempts"] = benchmark::Counter(static_cast<double>(attempts), benchmark::Counter::kAvgIterations);
    state.counters["won"] = benchmark::Counter(static_cast<double>(won), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayerThroughThePack)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
