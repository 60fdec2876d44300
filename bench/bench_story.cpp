#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "story/StoryManager.h"

namespace {

namespace fs = std::filesystem;

// The shipped content and a writable directory of its own, holding the
// progress an earlier run saved.
class StorySetting {
public:
    StorySetting() {
        plat::setLogQuiet(true);
        auto* fu = plat::FileUtils::getInstance();
        saved_paths_ = fu->getSearchPaths();
        saved_writable_ = fu->getWritablePath();
        dir_ = fs::temp_directory_path() / ("bench_story_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        fu->setWritablePath(dir_.string() + "/");
        fu->setSearchPaths({std::string(FW_SOURCE_DIR) + "/Resources/"});
        StoryManager first;
        first.of_load_part_config1();
        first.of_load_part_config2();
        first.of_unlock_area("map");
    }
    ~StorySetting() {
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

// The two start-up steps of the story manager: the home catalogue with the
// saved progress, then the story data; and the first task list.
void BM_StoryCatalogueLoad(benchmark::State& state) {
    StorySetting setting;
    for (auto _ : state) {
        StoryManager m;
        m.of_load_part_config1();
        m.of_load_part_config2();
        benchmark::DoNotOptimize(m.of_replace_part_id());
        benchmark::DoNotOptimize(m.area_list.data());
    }
}
BENCHMARK(BM_StoryCatalogueLoad)->Unit(benchmark::kMillisecond);

}  // namespace
