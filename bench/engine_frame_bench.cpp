// One engine frame of a busy 640 × 1136 scene: 300 sprites, each moving under
// a repeating action, one per-frame callback, and the draw-list build.
// The allocation counter proves that a steady frame never touches the heap.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/all.h"

namespace {

using tvx::bench::allocationCount;

constexpr int kSprites = 300;
constexpr float kFrame = 1.0f / 60.0f;

eng::Scene* buildScene() {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    eng::Texture* texture =
        eng::Texture::createFromPixels(32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 200), "box");
    for (int i = 0; i < kSprites; ++i) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
        sprite->setPosition(float(i % 20) * 32.f, float(i / 20) * 70.f);
        sprite->setOpacity(static_cast<std::uint8_t>(100 + i % 150));
        layer->addChild(sprite, i % 7 - 3);
        const float d = 0.5f + float(i % 5) * 0.1f;
        sprite->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::MoveBy::create(d, eng::Vec2(40, 10)),
                                   eng::MoveBy::create(d, eng::Vec2(-40, -10))})));
    }
    float clock = 0.f;
    layer->schedule([clock](float dt) mutable { clock += dt; }, "tick");
    return scene;
}

void BM_FrameStep(benchmark::State& state) {
    eng::setLogToStderr(false);
    eng::EngineConfig config;
    config.framePixels = eng::Size(1080, 1920);
    config.clock = 0;
    eng::Engine engine(config);
    eng::Director& director = engine.director();
    director.getView()->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::ShowAll);
    const std::size_t setupStart = allocationCount();
    director.runWithScene(buildScene());
    // Warm up: every vector reaches its steady capacity.
    for (int i = 0; i < 120; ++i) director.step(kFrame);

    // Building the scene must have been seen by the hook, or a zero below
    // would prove nothing.
    const std::size_t setupAllocations = allocationCount() - setupStart;
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = allocationCount();
        director.step(kFrame);
        allocations += allocationCount() - before;
        benchmark::DoNotOptimize(director.drawList().vertices().data());
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    state.counters["setup_allocs"] = double(setupAllocations);
    state.counters["commands"] = double(director.drawList().commands().size());
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
