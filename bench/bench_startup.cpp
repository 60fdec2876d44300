#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchAssets.h"
#include "manager/ReduzManager.h"

namespace {

// A fresh manager standing in for the process-wide one, freed with its
// sub-managers.
void free_manager(ReduzManager* m) {
    m->of_delete_sub_managers();
    delete m;
}

// The shipped assets, an empty writable directory, and the process-wide
// manager given back at the end.
class StartupSetting : public BenchAssets {
public:
    StartupSetting() : BenchAssets("bench_startup"), saved_manager_(g) {}
    ~StartupSetting() { g = pub_game = saved_manager_; }

private:
    ReduzManager* saved_manager_ = nullptr;
};

void start_once() {
    auto* m = new ReduzManager();
    g = pub_game = m;
    m->of_init_app_data();
    m->of_init_model("001");
    benchmark::DoNotOptimize(m->stage);
    free_manager(m);
}

// A later run: the saves of an earlier run are there to read.
void BM_StartupLaterRun(benchmark::State& state) {
    StartupSetting setting;
    start_once();
    for (auto _ : state) {
        state.PauseTiming();
        BenchAssets::settle();
        state.ResumeTiming();
        start_once();
    }
}
BENCHMARK(BM_StartupLaterRun)->Unit(benchmark::kMillisecond);

// The first run: every save is written fresh.
void BM_StartupFirstRun(benchmark::State& state) {
    StartupSetting setting;
    for (auto _ : state) {
        state.PauseTiming();
        setting.clear();
        state.ResumeTiming();
        start_once();
    }
}
BENCHMARK(BM_StartupFirstRun)->Unit(benchmark::kMillisecond);

}  // namespace
