#include <benchmark/benchmark.h>

#include "BenchAssets.h"
#include "story/StoryManager.h"

namespace {

// The shipped content and a writable directory of its own, holding the
// progress an earlier run saved.
class StorySetting : public BenchAssets {
public:
    StorySetting() : BenchAssets("bench_story") {
        StoryManager first;
        first.of_load_part_config1();
        first.of_load_part_config2();
        first.of_unlock_area("map");
    }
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
