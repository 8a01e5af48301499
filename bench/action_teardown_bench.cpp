// Leaving a scene of N nodes that each run an action: every node stops
// its actions as it is cleaned up and again as it is destroyed, so the cost
// of finding a node's actions among everyone's shows as N grows.
#include <benchmark/benchmark.h>

#include "engine/all.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpacing = 3.f;  // design units between nodes
constexpr int kColumns = 100;

eng::Scene* nodesWithActions(int nodes) {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < nodes; ++i) {
        eng::Node* node = eng::Node::create();
        node->setPosition(float(i % kColumns) * kSpacing, float(i / kColumns) * kSpacing);
        // z-ordered apart from the order of adding, as a game's scene is.
        layer->addChild(node, i % 7 - 3);
        node->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::MoveBy::create(0.5f, eng::Vec2(10, 0)),
                                   eng::MoveBy::create(0.5f, eng::Vec2(-10, 0))})));
    }
    return scene;
}

void BM_ActionSceneTeardown(benchmark::State& state) {
    eng::setLogToStderr(false);
    eng::EngineConfig config;
    config.clock = 0;
    eng::Engine engine(config);
    eng::Director& director = engine.director();
    director.runWithScene(eng::Scene::create());
    director.step(kFrame);
    for (auto _ : state) {
        state.PauseTiming();
        director.replaceScene(nodesWithActions(int(state.range(0))));
        director.step(kFrame);
        director.step(kFrame);
        state.ResumeTiming();
        // The old scene is cleaned up and released on this frame.
        director.replaceScene(eng::Scene::create());
        director.step(kFrame);
    }
}
BENCHMARK(BM_ActionSceneTeardown)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
