#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "home/DialogRoomLayer.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"

namespace {

namespace fs = std::filesystem;

const char* const kRoles[] = {"map/spine/role/leading_lady/leading_lady", "map/spine/role/leading_lady/leading_lady_back",
                              "map/spine/role/male_master/male_master", "map/spine/role/male_master/male_master_back"};
const char* const kCars[] = {"black_car_front", "black_car_back", "bus_front", "bus_back", "ice_car_front",
                             "ice_car_back", "red_car_front", "red_car_back", "yellow_car_front", "yellow_car_back"};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A skeleton file knowing these animations, each a second long.
std::string skeleton_json(const std::vector<std::string>& acts) {
    std::string json = R"({"bones": [{"name": "root"}], "animations": {)";
    for (size_t i = 0; i < acts.size(); ++i) {
        json += (i ? "," : "") + ("\"" + acts[i] + "\"") + R"(: {"bones": {"root": {"rotate": [{"time": 0}, {"time": 1}]}}})";
    }
    return json + "}}";
}

// What a device has of the map's life beside the shipped tables: the role
// and car skeletons (in `content`, searched first) and the sprite frames
// of the decoration and smog lists.
void add_map_life(const fs::path& content) {
    const std::string data = std::string(FW_SOURCE_DIR) + "/tests/data/";
    const std::string atlas = read_file(data + "spine/spine_test.atlas");
    const std::string picture = read_file(data + "spine/spine_test.png");
    auto skeleton = [&](const std::string& path, const std::vector<std::string>& acts) {
        write_file(content / (path + ".skel"), skeleton_json(acts));
        write_file(content / (path + ".atlas"), atlas);
        write_file(content / (path + ".png"), picture);
        write_file(content / (path.substr(0, path.rfind('/') + 1) + "spine_test.png"), picture);
    };
    for (const char* role : kRoles) skeleton(role, {"act_idle01", "act_walk_45"});
    for (const char* car : kCars) skeleton(std::string("spine/car/") + car + "/" + car, {"drive"});
}

void add_map_frames() {
    StoryManager* m = StoryManager::getInstance();
    std::set<std::string> names;
    for (const auto* list : {&m->lawn_sprites, &m->tree1_sprites, &m->tree2_sprites}) {
        for (const struct_map_sprite& s : *list) names.insert(s.path);
    }
    for (const auto& list : m->smog_sprites) {
        for (const struct_map_sprite& s : list) names.insert(s.path);
    }
    plat::Texture2D* texture =
        plat::TextureCache::getInstance()->addImage(std::string(FW_SOURCE_DIR) + "/tests/data/platform/rgba_4x2.png");
    for (const std::string& name : names) {
        plat::SpriteFrameCache::getInstance()->addSpriteFrame(
            plat::SpriteFrame::createWithTexture(texture, plat::Rect(0, 0, 4, 2)), name);
    }
}

// The shipped content with a player who has built the main house and
// visited the living room, in a writable directory of its own, and a
// running scene whose layer stands where the map scene's does.
class HomeSetting {
public:
    // With `life`, the role and car skeletons and the map's sprite frames too.
    explicit HomeSetting(bool life = false) {
        plat::setLogQuiet(true);
        auto* fu = plat::FileUtils::getInstance();
        saved_paths_ = fu->getSearchPaths();
        saved_writable_ = fu->getWritablePath();
        static int settings = 0;
        dir_ = fs::temp_directory_path() /
               ("bench_home_" + std::to_string(::getpid()) + "_" + std::to_string(++settings));
        fs::create_directories(dir_);
        fu->setWritablePath(dir_.string() + "/");
        if (life) {
            add_map_life(dir_ / "content");
            fu->setSearchPaths({(dir_ / "content").string() + "/", std::string(FW_SOURCE_DIR) + "/Resources/"});
        } else {
            fu->setSearchPaths({std::string(FW_SOURCE_DIR) + "/Resources/"});
        }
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
        if (life) add_map_frames();

        plat::Scene* scene = plat::Scene::create();
        layer = plat::Layer::create();
        layer->setName(DialogRoomLayer::kMapSceneLayerName);
        scene->addChild(layer);
        d->runWithScene(scene);
        d->mainLoop(1.0f / 60);
    }
    ~HomeSetting() {
        plat::Director::getInstance()->reset();
        plat::SpriteFrameCache::getInstance()->removeSpriteFrames();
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

bool building(const DialogRoomLayer& room) {
    bool smog = !room.tree_smog_queue.empty();
    for (const auto& zone : room.zone_smog_queues) smog = smog || !zone.empty();
    return smog || !room.lawn_queue.empty() || !room.tree1_queue.empty() || !room.tree2_queue.empty() ||
           !room.part_build_queue.empty();
}

// Opens the area and builds it to its end (one frame later: the price
// buttons and the story event poll), then takes it away untimed.
void open_and_build(benchmark::State& state, const std::string& area_id, bool life = false) {
    HomeSetting setting(life);
    plat::Director* d = plat::Director::getInstance();
    for (auto _ : state) {
        DialogRoomLayer* room = setting.open(area_id);
        d->mainLoop(0.02f);
        // The decoration and smog come in 0.01 s steps.
        for (int i = 0; life && i < 100 && building(*room); ++i) d->mainLoop(0.01f);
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

// The map with its roles, first car, decoration and smog, built to its end
// (the decoration over its 0.01 s steps).
void BM_HomeMapLifeOpen(benchmark::State& state) { open_and_build(state, "map", true); }
BENCHMARK(BM_HomeMapLifeOpen)->Unit(benchmark::kMillisecond);

// One frame of the built map with its timers running: the story event
// poll, the bobbing price buttons and room marker; with `life` (argument
// 1) also the decoration, the smog, the walking role with its speech and
// the cars, started ten seconds before the timing so a role is out.
void BM_HomeFrame(benchmark::State& state) {
    const bool life = state.range(0) != 0;
    HomeSetting setting(life);
    plat::Director* d = plat::Director::getInstance();
    DialogRoomLayer* room = setting.open("map");
    for (int i = 0; i < (life ? 600 : 30); ++i) d->mainLoop(1.0f / 60);
    if (!room->isRunning() || room->part_click_nodes.empty()) state.SkipWithError("the map did not open");
    plat::Node* cars = PUI::of_find_by_name(room, "node_car");
    plat::Node* lawn = PUI::of_find_by_name(room, "node_lawn");
    if (life && (room->walk_route_node.empty() || !cars || cars->getChildrenCount() == 0 || !lawn ||
                 lawn->getChildrenCount() == 0)) {
        state.SkipWithError("the map's life did not start");
    }
    for (auto _ : state) d->mainLoop(1.0f / 60);
    state.counters["actions"] = static_cast<double>(d->getActionManager()->getNumberOfRunningActions());
}
BENCHMARK(BM_HomeFrame)->ArgName("life")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
