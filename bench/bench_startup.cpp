#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "manager/ReduzManager.h"

namespace {

namespace fs = std::filesystem;

// A fresh manager standing in for the process-wide one, freed with its
// sub-managers.
void free_manager(ReduzManager* m) {
    m->of_delete_sub_managers();
    delete m;
}

// The shipped assets and an empty writable directory of its own.
class StartupSetting {
public:
    StartupSetting() {
        plat::setLogQuiet(true);
        auto* fu = plat::FileUtils::getInstance();
        saved_paths_ = fu->getSearchPaths();
        saved_writable_ = fu->getWritablePath();
        dir_ = fs::temp_directory_path() / ("bench_startup_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        fu->setWritablePath(dir_.string() + "/");
        fu->setSearchPaths({std::string(FW_SOURCE_DIR) + "/Resources/"});
        if (!plat::Director::getInstance()->getOpenGLView()) {
            plat::Director::getInstance()->setOpenGLView(plat::GLView::create("bench"));
        }
        saved_manager_ = g;
    }
    ~StartupSetting() {
        g = pub_game = saved_manager_;
        auto* fu = plat::FileUtils::getInstance();
        fu->flushSaves();
        fu->setSearchPaths(saved_paths_);
        fu->setWritablePath(saved_writable_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The saves of the run before, written off its frames.
    static void settle() { plat::FileUtils::getInstance()->flushSaves(); }
    void clear() {
        settle();
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir_, ec)) fs::remove_all(entry.path(), ec);
    }

private:
    fs::path dir_;
    std::vector<std::string> saved_paths_;
    std::string saved_writable_;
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
        StartupSetting::settle();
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
