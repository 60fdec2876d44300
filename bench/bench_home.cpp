#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "home/DialogRoomLayer.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"

namespace {

namespace fs = std::filesystem;

// The shipped content with a player who has built the main house and
// visited the living room, in a writable directory of its own, and a
// running scene whose layer stands where the map scene's does.
class HomeSetting {
public:
    HomeSetting() {
        plat::setLogQuiet(true);
        auto* fu = plat::FileUtils::getInstance();
        saved_paths_ = fu->getSearchPaths();
        saved_writable_ = fu->getWritablePath();
        static int settings = 0;
        dir_ = fs::temp_directory_path() /
               ("bench_home_" + std::to_string(::getpid()) + "_" + std::to_string(++settings));
        fs::create_directories(dir_);
        fu->setWritablePath(dir_.string() + "/");
        fu->setSearchPaths({std::string(FW_SOURCE_DIR) + "/Resources/"});
        auto* d = plat::Director::getInstance();
        if (!d->getOpenGLView()) d->setOpenGLView(plat::GLView::create("bench"));
        d->getOpenGLView()->setDesignResolutionSize(1920, 1080);
        g->visible_size = plat::Size(1920, 1080);
        g->dialog_scale = 1;

        StoryManager* m = StoryManager::getInstance();
        *m = StoryManager();
        m->of_load_part_config1();
        m->of_load_part_config2();
        for (AreaConfig& area : m->area_list) {
            if (area.area_id != "map" && area.area_id != "living_room") continue;
            area.is_first = area.is_unlock_room = true;
            for (PartConfig& part : area.parts) {
                if (part.part_area_id != "map_mainhouse") continue;
                part.part_is_buyed = true;
                part.part_skin_index = 1;
                ++area.area_part_count;
            }
        }
        m->story_event_queue.clear();
        g->magic->money3 = 0;

        plat::Scene* scene = plat::Scene::create();
        layer = plat::Layer::create();
        layer->setName(DialogRoomLayer::kMapSceneLayerName);
        scene->addChild(layer);
        d->runWithScene(scene);
        d->mainLoop(1.0f / 60);
    }
    ~HomeSetting() {
        plat::Director::getInstance()->reset();
        auto* fu = plat::FileUtils::getInstance();
        fu->flushSaves();  // nothing of this run lands in the next one's folder
        fu->setSearchPaths(saved_paths_);
        fu->setWritablePath(saved_writable_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A home view of the area, added as the map scene adds it.
    DialogRoomLayer* open(const std::string& area_id) const {
        StoryManager::getInstance()->area_id = area_id;
        DialogRoomLayer* room = DialogRoomLayer::create();
        room->parent = layer;
        layer->addChild(room, 0);
        room->of_load_area(area_id);
        return room;
    }

    plat::Layer* layer = nullptr;

private:
    fs::path dir_;
    std::vector<std::string> saved_paths_;
    std::string saved_writable_;
};

// Opens the area and builds it to its end (one frame later: the price
// buttons and the story event poll), then takes it away untimed.
void open_and_build(benchmark::State& state, const std::string& area_id) {
    HomeSetting setting;
    plat::Director* d = plat::Director::getInstance();
    for (auto _ : state) {
        DialogRoomLayer* room = setting.open(area_id);
        d->mainLoop(0.02f);
        benchmark::DoNotOptimize(room->part_click_nodes.data());
        state.PauseTiming();
        room->removeFromParentAndCleanup(true);
        d->mainLoop(0);
        state.ResumeTiming();
    }
}

// Opening the living room: its layout, its parts in their skins, its click
// areas and price buttons.
void BM_HomeRoomOpen(benchmark::State& state) { open_and_build(state, "living_room"); }
BENCHMARK(BM_HomeRoomOpen)->Unit(benchmark::kMillisecond);

// The outdoor map, likewise.
void BM_HomeMapOpen(benchmark::State& state) { open_and_build(state, "map"); }
BENCHMARK(BM_HomeMapOpen)->Unit(benchmark::kMillisecond);

// One frame of the built map with its timers running: the story event
// poll, the bobbing price buttons and room marker.
void BM_HomeFrame(benchmark::State& state) {
    HomeSetting setting;
    plat::Director* d = plat::Director::getInstance();
    DialogRoomLayer* room = setting.open("map");
    for (int i = 0; i < 30; ++i) d->mainLoop(1.0f / 60);
    if (!room->isRunning() || room->part_click_nodes.empty()) state.SkipWithError("the map did not open");
    for (auto _ : state) d->mainLoop(1.0f / 60);
    state.counters["actions"] = static_cast<double>(d->getActionManager()->getNumberOfRunningActions());
}
BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
