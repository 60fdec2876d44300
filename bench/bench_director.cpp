#include <benchmark/benchmark.h>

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
    int count = 2;
    for (int g = 0; g < 40; ++g) {
        Node* group = Node::create();
        layer->addChild(group);
        ++count;
        for (int i = 0; i < 49 && count < 2000; ++i, ++count) {
            Node* n = Node::create();
            n->setPosition(static_cast<float>(i), static_cast<float>(g));
            group->addChild(n, i % 3);
            leaves.push_back(n);
        }
    }
    constexpr float kLong = 1e7f;
    for (int i = 0; i < 500; ++i) {
        Node* n = leaves[static_cast<size_t>(i) * 3];
        switch (i % 4) {
        case 0:
            n->runAction(MoveBy::create(kLong, Vec2(1e6f, 0)));
            break;
        case 1:
            n->runAction(ScaleTo::create(kLong, 3.0f, 0.5f));
            break;
        case 2:
            n->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), EaseSineOut::create(MoveBy::create(0.5f, Vec2(-10, 0))))));
            break;
        default:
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
    d->mainLoop(1.0f / 60);
    for (auto _ : state) d->mainLoop(1.0f / 60);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["actions"] = static_cast<double>(d->getActionManager()->getNumberOfRunningActions());
    benchmark::DoNotOptimize(ticks);
    d->reset();
}
BENCHMARK(BM_DirectorFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
