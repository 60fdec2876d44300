/*
 * Times the opening of the baby dress-up dialog with a skeleton assembled in memory from JSON
 * text. The skeleton takes the place of the global one for the whole run, and one scene hosts a
 * new dialog in each iteration. Closing happens with the timer paused, so the figure covers
 * creation and attachment alone. The global skeleton pointer is put back at the end.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "BenchAssets.h"
#include "baby/DialogBabyDressup.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "manager/BackpackManager.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonData.h"
#include "story/StoryManager.h"

namespace {

// A baby skeleton with the slots the shipped clothes name (no pictures ship).
plat::spine::SkeletonData* baby_skeleton() {
    std::string slots, attachments;
    for (const char* slot : {"baby_head_dirty", "cap", "hair_front", "hair_back", "shirt", "romper", "shorts",
                             "glasses", "shoe_left", "shoe_right"}) {
        // The comma operator puts both appends under the one condition, so the two lists get their
        // separators together and none before the first slot.
        if (!slots.empty()) slots += ",", attachments += ",";
        slots += std::string(R"({"name": ")") + slot + R"(", "bone": "root", "attachment": ")" + slot + "\"}";
        attachments += std::string("\"") + slot + R"(": {")" + slot + R"(": {"width": 2, "height": 2}})";
    }
    const std::string json = R"({"bones": [{"name": "root"}], "slots": [)" + slots +
                             R"(], "skins": [{"name": "default", "attachments": {)" + attachments +
                             R"(}}], "animations": {"idle_normal": {"bones": {"root": {"rotate": [{"time": 0}, {"time": 1}]}}}}})";
    plat::spine::SkeletonData* data = plat::spine::SkeletonData::createFromJson(json, nullptr, "bench baby");
    // This reference keeps the skeleton alive over the frames of the run; the release after the
    // loop pairs with it.
    if (data) data->retain();
    return data;
}

// The dress-up opened on the sample wardrobe: its layout, the baby dressed
// in the saved outfit, the task icons and the first tab's list of clothes.
void BM_DressupOpen(benchmark::State& state) {
    BenchAssets assets("bench_baby");
    g->of_init_app_data();
    g->of_init_model("001");
    g->of_language_init_ui();
    plat::spine::SkeletonData* kept = g->baby_skeleton;
    g->baby_skeleton = baby_skeleton();
    plat::Scene* scene = plat::Scene::create();
    plat::Director::getInstance()->runWithScene(scene);
    for (auto _ : state) {
        DialogBabyDressup* dialog = DialogBabyDressup::create();
        scene->addChild(dialog, 999);
        benchmark::DoNotOptimize(dialog->clothes_scroll_view);
        state.PauseTiming();
        dialog->on_close();
        // One frame runs off the clock after each close, so its work does not count towards the
        // next opening.
        plat::Director::getInstance()->mainLoop(1.0f / 60);
        state.ResumeTiming();
    }
    // The reset comes before the release, while the skeleton the dialogs were opened with still
    // exists.
    plat::Director::getInstance()->reset();
    if (g->baby_skeleton) g->baby_skeleton->release();
    g->baby_skeleton = kept;
    *StoryManager::getInstance() = StoryManager();
    BackpackManager::getInstance()->backpack_configs.clear();
}
BENCHMARK(BM_DressupOpen)->Unit(benchmark::kMillisecond);

}  // namespace
