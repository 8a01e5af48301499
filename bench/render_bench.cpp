// Rendering one frame at 1080 x 1920, side by side in one run: the GLES
// renderer the player draws with (OpenGL ES 2 on EGL), and SDL's OpenGL
// renderer drawing the same draw list as the player did before it (through
// the "offscreen" video driver). Both on the same GL driver (llvmpipe where
// there is no GPU), each timed until the GPU has finished (a one-pixel read
// back waits for it). Two scenes, each built once and drawn by both: a
// synthetic busy one (300 scaled, tinted sprites, 20 labels, nine-slices, a
// clipped scroll view, a translucent layer) and the game's own run, reached
// from launch through the menus.
#include <GLES2/gl2.h>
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
#include "gles/frame_target.h"
#include "gles/gles_renderer.h"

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

// A scene built once and drawn by both renderers: the same frame for each.
struct Scene {
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<tarvex::desktop::Session> session;
    eng::Director& director() {
        return session ? session->engine().director() : engine->director();
    }
};

Scene& busy() {
    static Scene s = [] {
        Scene b;
        b.engine = std::make_unique<eng::Engine>(benchConfig());
        eng::Director& d = b.engine->director();
        d.getView()->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::ShowAll);
        eng::setLabelRenderScale(d.getView()->getScaleX());
        d.runWithScene(busyScene());
        for (int i = 0; i < 2; ++i) d.step(1.0f / 60.0f);
        return b;
    }();
    return s;
}

Scene& run() {
    static Scene s = [] {
        Scene r;
        r.session = runSession();
        return r;
    }();
    return s;
}

std::string describe(const std::string& driver, Scene& scene) {
    const eng::DrawList& list = scene.director().drawList();
    return driver + ", " + std::to_string(list.vertices().size() / 3) + " triangles, " +
           std::to_string(list.commands().size()) + " commands";
}

// The player's renderer: the frame into an off-screen frame target on EGL.
void renderGles(benchmark::State& state, Scene& scene) {
    std::string error;
    tarvex::desktop::RenderDevice* device = tarvex::desktop::Screenshooter::device(&error);
    if (!device || !device->gles()) {
        state.SkipWithError(("no OpenGL ES 2 context: " + error).c_str());
        return;
    }
    // SDL's context may be current on this thread: let go of it first.
    device->releaseContext();
    device->makeCurrent();
    tarvex::gles::GlesRenderer renderer;
    tarvex::gles::FrameTarget target(kFrameWidth, kFrameHeight);
    if (!renderer.ok() || !target.ok()) {
        state.SkipWithError("the GLES renderer did not start");
        return;
    }
    eng::Director& d = scene.director();
    auto once = [&] {
        renderer.draw(d.drawList(), *d.getView(), target);
        std::uint8_t px[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    };
    once();  // uploads the textures
    for (auto _ : state) once();
    state.SetLabel(describe(device->driver(), scene));
}

// SDL's OpenGL renderer, set up as the player's was before the GLES one:
// opened once and kept, like the EGL device, so that the process never tears
// down one GL context while another is in use.
struct SdlDevice {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_GLContext context = nullptr;
    std::string name;
};

SdlDevice* sdlDevice() {
    static SdlDevice d = [] {
        SdlDevice s;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return s;
        s.window = SDL_CreateWindow("bench", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        if (s.window) {
            s.renderer = SDL_CreateRenderer(s.window, -1,
                                            SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        }
        SDL_RendererInfo info{};
        if (s.renderer && SDL_GetRendererInfo(s.renderer, &info) == 0) s.name = info.name;
        s.context = SDL_GL_GetCurrentContext();
        return s;
    }();
    return d.name == "opengl" ? &d : nullptr;
}

void renderSdl(benchmark::State& state, Scene& scene) {
    SdlDevice* device = sdlDevice();
    if (!device) {
        state.SkipWithError("no SDL OpenGL renderer");
        return;
    }
    // The GLES benchmarks made their own context current behind SDL's back:
    // SDL believes its context is still current unless told otherwise.
    SDL_GL_MakeCurrent(device->window, nullptr);
    SDL_GL_MakeCurrent(device->window, device->context);
    tarvex::desktop::FrameRenderer renderer(device->renderer, kFrameWidth, kFrameHeight);
    eng::Director& d = scene.director();
    auto once = [&] {
        renderer.draw(d.drawList(), *d.getView());
        SDL_Rect one{0, 0, 1, 1};
        std::uint8_t px[4];
        SDL_RenderReadPixels(device->renderer, &one, SDL_PIXELFORMAT_RGBA32, px, 4);
    };
    once();  // uploads the textures
    for (auto _ : state) once();
    state.SetLabel(describe("SDL " + device->name, scene));
}

void BM_RenderBusySceneGles(benchmark::State& state) {
    renderGles(state, busy());
}
void BM_RenderBusySceneSdl(benchmark::State& state) {
    renderSdl(state, busy());
}
void BM_RenderRunSceneGles(benchmark::State& state) {
    renderGles(state, run());
}
void BM_RenderRunSceneSdl(benchmark::State& state) {
    renderSdl(state, run());
}

}  // namespace

// Repetitions alternate between the two (--benchmark_enable_random_interleaving
// in scripts/perf-report.sh) so that a busy machine slows both alike.
BENCHMARK(BM_RenderBusySceneGles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderBusySceneSdl)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderRunSceneGles)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderRunSceneSdl)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
