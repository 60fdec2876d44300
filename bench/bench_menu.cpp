#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "manager/BackpackManager.h"
#include "manager/ReduzManager.h"
#include "menu/LayerMenu.h"
#include "story/StoryManager.h"

namespace {

namespace fs = std::filesystem;

// The shipped assets and an empty writable directory of its own.
class MenuSetting {
public:
    MenuSetting() {
        plat::setLogQuiet(true);
        auto* fu = plat::FileUtils::getInstance();
        saved_paths_ = fu->getSearchPaths();
        saved_writable_ = fu->getWritablePath();
        dir_ = fs::temp_directory_path() / ("bench_menu_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        fu->setWritablePath(dir_.string() + "/");
        fu->setSearchPaths({std::string(FW_SOURCE_DIR) + "/Resources/"});
        if (!plat::Director::getInstance()->getOpenGLView()) {
            plat::Director::getInstance()->setOpenGLView(plat::GLView::create("bench"));
        }
    }
    ~MenuSetting() {
        plat::Director::getInstance()->reset();
        auto* fu = plat::FileUtils::getInstance();
        fu->setSearchPaths(saved_paths_);
        fu->setWritablePath(saved_writable_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

private:
    fs::path dir_;
    std::vector<std::string> saved_paths_;
    std::string saved_writable_;
};

// The first scene's staged loading: every step back to back, without the
// 0.01 s waits between them, from the preload list to the last skeleton.
void BM_MenuStagedLoading(benchmark::State& state) {
    MenuSetting setting;
    LayerMenu* menu = LayerMenu::create();
    menu->retain();
    for (auto _ : state) {
        state.PauseTiming();
        *StoryManager::getInstance() = StoryManager();
        BackpackManager::getInstance()->backpack_configs.clear();
        plat::SpriteFrameCache::getInstance()->removeSpriteFrames();
        plat::AudioEngine::getInstance()->reset();
        menu->config_step = 0;
        menu->spine_step = 0;
        state.ResumeTiming();

        menu->of_init_buf_list();
        int steps = 0;
        while (menu->of_load_step()) ++steps;
        benchmark::DoNotOptimize(steps);
        benchmark::DoNotOptimize(StoryManager::getInstance()->area_list.data());
    }
    menu->release();
    *StoryManager::getInstance() = StoryManager();
    BackpackManager::getInstance()->backpack_configs.clear();
}
BENCHMARK(BM_MenuStagedLoading)->Unit(benchmark::kMillisecond);

}  // namespace
