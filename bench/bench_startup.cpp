#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchAssets.h"
#include "manager/BabyDressup.h"
#include "manager/BabyTask.h"
#include "manager/ForestParkManager.h"
#include "manager/GoldenTicketManager.h"
#include "manager/ReduzAchievement.h"
#include "manager/ReduzBigSpin.h"
#include "manager/ReduzBuildingLittle.h"
#include "manager/ReduzCompetition.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzMainLevelRush.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzPhotoCollect.h"
#include "manager/ReduzTask.h"
#include "manager/ReduzTreasure.h"
#include "manager/ReduzValentine.h"
#include "manager/ReduzZarvoTrack.h"
#include "manager/UserRaceInfo.h"

namespace {

// A fresh manager standing in for the process-wide one, freed with its
// sub-managers.
void free_manager(ReduzManager* m) {
    delete m->magic;
    delete m->task;
    delete m->achievement;
    delete m->building_little;
    delete m->treasure;
    delete m->photo_collect;
    delete m->tracker;
    delete m->competition;
    delete m->valentine;
    delete m->level_rush;
    delete m->big_spin;
    delete m->baby_dressup;
    delete m->baby_task;
    for (UserRaceInfo* r : {m->race_week_rank, m->race_cup_rank, m->race_continue_pass, m->race_pass15,
                            m->race_same_light, m->race_through_ice_river}) {
        delete r;
    }
    delete m->golden_ticket;
    delete m->forest_park;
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
    for (auto _ : state) start_once();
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
