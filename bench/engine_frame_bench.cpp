// One engine frame of a busy 640 × 1136 scene: N sprites, each moving under
// a repeating action, one per-frame callback, and the draw-list build; beside
// it the floor, a plain loop doing the same work (move N boxes back and
// forth, make each one's transform, write its quad), so that the engine's
// cost reads as a ratio measured in the same run. The allocation counter
// proves that a steady frame never touches the heap.
#include <benchmark/benchmark.h>

#include <cmath>

#include "alloc_counter.h"
#include "engine/all.h"

namespace {

using tvx::bench::allocationCount;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kBox = 32.f;        // texture size, pixels
constexpr float kColumnStep = 6.f;  // design units between columns
constexpr float kRowStep = 11.f;    // design units between rows
constexpr int kColumns = 100;
constexpr float kOffScreenShift = 800.f;  // past the 640-wide design area
const eng::Vec2 kMove(40, 10);

// Where sprite i starts; with `halfOff`, every other sprite starts beyond
// the right edge and stays there.
eng::Vec2 startOf(int i, bool halfOff) {
    const float shift = (halfOff && i % 2) ? kOffScreenShift : 0.f;
    return {float(i % kColumns) * kColumnStep + shift, float(i / kColumns % 100) * kRowStep};
}

float durationOf(int i) {
    return 0.5f + float(i % 5) * 0.1f;
}

eng::Scene* buildScene(int sprites, bool halfOff) {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    eng::Texture* texture = eng::Texture::createFromPixels(
        int(kBox), int(kBox), std::vector<std::uint8_t>(std::size_t(kBox * kBox * 4), 200), "box");
    for (int i = 0; i < sprites; ++i) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
        sprite->setPosition(startOf(i, halfOff));
        sprite->setOpacity(static_cast<std::uint8_t>(100 + i % 150));
        layer->addChild(sprite, i % 7 - 3);
        const float d = durationOf(i);
        sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::MoveBy::create(d, kMove), eng::MoveBy::create(d, kMove * -1.f)})));
    }
    float clock = 0.f;
    layer->schedule([clock](float dt) mutable { clock += dt; }, "tick");
    return scene;
}

void runEngine(benchmark::State& state, bool halfOff) {
    eng::setLogToStderr(false);
    eng::EngineConfig config;
    config.framePixels = eng::Size(1080, 1920);
    config.clock = 0;
    eng::Engine engine(config);
    eng::Director& director = engine.director();
    director.getView()->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::ShowAll);
    const std::size_t setupStart = allocationCount();
    director.runWithScene(buildScene(int(state.range(0)), halfOff));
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

void BM_FrameStep(benchmark::State& state) {
    runEngine(state, false);
}
BENCHMARK(BM_FrameStep)->Arg(300)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Half of the sprites beyond the right edge: what culling saves.
void BM_FrameStepHalfOffScreen(benchmark::State& state) {
    runEngine(state, true);
}
BENCHMARK(BM_FrameStepHalfOffScreen)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The floor: the same boxes, moves, transforms and quads, in plain loops over
// flat arrays, into the same draw-list vertex and command layout.
void BM_FrameFloor(benchmark::State& state) {
    const int n = int(state.range(0));
    struct Box {
        eng::Vec2 start;
        float duration;
        eng::Color4B color;
    };
    std::vector<Box> boxes(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        boxes[std::size_t(i)] = {startOf(i, false), durationOf(i),
                                 eng::Color4B(255, 255, 255, std::uint8_t(100 + i % 150))};
    std::vector<eng::DrawVertex> vertices(static_cast<std::size_t>(n) * 6);
    std::vector<eng::DrawCommand> commands(static_cast<std::size_t>(n));
    const eng::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    float time = 2.f;  // past the warm-up, as the engine's is
    for (auto _ : state) {
        time += kFrame;
        eng::DrawVertex* v = vertices.data();
        for (int i = 0; i < n; ++i) {
            const Box& b = boxes[std::size_t(i)];
            const float phase = std::fmod(time, 2.f * b.duration);
            const float f = phase < b.duration ? phase / b.duration : 2.f - phase / b.duration;
            const eng::Vec2 pos = b.start + kMove * f;
            // Anchor in the middle, scale 1: translate(pos - half box).
            const eng::Affine world{1.f, 0.f, 0.f, 1.f, pos.x - kBox / 2, pos.y - kBox / 2};
            const eng::Vec2 corners[4] = {world.apply({0, 0}), world.apply({kBox, 0}),
                                          world.apply({kBox, kBox}), world.apply({0, kBox})};
            for (int k = 0; k < 6; ++k) v[k] = {corners[kOrder[k]], uv[kOrder[k]], b.color};
            eng::DrawCommand& cmd = commands[std::size_t(i)];
            cmd.firstVertex = std::uint32_t(i * 6);
            cmd.vertexCount = 6;
            v += 6;
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(commands.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameFloor)->Arg(300)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
