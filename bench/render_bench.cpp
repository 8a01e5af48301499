// Rendering one frame at 1080 x 1920 with the renderer the headless mode uses
// (OpenGL on llvmpipe where available): the draw list turned into SDL
// geometry and drawn, timed until the GPU has finished (a one-pixel read
// back waits for it). Two scenes: a synthetic busy one (300 scaled, tinted
// sprites, 20 labels, nine-slices, a clipped scroll view, a translucent
// layer) and the game's own run, reached from launch through the menus.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/app_shell.h"
#include "desktop/frame_renderer.h"
#include "desktop/render_device.h"
#include "desktop/screenshooter.h"
#include "desktop/session.h"
#include "engine/all.h"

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

// The game from launch: accept the privacy policy, START, Start Run, then
// play on until the run is under way.
std::unique_ptr<tarvex::desktop::Session> runSession() {
    tarvex::desktop::SessionConfig c;
    c.assetDir = TARVEX_ASSET_DIR;
    c.clock = 1700000000;
    auto session =
        std::make_unique<tarvex::desktop::Session>(c, [] { return std::make_unique<AppShell>(); });
    session->launch();
    const auto script = tarvex::desktop::parseScript(
        "at 40 tap 320 412\nat 160 tap 160 219\nat 270 tap 320 925\nat 560 tap 320 100\n");
    for (const auto& e : script.value().events) session->schedule(e);
    while (session->frame() < 700) session->runFrame();
    return session;
}

struct RenderFixture {
    // The synthetic scene in an engine of its own.
    explicit RenderFixture(eng::Scene* (*makeScene)()) {
        engine = std::make_unique<eng::Engine>(benchConfig());
        eng::Director& d = engine->director();
        d.getView()->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::ShowAll);
        eng::setLabelRenderScale(d.getView()->getScaleX());
        d.runWithScene(makeScene());
        for (int i = 0; i < 2; ++i) d.step(1.0f / 60.0f);
        openRenderer();
    }
    // The game's own run.
    explicit RenderFixture(std::unique_ptr<tarvex::desktop::Session> s) : session(std::move(s)) {
        openRenderer();
    }
    eng::Director& director() {
        return session ? session->engine().director() : engine->director();
    }
    void openRenderer() {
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
        eng::Director& d = director();
        renderer->draw(d.drawList(), *d.getView());
        SDL_Rect one{0, 0, 1, 1};
        std::uint8_t px[4];
        SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, px, 4);
    }
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<tarvex::desktop::Session> session;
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
    const eng::DrawList& list = f.director().drawList();
    state.SetLabel(f.driver + ", " + std::to_string(list.vertices().size() / 3) + " triangles, " +
                   std::to_string(list.commands().size()) + " commands");
}

void BM_RenderBusyScene(benchmark::State& state) {
    RenderFixture f(busyScene);
    runBench(state, f);
}

void BM_RenderRunScene(benchmark::State& state) {
    RenderFixture f(runSession());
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
