// Rendering one frame at 1080 x 1920 with the renderer the headless mode uses
// (OpenGL on llvmpipe where available): the draw list turned into SDL
// geometry and drawn, timed until the GPU has finished (a one-pixel read
// back waits for it). Two scenes: a synthetic busy one (300 scaled, tinted
// sprites, 20 labels, nine-slices, a clipped scroll view, a translucent
// layer) and the game's own run after five seconds of play.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "desktop/frame_renderer.h"
#include "desktop/render_device.h"
#include "desktop/screenshooter.h"
#include "engine/all.h"
#include "run/game_layer.h"

namespace {

constexpr int kFrameWidth = 1080;
constexpr int kFrameHeight = 1920;

eng::EngineConfig benchConfig() {
    eng::EngineConfig c;
    c.assetRoot = TARVEX_ASSET_DIR;
    c.framePixels = eng::Size(kFrameWidth, kFrameHeight);
    c.clock = 1700000000;
    return c;
}

eng::Texture* checker(int size) {
    std::vector<std::uint8_t> px(std::size_t(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = &px[std::size_t((y * size + x) * 4)];
            const bool on = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = on ? 240 : 40;
            p[1] = 200;
            p[2] = on ? 60 : 220;
            p[3] = std::uint8_t(x < 4 || y < 4 ? 0 : 255);  // a transparent rim
        }
    }
    return eng::Texture::createFromPixels(size, size, std::move(px), "checker");
}

eng::Scene* busyScene() {
    auto* scene = eng::Scene::create();
    auto* layer = eng::Layer::create();
    scene->addChild(layer);
    layer->addChild(eng::ColorLayer::create(eng::Color4B(30, 40, 90, 255), 640, 1136));
    eng::Texture* tex = checker(64);
    for (int i = 0; i < 300; ++i) {
        auto* s = eng::Sprite::createWithTexture(tex);
        s->setPosition(float((i * 37) % 640), float((i * 53) % 1136));
        s->setScale(0.5f + float(i % 7) * 0.25f);
        s->setColor(eng::Color3B(std::uint8_t(128 + i % 128), 255, std::uint8_t(255 - i % 100)));
        s->setOpacity(std::uint8_t(160 + i % 96));
        s->setFlippedX(i % 3 == 0);
        layer->addChild(s, i % 5);
    }
    for (int i = 0; i < 20; ++i) {
        auto* l = eng::Label::createWithSystemFont(i % 2 ? "1,234,567 m" : "コイン 9,999",
                                                   "/system/fonts/DroidSans.ttf", 28 + i % 4 * 6);
        l->setPosition(320, float(60 + i * 52));
        if (i % 3 == 0) l->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
        layer->addChild(l, 10);
    }
    auto* view = eng::ScrollView::create();
    view->setContentSize(eng::Size(500, 400));
    view->setPosition(70, 300);
    view->setInnerContainerSize(eng::Size(500, 1200));
    for (int i = 0; i < 12; ++i) {
        auto* s = eng::Sprite::createWithTexture(tex);
        s->setPosition(250, float(50 + i * 100));
        view->getInnerContainer()->addChild(s);
    }
    layer->addChild(view, 20);
    auto* shade = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 120), 640, 300);
    layer->addChild(shade, 30);
    return scene;
}

struct RenderFixture {
    explicit RenderFixture(eng::Scene* (*makeScene)(), int warmFrames) {
        engine = std::make_unique<eng::Engine>(benchConfig());
        eng::Director& d = engine->director();
        d.getView()->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::ShowAll);
        eng::setLabelRenderScale(d.getView()->getScaleX());
        d.runWithScene(makeScene());
        for (int i = 0; i < warmFrames; ++i) d.step(1.0f / 60.0f);
        std::string error;
        tarvex::desktop::RenderDevice* device = tarvex::desktop::Screenshooter::device(&error);
        if (!device) return;
        driver = device->driver();
        renderer = std::make_unique<tarvex::desktop::FrameRenderer>(device->renderer(), kFrameWidth,
                                                                    kFrameHeight);
        sdl = device->renderer();
    }
    // Draws the frame and waits for the GPU to finish it.
    void renderOnce() {
        eng::Director& d = engine->director();
        renderer->draw(d.drawList(), *d.getView());
        SDL_Rect one{0, 0, 1, 1};
        std::uint8_t px[4];
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, px, 4);
    }
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<tarvex::desktop::FrameRenderer> renderer;
    SDL_Renderer* sdl = nullptr;
    std::string driver;
};

void runBench(benchmark::State& state, RenderFixture& f) {
    if (!f.renderer) {
        state.SkipWithError("no headless renderer");
        return;
    }
    f.renderOnce();  // uploads the textures
    for (auto _ : state) f.renderOnce();
    state.SetLabel(f.driver + ", " +
                   std::to_string(f.engine->director().drawList().vertices().size() / 3) +
                   " triangles, " +
                   std::to_string(f.engine->director().drawList().commands().size()) + " commands");
}

void BM_RenderBusyScene(benchmark::State& state) {
    RenderFixture f(busyScene, 2);
    runBench(state, f);
}

void BM_RenderRunScene(benchmark::State& state) {
    RenderFixture f([] { return GameLayer::sceneWithInt(1); }, 300);
    runBench(state, f);
}

}  // namespace

BENCHMARK(BM_RenderBusyScene)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderRunScene)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
