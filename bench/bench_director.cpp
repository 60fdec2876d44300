/*
 * Measures the cost of a frame at three levels: the director's whole main loop over a large scene,
 * the action manager alone over looping pieces, and the manager with board sprites that land in
 * waves. Each benchmark builds its scene, makes it current before timing and then advances by
 * fixed steps of 1/60 s, so the animated time does not depend on the machine's speed. The director
 * is shared by all three, so each resets it at its end.
 */
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "boardview/SpriteReduz.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"

using namespace plat;

namespace {

// A scene of 2,000 nodes (40 groups of 49 under one layer) with 500 running
// actions: plain moves and scales, sequences and repeats for ever.
void buildScene(int& ticks) {
    Scene* scene = Scene::create();
    Node* layer = Node::create();
    scene->addChild(layer);
    std::vector<Node*> leaves;
    // Starts at 2 for the scene and the layer. After 39 full groups it stands at 2 + 39 * 50 =
    // 1952, so the cap leaves the last group 47 leaves and the total is exactly 2000.
    int count = 2;
    for (int g = 0; g < 40; ++g) {
        Node* group = Node::create();
        layer->addChild(group);
        ++count;
        for (int i = 0; i < 49 && count < 2000; ++i, ++count) {
            Node* n = Node::create();
            n->setPosition(static_cast<float>(i), static_cast<float>(g));
            // The order cycles through 0, 1, 2, so siblings are not added in their sorted order.
            group->addChild(n, i % 3);
            leaves.push_back(n);
        }
    }
    // At 1/60 s a frame this lasts 600 million frames, so the plain moves and scales keep running
    // through the timing.
    constexpr float kLong = 1e7f;
    for (int i = 0; i < 500; ++i) {
        // Steps of three spread the actions over the groups, one to a node; the highest index is
        // 499 * 3 = 1497, within the 1958 leaves.
        Node* n = leaves[static_cast<size_t>(i) * 3];
        switch (i % 4) {
        case 0:
            n->runAction(MoveBy::create(kLong, Vec2(1e6f, 0)));
            break;
        case 1:
            n->runAction(ScaleTo::create(kLong, 3.0f, 0.5f));
            break;
        case 2:
            // The second move undoes the first, so the node swings over 10 units and does not
            // drift away.
            n->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), EaseSineOut::create(MoveBy::create(0.5f, Vec2(-10, 0))))));
            break;
        default:
            // The callback holds a reference to the caller's counter, which must outlive these
            // actions.
            n->runAction(RepeatForever::create(Sequence::create(
                DelayTime::create(0.1f), CallFunc::create([&ticks] { ++ticks; }), ScaleBy::create(0.2f, 1.01f),
                Spawn::create(RotateBy::create(0.3f, 10), FadeTo::create(0.3f, 128)), nullptr)));
            break;
        }
    }
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->applyPendingScene();
}

void BM_DirectorFrame(benchmark::State& state) {
    int ticks = 0;
    buildScene(ticks);
    Director* d = Director::getInstance();
    // One frame goes by before timing, to keep first-frame work out of the figure.
    d->mainLoop(1.0f / 60);
    for (auto _ : state) d->mainLoop(1.0f / 60);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["actions"] = static_cast<double>(d->getActionManager()->getNumberOfRunningActions());
    benchmark::DoNotOptimize(ticks);
    // Runs while ticks is still in scope, since the scene's callbacks refer to it.
    d->reset();
}
BENCHMARK(BM_DirectorFrame)->Unit(benchmark::kMicrosecond);

// The action manager alone over a board's worth of pieces: 81 nodes landing
// (a sequence of eased and plain spawns of a scale and a move, run again as
// it ends) and 81 waiting on a delay before a callback. One iteration is one
// frame of the manager.
void BM_ActionManagerFrame(benchmark::State& state) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->applyPendingScene();
    std::vector<Node*> pieces;
    for (int i = 0; i < 162; ++i) {
        Node* n = Node::create();
        n->setPosition(static_cast<float>(i % 9) * 80, static_cast<float>(i / 9) * 80);
        scene->addChild(n);
        pieces.push_back(n);
    }
    int ticks = 0;
    // A named std::function lets the closing callback start the next landing through a reference
    // to itself. It has to stay alive as long as the actions do.
    std::function<void(Node*)> land = [&land](Node* n) {
        // The last step returns to this point at scale 1, so every landing starts where the one
        // before began. The steps add up to 0.08 + 4 * 0.12 = 0.56 s, about 34 frames.
        const Vec2 at = n->getPosition();
        auto step = [](float seconds, float sx, float sy, const Vec2& to) -> ActionInterval* {
            return Spawn::create(ScaleTo::create(seconds, sx, sy), MoveTo::create(seconds, to));
        };
        n->runAction(Sequence::create(EaseSineOut::create(step(0.08f, 1.2f, 0.8f, at + Vec2(0, -12))),
                                      EaseSineInOut::create(step(0.12f, 0.9f, 1.1f, at + Vec2(0, 5))),
                                      step(0.12f, 1.06f, 0.94f, at + Vec2(0, -6)), step(0.12f, 0.97f, 1.03f, at + Vec2(0, 2)),
                                      step(0.12f, 1, 1, at), CallFunc::create([n, &land] { land(n); })));
    };
    std::function<void(Node*)> wait = [&wait, &ticks](Node* n) {
        n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([n, &wait, &ticks] {
                                          ++ticks;
                                          wait(n);
                                      })));
    };
    // Even indexes land and odd ones wait, which gives 81 of each.
    for (size_t i = 0; i < pieces.size(); ++i) (i % 2 ? wait : land)(pieces[i]);
    ActionManager* manager = Director::getInstance()->getActionManager();
    for (auto _ : state) {
        manager->update(1.0f / 60);
        // Ended sequences create new ones during the update, so the pool is emptied by hand each
        // frame and autoreleased objects do not pile up.
        AutoreleasePool::getInstance()->clear();
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(ticks);
    // Must come before land, wait and ticks go out of scope, as the pending callbacks refer to
    // them.
    Director::getInstance()->reset();
}
BENCHMARK(BM_ActionManagerFrame)->Unit(benchmark::kMicrosecond);

// A board of 81 piece sprites landing together, again every 40 frames (a
// landing lasts 34): making, stepping and freeing the board's landing
// action. One iteration is one frame of the manager.
void BM_PieceLandingFrame(benchmark::State& state) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->applyPendingScene();
    std::vector<SpriteReduz*> pieces;
    for (int i = 0; i < 81; ++i) {
        SpriteReduz* s = SpriteReduz::createWithSpriteFrameName("bench_piece.png", nullptr);
        s->setPosition(static_cast<float>(i % 9) * 80, static_cast<float>(i / 9) * 80);
        scene->addChild(s);
        pieces.push_back(s);
    }
    ActionManager* manager = Director::getInstance()->getActionManager();
    int frame = 0;
    for (auto _ : state) {
        // The first wave starts at frame 0, the next at 40, when the 34-frame landing is over, so
        // waves do not overlap and six frames pass with the pieces at rest. Making the actions is
        // inside the timed part.
        if (frame++ % 40 == 0)
            for (SpriteReduz* s : pieces) s->runAction(s->get_land_action(s->getPosition()));
        manager->update(1.0f / 60);
        AutoreleasePool::getInstance()->clear();
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Director::getInstance()->reset();
}
BENCHMARK(BM_PieceLandingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
