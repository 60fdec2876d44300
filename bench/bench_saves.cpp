#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../tests/support/NoDisk.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"

namespace {

// A folder of its own and a disk that writes nothing, written on the caller:
// what is left is the save layer's own work. Both are put back after.
struct SaveBench {
    SaveBench() {
        char made[] = "/tmp/fw_bench_saves_XXXXXX";
        if (!mkdtemp(made)) std::abort();
        folder = std::string(made) + "/";
        files->flushSaves();
        writable = files->getWritablePath();
        files->setWritablePath(folder);
        files->setSaveDisk(&disk, plat::SaveThread::caller);
    }
    ~SaveBench() {
        plat::UserDefault::destroyInstance();
        files->flushSaves();
        files->setSaveDisk(nullptr);
        files->setWritablePath(writable);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    plat::FileUtils* files = plat::FileUtils::getInstance();
    testsupport::NoDisk disk;
    std::string folder, writable;
};

// One save of a small file, from the call to the rename and the folder's sync.
void BM_SaveOneFile(benchmark::State& state) {
    SaveBench bench;
    const std::string path = bench.folder + "pub_data_stage_001";
    const std::string text(200, 'x');
    for (auto _ : state) bench.files->saveFile(path, std::string(text));
    state.counters["saves/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaveOneFile);

// The settings read at a start: a file of a dozen values parsed.
void BM_SettingsLoad(benchmark::State& state) {
    SaveBench bench;
    std::string json = "{";
    for (int i = 0; i < 12; ++i) json += (i ? ",\"key" : "\"key") + std::to_string(i) + "\":" + std::to_string(i * 37);
    json += ",\"name\":\"player one\"}";
    std::ofstream(bench.folder + plat::UserDefault::kFileName) << json;
    for (auto _ : state) {
        plat::UserDefault::destroyInstance();
        benchmark::DoNotOptimize(plat::UserDefault::getInstance()->getIntegerForKey("key5", 0));
    }
    state.counters["loads/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SettingsLoad);

}  // namespace
