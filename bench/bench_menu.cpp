/*
 * Times one LayerMenu object running its loading steps to the end, again on each iteration, after
 * emptying the singletons that the load fills while the timer is paused.
 */
#include <benchmark/benchmark.h>

#include "BenchAssets.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "manager/BackpackManager.h"
#include "manager/ReduzManager.h"
#include "menu/LayerMenu.h"
#include "story/StoryManager.h"

namespace {

// The first scene's staged loading: every step back to back, without the
// 0.01 s waits between them, from the preload list to the last skeleton.
void BM_MenuStagedLoading(benchmark::State& state) {
    BenchAssets assets("bench_menu");
    LayerMenu* menu = LayerMenu::create();
    // Held by hand, since the menu is not added to a scene here; the release() after the loop
    // balances it.
    menu->retain();
    for (auto _ : state) {
        state.PauseTiming();
        *StoryManager::getInstance() = StoryManager();
        BackpackManager::getInstance()->backpack_configs.clear();
        plat::SpriteFrameCache::getInstance()->removeSpriteFrames();
        plat::AudioEngine::getInstance()->reset();
        // The menu is reused, so its own progress is rewound along with the singletons.
        menu->config_step = 0;
        menu->spine_step = 0;
        state.ResumeTiming();

        menu->of_init_buf_list();
        // The last call, which returns false, is timed but not counted: three true returns give 3
        // for four calls.
        int steps = 0;
        while (menu->of_load_step()) ++steps;
        benchmark::DoNotOptimize(steps);
        benchmark::DoNotOptimize(StoryManager::getInstance()->area_list.data());
    }
    menu->release();
    plat::Director::getInstance()->reset();
    *StoryManager::getInstance() = StoryManager();
    BackpackManager::getInstance()->backpack_configs.clear();
}
BENCHMARK(BM_MenuStagedLoading)->Unit(benchmark::kMillisecond);

}  // namespace
