#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "BenchClock.h"
#include "BenchLevel.h"
#include "board/ReduzScreen.h"
#include "board/ReduzScreenClear.h"
#include "common/PUI.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "game/LayerGame.h"
#include "boardview/PanelGame.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "manager/ReduzTarget.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60;
// A level that runs longer than this is cut off.
constexpr int kFrameLimit = 60 * 60 * 20;

// One finger from one point to another, through the level scene.
void finger(LayerGame* layer, const plat::Vec2& from, const plat::Vec2& to) {
    static int id = 0;
    plat::Touch touch(++id, from);
    layer->onTouchBegan(&touch, nullptr);
    touch.moveTo(to);
    layer->onTouchMoved(&touch, nullptr);
    layer->onTouchEnded(&touch, nullptr);
}

// Plays a sample level to its result in the level scene with the board's own
// hints, 1/60 s a frame; a lost level declines the continue. With `cpu_frames`
// each frame is also timed by this thread's CPU clock, which the machine's
// other loads do not stretch; a read costs about 2 us, as much as a frame, so
// the simulated rate is read from the plain run.
void play_level_to_the_end(benchmark::State& state, bool cpu_frames) {
    plat::setLogQuiet(true);
    auto* fu = plat::FileUtils::getInstance();
    const std::vector<std::string> saved_paths = fu->getSearchPaths();
    const std::string saved_writable = fu->getWritablePath();
    const fs::path dir = fs::temp_directory_path() / ("bench_play_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fu->setWritablePath(dir.string() + "/");
    fu->setSearchPaths({std::string(FW_SOURCE_DIR) + "/Resources/"});
    plat::Director* director = plat::Director::getInstance();

    double simulated = 0;
    double wall = 0;
    double longest = 0;
    double longest_play = 0;  // frames before the result is recorded (and saved)
    double booking = 0;       // the frame that records the win and writes the saves
    double longest_at = 0;    // when the longest frame came, seconds into the level
    double longest_cpu = 0;  // the same by CPU time, when asked for
    double longest_play_cpu = 0;
    int64_t frames = 0;
    int64_t moves = 0;
    int64_t won = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fu->flushSaves();  // the last run's saves, written off its frames
        director->reset();
        if (!prepare_sample_level()) {
            state.SkipWithError("the sample level does not load");
            break;
        }
        state.ResumeTiming();

        // The real level scene, opened as from the first scene: layout, bars,
        // effects and messages in place.
        const auto start = std::chrono::steady_clock::now();
        g->dialog_argument = "from_layermenu";
        plat::Scene* scene = LayerGame::createScene();
        auto* layer = dynamic_cast<LayerGame*>(scene->getChildren().front());
        director->runWithScene(scene);
        // The scene loads the level's sounds and sheets in steps when the
        // first scene left them for it (after the menu benchmark, say).
        for (int i = 0; i < kFrameLimit && !layer->board_view; ++i) director->mainLoop(kFrame);
        PanelGame* view = layer->board_view;
        if (!view) {
            state.SkipWithError("the level scene builds no board");
            break;
        }
        for (int i = 0; i < kFrameLimit && !layer->result_panel; ++i) {
            if (layer->running && !view->is_lock && !view->is_any_sprite_moving()) {
                const std::vector<CellPoint> hint = g->board->clear->of_get_help_points();
                if (!hint.empty()) {
                    const CellPoint& a = hint.front();
                    const CellPoint& b = hint.back();
                    finger(layer, view->node_symbol_parent->convertToWorldSpace(view->of_get_cell_center(a.row, a.col)),
                           view->node_symbol_parent->convertToWorldSpace(view->of_get_cell_center(b.row, b.col)));
                    ++moves;
                }
            }
            if (plat::Node* offer_root = PUI::of_find_by_name(layer, "dialog_continue_csb"))
                if (auto* offer = dynamic_cast<DialogPub*>(offer_root->getParent()))
                    layer->doDialogAction(offer, continue_declined);
            const bool recorded = view->is_finish_dialog_shown;
            const auto t0 = std::chrono::steady_clock::now();
            const double cpu0 = cpu_frames ? thread_seconds() : 0;
            director->mainLoop(kFrame);
            const double cpu = cpu_frames ? thread_seconds() - cpu0 : 0;
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            longest_cpu = std::max(longest_cpu, cpu);
            if (!view->is_finish_dialog_shown) longest_play_cpu = std::max(longest_play_cpu, cpu);
            if (!recorded && view->is_finish_dialog_shown) booking = std::max(booking, spent);
            if (spent > longest) {
                longest = spent;
                longest_at = i * kFrame;
            }
            if (!view->is_finish_dialog_shown) longest_play = std::max(longest_play, spent);
            ++frames;
            simulated += kFrame;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (layer->result_panel && g->target->is_passed()) ++won;
    }
    director->reset();
    drop_level_objects();
    state.counters["sim_s_per_wall_s"] = wall > 0 ? simulated / wall : 0;
    state.counters["longest_frame_ms"] = longest * 1000;
    state.counters["longest_play_frame_ms"] = longest_play * 1000;
    state.counters["booking_frame_ms"] = booking * 1000;
    if (cpu_frames) {
        state.counters["longest_frame_cpu_ms"] = longest_cpu * 1000;
        state.counters["longest_play_frame_cpu_ms"] = longest_play_cpu * 1000;
    }
    state.counters["longest_frame_at_s"] = longest_at;
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
    state.counters["won"] = benchmark::Counter(static_cast<double>(won), benchmark::Counter::kAvgIterations);

    fu->flushSaves();
    fu->setSearchPaths(saved_paths);
    fu->setWritablePath(saved_writable);
    std::error_code ec;
    fs::remove_all(dir, ec);
    plat::setLogQuiet(false);
}

void BM_PlayLevelToTheEnd(benchmark::State& state) { play_level_to_the_end(state, false); }
BENCHMARK(BM_PlayLevelToTheEnd)->Unit(benchmark::kMillisecond);

void BM_PlayLevelFramesByCpu(benchmark::State& state) { play_level_to_the_end(state, true); }
BENCHMARK(BM_PlayLevelFramesByCpu)->Unit(benchmark::kMillisecond);

}  // namespace
