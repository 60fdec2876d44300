#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "../tests/support/NoDisk.h"
#include "BenchAssets.h"
#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "manager/ReduzManager.h"
#include "race/UserRaceInfo.h"

namespace {

constexpr int64_t kEntered = 1710239400;  // 2024-03-12 10:30 UTC
constexpr int64_t kWeek = 7 * 86400;
const char* const kTypes[] = {"race_type_week_rank", "race_type_cup_rank", "race_type_through_ice_river"};

// The disk of the saves is NoDisk while it lives: the writes stay off the
// frame in the game too, and thousands of synced files would only slow the
// run down.
struct DisklessSaves {
    DisklessSaves() {
        plat::FileUtils::getInstance()->flushSaves();
        plat::FileUtils::getInstance()->setSaveDisk(&disk);
    }
    ~DisklessSaves() {
        plat::FileUtils::getInstance()->flushSaves();
        plat::FileUtils::getInstance()->setSaveDisk(nullptr);
    }
    testsupport::NoDisk disk;
};

// A race entered a week ago whose opponents have not moved since, with its
// period still running.
UserRaceInfo entered_a_week_ago(const char* type) {
    plat::Clock::set(kEntered);
    std::srand(1);
    UserRaceInfo race(type);
    race.race_time_begin = kEntered;
    race.race_time_end = kEntered + 2 * kWeek;
    race.race_entry_state = 1;
    race.of_init_user_list();
    plat::Clock::set(kEntered + kWeek);
    return race;
}

// The opponents' catch-up when a race dialog opens after a week away.
void BM_RaceCatchUpAfterAWeek(benchmark::State& state) {
    BenchAssets assets("bench_race_catch_up");
    const UserRaceInfo before = entered_a_week_ago(kTypes[state.range(0)]);
    DisklessSaves saves;
    for (auto _ : state) {
        state.PauseTiming();
        plat::FileUtils::getInstance()->flushSaves();
        UserRaceInfo race = before;
        state.ResumeTiming();
        race.of_auto_cal_user_score();
        benchmark::DoNotOptimize(race.list_user.data());
    }
    state.SetLabel(std::to_string(before.list_user.size()) + " players");
    plat::Clock::useSystem();
}
BENCHMARK(BM_RaceCatchUpAfterAWeek)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The start after a week away: the save read, the catch-up and its save.
void BM_RaceLoadAfterAWeek(benchmark::State& state) {
    BenchAssets assets("bench_race_load");
    const UserRaceInfo before = entered_a_week_ago(kTypes[state.range(0)]);
    PF::save_string(before.of_save_file_name(), before.of_get_save_text());
    DisklessSaves saves;  // the week-old file stays as it is
    for (auto _ : state) {
        state.PauseTiming();
        plat::FileUtils::getInstance()->flushSaves();
        UserRaceInfo race(before.race_type);
        state.ResumeTiming();
        race.of_load_race_info();
        benchmark::DoNotOptimize(race.list_user.data());
    }
    state.SetLabel(std::to_string(before.list_user.size()) + " players");
    plat::Clock::useSystem();
}
BENCHMARK(BM_RaceLoadAfterAWeek)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
