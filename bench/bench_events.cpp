#include <benchmark/benchmark.h>

#include "BenchAssets.h"
#include "BenchClock.h"
#include "BenchLevel.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "game/LayerGame.h"

namespace {

size_t count_nodes(plat::Node* n) {
    size_t c = 1;
    for (plat::Node* k : n->getChildren()) c += count_nodes(k);
    return c;
}

// One finger across the board: down, four moves, up; with `churn` a node
// comes and goes before each of the six events, so the hearing order is
// worked out again for every one of them (as when effects are playing).
void swipe(plat::GLView* view, plat::Node* scene, bool churn) {
    static int id = 0;
    ++id;
    const plat::Vec2 from(900, 500), to(1000, 500);
    auto change_tree = [&] {
        if (!churn) return;
        plat::Node* n = plat::Node::create();
        scene->addChild(n);
        n->removeFromParent();
    };
    change_tree();
    view->handleTouchBegan(id, from);
    for (int i = 1; i <= 4; ++i) {
        change_tree();
        view->handleTouchMoved(id, from + (to - from) * (static_cast<float>(i) / 4));
    }
    change_tree();
    view->handleTouchEnded(id, to);
}

// A swipe's dispatch in the level scene with all its nodes and listeners
// (the level not yet started, so the board takes no move): CPU time per
// swipe, with the order kept and with it worked out for every event.
void BM_SwipeDispatchInTheLevelScene(benchmark::State& state) {
    BenchAssets assets("bench_events");
    plat::Director* director = plat::Director::getInstance();
    director->reset();
    if (!prepare_sample_level()) {
        state.SkipWithError("the sample level does not load");
        return;
    }
    g->level_buffers_loaded = true;
    g->dialog_argument = "from_layermenu";
    plat::Scene* scene = LayerGame::createScene();
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);
    plat::GLView* view = director->getOpenGLView();
    double kept = 0, churned = 0;
    for (auto _ : state) {
        const double t0 = thread_seconds();
        swipe(view, scene, false);
        const double t1 = thread_seconds();
        swipe(view, scene, true);
        const double t2 = thread_seconds();
        kept += t1 - t0;
        churned += t2 - t1;
        state.PauseTiming();
        plat::AutoreleasePool::getInstance()->clear();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["swipe_ms"] = churned * 1000 / n;
    state.counters["swipe_kept_order_ms"] = kept * 1000 / n;
    state.counters["nodes"] = static_cast<double>(count_nodes(scene));
    state.counters["listeners"] = static_cast<double>(director->getEventDispatcher()->listenerCount());
    director->reset();
    drop_level_objects();
}
BENCHMARK(BM_SwipeDispatchInTheLevelScene)->Unit(benchmark::kMicrosecond);

}  // namespace
