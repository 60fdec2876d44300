#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define FW_HAVE_CALLGRIND 1
#endif

#include "BenchAssets.h"
#include "BenchClock.h"
#include "Player.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "host/DesktopHost.h"
#include "host/DesktopRunner.h"
#include "host/HostBridge.h"
#include "manager/BackpackManager.h"
#include "story/StoryManager.h"

namespace {

// The layers of the running scene, as the label names them.
std::string scene_layers() {
    std::string in;
    if (plat::Scene* scene = plat::Director::getInstance()->getRunningScene())
        for (plat::Node* layer : scene->getChildren()) in += " " + layer->getName();
    return in;
}

// The longest of a kind of frame: its CPU seconds (the player's turn before
// it included), its number and the layers of the scene it ended in.
struct LongestFrame {
    double seconds = 0;
    uint64_t at = 0;
    std::string in;

    void take(double s, uint64_t frame) {
        if (s <= seconds) return;
        seconds = s;
        at = frame;
        in = scene_layers();
    }
    void take(const LongestFrame& o) {
        if (o.seconds > seconds) *this = o;
    }
    std::string said(const char* what) const { return std::string(what) + ": " + std::to_string(at) + "," + in; }
};

struct PlayerRun {
    uint64_t frames = 0;
    int attempts = 0;
    int won = 0;
    double cpu_seconds = 0;
    LongestFrame longest;  // of all frames
    // Of the frames of a scene change (the one that makes the next scene and
    // the one that shows it, one frame when a touch makes it), and of the others.
    LongestFrame longest_change;
    LongestFrame longest_steady;
    int scene_changes = 0;
    std::string stuck;
    double peak_mb = 0;     // resident memory at its highest, when asked for
    double after_30_mb = 0; // resident memory after the 30th attempt
    // The heap in use after the 30th attempt and at the end: unlike resident
    // memory, not hidden by pages an earlier benchmark left to reuse.
    double heap_after_30_mb = 0;
    double heap_end_mb = 0;
    std::vector<double> frame_seconds;        // each frame's, when asked for
    std::map<uint64_t, std::string> frame_in;  // where the slower of those were
};


// The process's resident memory now and at its highest since the last
// reset_peak(), in MB (0 where /proc does not tell).
double status_mb(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024;
    return 0;
}
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double heap_mb() { return static_cast<double>(mallinfo2().uordblks) / (1024 * 1024); }

// Under callgrind with FW_BENCH_DUMP_FRAMES_MS set: each frame whose CPU time
// (callgrind's, some fifty times the plain run's) passes that many ms is
// dumped on its own, named by its number and its scene's layers, so that
// the heavy frames' instructions can be read exactly
// (`callgrind_annotate` or the dump's "summary:" line; with
// --separate-threads=yes the main thread's are the "-01" files). With
// FW_BENCH_DUMP_FRAMES="A-B" the frames A to B are dumped whatever their time;
// run with --instr-atstart=no, only those frames are instrumented, the run
// up to them going at the uninstrumented pace.
struct FrameDumps {
    double over = -1;
    uint64_t from = 1, to = 0;
    FrameDumps() {
#ifdef FW_HAVE_CALLGRIND
        if (!RUNNING_ON_VALGRIND) return;
        if (const char* ms = std::getenv("FW_BENCH_DUMP_FRAMES_MS")) over = std::atof(ms) * 1e-3;
        if (const char* range = std::getenv("FW_BENCH_DUMP_FRAMES")) {
            unsigned long long a = 0, b = 0;
            if (std::sscanf(range, "%llu-%llu", &a, &b) == 2) {
                from = a;
                to = b;
                if (over < 0) over = 1e9;
            }
        }
#endif
    }
    void frame_ended(double seconds, uint64_t frame, const std::string& in) const {
        if (over < 0) return;
#ifdef FW_HAVE_CALLGRIND
        if (seconds > over || (frame >= from && frame <= to)) {
            const std::string name = "frame " + std::to_string(frame) + in;
            CALLGRIND_DUMP_STATS_AT(name.c_str());
        }
        CALLGRIND_ZERO_STATS;
        // The next frame is frame + 1.
        if (to >= from && frame + 1 == from) CALLGRIND_START_INSTRUMENTATION;
        if (to >= from && frame == to) CALLGRIND_STOP_INSTRUMENTATION;
#else
        (void)seconds, (void)frame, (void)in;
#endif
    }
};

// The desktop player through the whole of pack "001" from an empty data
// folder, as the program plays it with "--levels N --seed 1 --date
// 20240312": the first scene, the opening story, then N level attempts
// with the map scene between them, by hint moves at 1/60 s a frame with the
// real scenes and every scene change, and every screen the player answers
// (the home's task list and room menu, the album, the baby, the pass, the
// key boxes, the races, the settings).
// With `timed` false no frame is timed: the thread clock costs about 2 us a
// read, a quarter of an average frame, so a throughput figure reads it only
// at the start and the end.
PlayerRun play_the_pack(BenchAssets& assets, FILE* quiet, int attempts = 30, bool memory = false,
                        bool each_frame = false, bool timed = true) {
    assets.clear();
    setenv("TZ", "UTC0", 1);
    tzset();
    plat::Clock::set(1710244800);  // 2024-03-12 12:00 UTC
    plat::Director::getInstance()->reset();
    *StoryManager::getInstance() = StoryManager();
    BackpackManager::getInstance()->backpack_configs.clear();

    PlayerRun out;
    plat::host::DesktopRunner runner;
    if (!runner.launch(&application_entry_hook)) {
        out.stuck = "the game does not launch";
        return out;
    }
    std::srand(1);
    Player::Options options;
    options.levels = attempts;
    Player player(quiet, options);
    plat::host::DesktopRunner::RunOptions run;
    run.frames = 60ull * 60 * 60 * 2 * static_cast<uint64_t>(attempts) / 30;
    if (memory) reset_peak();
    // Room for every frame's time, its pages touched now: a vector grown
    // as it goes copies and faults in its pages within the frame whose time
    // it adds (some 0.5 ms at frame 65536).
    size_t timed_frames = 0;
    if (each_frame) out.frame_seconds.assign(static_cast<size_t>(*run.frames) + 2, 0.0);
    const double start = thread_seconds();
    double frame_start = start;
    bool first = true;
    // A frame runs from one player's turn to the next.
    uint64_t frame = 0;
    const plat::Scene* last_scene = nullptr;
    bool was_building = false;
    const FrameDumps dumps;
    double frame_start_dumped = start;
    run.shouldStop = [&] {
        if (!timed) {
            ++frame;
            return false;
        }
        const double now = thread_seconds();
        plat::Director* director = plat::Director::getInstance();
        const bool shown = director->getRunningScene() != last_scene;
        // A frame of a build in steps, or the one that starts it, counts with the scene changes.
        const bool building = director->isBuilding();
        const bool change = shown || director->getNextScene() || building || was_building;
        was_building = building;
        last_scene = director->getRunningScene();
        if (!first) {
            out.longest.take(now - frame_start, frame);
            (change ? out.longest_change : out.longest_steady).take(now - frame_start, frame);
            if (shown) ++out.scene_changes;
            if (each_frame) {
                if (timed_frames < out.frame_seconds.size()) out.frame_seconds[timed_frames++] = now - frame_start;
                if (now - frame_start > 0.3e-3) out.frame_in[frame] = scene_layers();
            }
        }
        first = false;
        frame_start = now;
        if (dumps.over >= 0) {
            dumps.frame_ended(now - frame_start_dumped, frame, scene_layers());
            frame_start_dumped = thread_seconds();
        }
        if (memory && out.after_30_mb == 0 && player.levels_played() >= 30) {
            out.after_30_mb = status_mb("VmRSS:");
            out.heap_after_30_mb = heap_mb();
        }
        ++frame;
        return false;
    };
    out.frames = run_player(player, run);
    if (memory) out.heap_end_mb = heap_mb();
    out.cpu_seconds = thread_seconds() - start;
    if (each_frame) out.frame_seconds.resize(timed_frames);
    out.attempts = player.levels_played();
    out.won = player.levels_won();
    if (!player.done()) out.stuck = "the player stopped: " + player.stuck();
    if (memory) out.peak_mb = status_mb("VmHWM:");
    return out;
}

// What a run of the pack needs: the assets, the desktop host and a sink for
// the player's lines; it puts the director, host and clock back as it goes.
struct PackRig {
    explicit PackRig(const char* name) : assets(name), quiet(std::fopen("/dev/null", "w")) {
        plat::host::HostBridge::setHost(&host);
    }
    ~PackRig() {
        plat::Director::getInstance()->reset();
        plat::host::HostBridge::setHost(nullptr);
        plat::Clock::useSystem();
        std::fclose(quiet);
    }
    BenchAssets assets;
    plat::host::DesktopHost host;
    FILE* quiet;
};

// Full level attempts per second of this thread's CPU time over three runs
// whose frames are not timed.
void BM_PlayerAttemptsPerSecond(benchmark::State& state) {
    PackRig rig("bench_player_attempts");
    double cpu = 0;
    double frames = 0;
    int64_t attempts = 0;
    for (auto _ : state) {
        PlayerRun r = play_the_pack(rig.assets, rig.quiet, 30, false, false, false);
        if (!r.stuck.empty()) {
            state.SkipWithError(r.stuck.c_str());
            break;
        }
        cpu += r.cpu_seconds;
        frames += static_cast<double>(r.frames);
        attempts += r.attempts;
    }
    state.counters["attempts_per_s"] = cpu > 0 ? static_cast<double>(attempts) / cpu : 0;
    state.counters["frames_per_s"] = cpu > 0 ? frames / cpu : 0;
    state.counters["attempts"] = benchmark::Counter(static_cast<double>(attempts), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayerAttemptsPerSecond)->Unit(benchmark::kMillisecond)->Iterations(1);

// The longest frame of a run, each frame timed by the thread clock: of all
// frames, of the frames of a scene change and of the others; the label says
// where the longest and the longest of the others were.
void BM_PlayerThroughThePack(benchmark::State& state) {
    PackRig rig("bench_player");
    BenchAssets& assets = rig.assets;
    FILE* quiet = rig.quiet;
    LongestFrame longest;
    LongestFrame longest_change;
    LongestFrame longest_steady;
    int64_t changes = 0;
    int64_t attempts = 0;
    int64_t won = 0;
    for (auto _ : state) {
        PlayerRun r = play_the_pack(assets, quiet);
        if (!r.stuck.empty()) {
            state.SkipWithError(r.stuck.c_str());
            break;
        }
        longest.take(r.longest);
        longest_change.take(r.longest_change);
        longest_steady.take(r.longest_steady);
        changes += r.scene_changes;
        attempts += r.attempts;
        won += r.won;
    }
    state.SetLabel(longest.said("longest frame") + "; " + longest_steady.said("longest without a scene change"));
    state.counters["longest_frame_ms"] = longest.seconds * 1000;
    state.counters["scene_change_frame_ms"] = longest_change.seconds * 1000;
    state.counters["steady_frame_ms"] = longest_steady.seconds * 1000;
    state.counters["scene_changes"] = benchmark::Counter(static_cast<double>(changes), benchmark::Counter::kAvgIterations);
    state.counters["attempts"] = benchmark::Counter(static_cast<double>(attempts), benchmark::Counter::kAvgIterations);
    state.counters["won"] = benchmark::Counter(static_cast<double>(won), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlayerThroughThePack)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same run three times, each in a new process of this program so that
// all three start alike, and each frame taking the least of its three times:
// a frame's own work, with what the machine's other loads add to one run
// mostly gone. The longest five of those, and where they were.
const char kFrameTimesVar[] = "FW_BENCH_FRAME_TIMES";

// In such a process: the one run, its frame times written to the file the
// variable names.
void BM_PlayerFrameTimes(benchmark::State& state) {
    PackRig rig("bench_player_frames");
    BenchAssets& assets = rig.assets;
    FILE* quiet = rig.quiet;
    PlayerRun r;
    for (auto _ : state) r = play_the_pack(assets, quiet, 30, false, true);
    FILE* out = std::fopen(std::getenv(kFrameTimesVar), "w");
    if (!out || !r.stuck.empty()) {
        if (out) std::fclose(out);
        state.SkipWithError("the run failed");
        return;
    }
    std::fprintf(out, "%zu\n", r.frame_seconds.size());
    for (double s : r.frame_seconds) std::fprintf(out, "%.9f\n", s);
    for (auto& kv : r.frame_in) std::fprintf(out, "%llu%s\n", static_cast<unsigned long long>(kv.first), kv.second.c_str());
    std::fclose(out);
}

void BM_PlayerFrameFloor(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench_player_floor_" + std::to_string(::getpid()))).string();
    const std::string command = std::string(kFrameTimesVar) + "='" + path +
                                "' '" + std::filesystem::read_symlink("/proc/self/exe").string() + "' --benchmark_filter=BM_PlayerFrameTimes > /dev/null 2>&1";
    std::vector<double> least;
    std::map<uint64_t, std::string> in;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            std::remove(path.c_str());
            std::ifstream file;
            if (std::system(command.c_str()) == 0) file.open(path);
            size_t n = 0;
            if (!(file >> n) || n == 0) {
                state.SkipWithError("a run failed");
                break;
            }
            std::vector<double> times(n);
            for (double& t : times) file >> t;
            for (std::string line; std::getline(file, line);) {
                const size_t cut = line.find(' ');
                if (cut != std::string::npos) in[std::stoull(line.substr(0, cut))] = line.substr(cut);
            }
            if (run > 0 && times.size() != least.size()) {
                state.SkipWithError("the runs differ");
                break;
            }
            if (run == 0) least = times;
            for (size_t i = 0; i < least.size(); ++i) least[i] = std::min(least[i], times[i]);
        }
    }
    std::remove(path.c_str());
    if (least.empty()) return;
    // The five longest, longest first.
    std::vector<size_t> order(least.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const size_t shown = std::min<size_t>(5, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<long>(shown), order.end(),
                      [&](size_t a, size_t b) { return least[a] > least[b]; });
    std::string label = "longest frames:";
    for (size_t k = 0; k < shown; ++k) {
        char ms[32];
        std::snprintf(ms, sizeof ms, " %.2f ms", least[order[k]] * 1000);
        label += (k ? "; " : " ") + std::to_string(order[k] + 1) + ms + in[order[k] + 1];
    }
    state.SetLabel(label);
    state.counters["floor_longest_frame_ms"] = least[order[0]] * 1000;
    state.counters["floor_frames_over_1ms"] =
        static_cast<double>(std::count_if(least.begin(), least.end(), [](double s) { return s > 1e-3; }));
}

const bool kFrameBenchmarks = [] {
    if (std::getenv(kFrameTimesVar))
        benchmark::RegisterBenchmark("BM_PlayerFrameTimes", BM_PlayerFrameTimes)->Iterations(1);
    else
        benchmark::RegisterBenchmark("BM_PlayerFrameFloor", BM_PlayerFrameFloor)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return true;
}();

// A run of 300 attempts: the resident memory at its highest over the run
// (the process's, the program and its assets included), and after the 30th
// attempt, so that growth with the number of levels shows.
void BM_PlayerLongRunMemory(benchmark::State& state) {
    PackRig rig("bench_player_long");
    BenchAssets& assets = rig.assets;
    FILE* quiet = rig.quiet;
    PlayerRun r;
    for (auto _ : state) {
        r = play_the_pack(assets, quiet, 300, true);
        if (!r.stuck.empty()) state.SkipWithError(r.stuck.c_str());
    }
    plat::Director::getInstance()->reset();
    state.counters["peak_rss_mb"] = r.peak_mb;
    state.counters["rss_after_30_mb"] = r.after_30_mb;
    state.counters["rss_end_mb"] = status_mb("VmRSS:");
    state.counters["heap_after_30_mb"] = r.heap_after_30_mb;
    state.counters["heap_end_mb"] = r.heap_end_mb;
    state.counters["attempts"] = r.attempts;
    state.counters["won"] = r.won;
}
BENCHMARK(BM_PlayerLongRunMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
