// The browser's front end: one engine and the game's application, stepped by
// the browser's animation frames and drawn into the page's canvas through
// WebGL 1 (OpenGL ES 2.0) by the shared renderer.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/app_shell.h"
#include "app/placeholder_ads.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/label.h"
#include "engine/seams.h"
#include "engine/store.h"
#include "engine/view.h"
#include "gles/gles_renderer.h"
#include "web/browser.h"
#include "web/page_store_seed.h"
#include "web/web_audio.h"
#include "web/web_host.h"
#include "web/web_input.h"

namespace tarvex::web {
namespace {

constexpr char kCanvas[] = "#canvas";
constexpr char kAssetRoot[] = "/assets";
// The persistent folder the page mounts on IndexedDB before main runs.
constexpr char kStorePath[] = "/data/store.db";
constexpr float kFixedStepSeconds = 1.0f / 60.0f;
// A long pause between frames (a stall, a tab switch) steps no further than
// this (the phone player's bound too).
constexpr float kMaxStepSeconds = 0.05f;
// Used with a fixed clock only: the engine's clock then moves by counted frames, not by real time.
constexpr int kFramesPerClockSecond = 60;
constexpr float kPhoneWidthDp = 360.f;
constexpr float kBannerHeightDp = 50.f;

// Everything one page runs. The callbacks and the host transport keep raw pointers into it, so it
// is allocated once and stays in place.
struct Player {
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<WebHost> host;
    std::unique_ptr<AppShell> app;
    std::unique_ptr<gles::GlesRenderer> renderer;
    // Where the ads would be, texts in the game's font as on the desktop.
    std::unique_ptr<PlaceholderOverlay> placeholders;
    WebInput input;
    int width = 0, height = 0;
    bool fixedStep = false;
    bool fixedClock = false;
    bool background = false;
    double lastMillis = 0;
    // Counts frames that ran; held frames do not count, so key gestures dated by it wait as well.
    std::uint64_t frame = 0;
};

// Null until start() has succeeded, which is how tarvex_back knows whether there is a game to send
// the key to.
Player* player = nullptr;

// A prefix test: "ja" and "ja-JP" give Japanese, while "fr" or an empty tag falls back to English.
eng::Language languageOf(const std::string& tag) {
    return tag.rfind("ja", 0) == 0 ? eng::Language::Japanese : eng::Language::English;
}

// Repeated reports of the same state are dropped, so the application's enter and leave hooks
// strictly alternate.
void setBackground(Player& p, bool on) {
    if (on == p.background) return;
    p.background = on;
    if (on) {
        p.app->applicationDidEnterBackground();
        syncStore();  // a hidden page may never come back
    } else {
        p.app->applicationWillEnterForeground();
        p.lastMillis = pageMillis();  // the hidden time is not a step
    }
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    setBackground(*static_cast<Player*>(data), e->hidden != 0);
    return EM_FALSE;
}

// One animation frame. Ad reports and input come before the step so that the game reacts to them
// in this frame, and drawing follows so that it shows the result.
void runFrame() {
    Player& p = *player;
    const double start = pageMillis();
    const double hold = pageHoldFrame();
    // A negative hold means none. A hold of 120 runs frames 0 to 119 and then idles; the time is
    // still noted, so a released hold does not count as one long step.
    if (hold >= 0 && double(p.frame) >= hold) {
        p.lastMillis = start;
        return;
    }
    float dt = kFixedStepSeconds;
    if (!p.fixedStep) {
        // 16 ms gives 0.016 s and a 200 ms stall gives 0.05 s; the lower bound keeps a clock that
        // went backwards from giving a negative step.
        dt = std::clamp(float((start - p.lastMillis) / 1000.0), 0.f, kMaxStepSeconds);
    }
    p.lastMillis = start;
    // Advances at frames 60, 120 and so on; without the test for 0 the very first frame would
    // already add a second.
    if (p.fixedClock && p.frame > 0 && p.frame % kFramesPerClockSecond == 0)
        p.engine->clock().advance(1);

    eng::Director& director = p.engine->director();
    p.host->runDueCallbacks();
    p.input.applyFrame(p.frame, director);
    director.step(dt);
    // A hidden page still steps if a frame arrives, but draws nothing.
    if (!p.background) {
        p.renderer->draw(director.drawList(), *director.getView(), p.width, p.height);
        // Drawn second, over the finished game picture.
        const eng::DrawList& ads = p.placeholders->build(p.host->ads(), p.host->footerAdHeight());
        if (!ads.commands().empty())
            p.renderer->drawOver(ads, p.placeholders->view(), p.width, p.height);
    }
    // Raised before the report, so the first frame is reported as 1.
    ++p.frame;
    reportFrameDrawn(int(p.frame), pageMillis() - start);
    if (p.host->exitRequested()) {
        std::printf("tarvex: the game asked to exit; the page stays\n");
        emscripten_cancel_main_loop();
    }
}

bool start() {
    auto* p = new Player();  // lives as long as the page
    p->width = std::max(1, canvasPixelWidth());
    p->height = std::max(1, canvasPixelHeight());
    p->fixedStep = pageFixedStep();

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    // The page's screenshots read the canvas after the frame was presented.
    attrs.preserveDrawingBuffer = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attrs);
    if (gl <= 0 || emscripten_webgl_make_context_current(gl) != EMSCRIPTEN_RESULT_SUCCESS) {
        std::printf("tarvex: no WebGL context (%d)\n", int(gl));
        return false;
    }

    BrowserDevice device;
    device.language = browserLanguage();
    device.country = browserCountry();
    device.timeZone = browserTimeZone();
    device.userAgent = browserUserAgent();
    device.appVersion = TARVEX_VERSION;
    device.scaleFactor = float(p->width) / kPhoneWidthDp;
    device.footerAdHeight = std::round(kBannerHeightDp * float(p->width) / kPhoneWidthDp);
    eng::setCurrentLanguage(languageOf(device.language));

    eng::EngineConfig ec;
    ec.assetRoot = kAssetRoot;
    ec.storePath = kStorePath;
    ec.framePixels = eng::Size(float(p->width), float(p->height));
    const double seed = pageSeed();
    ec.seed = seed > 0 ? std::uint64_t(seed) : std::uint64_t(pageMillis() * 1000.0) + 1;
    const double clock = pageClock();
    p->fixedClock = clock > 0;
    ec.clock = p->fixedClock ? (long long)clock : -1;
    p->engine = std::make_unique<eng::Engine>(ec);
    p->engine->audio().setBackend(std::make_unique<WebAudio>(kAssetRoot));
    eng::Store& store = p->engine->store();
    if (store.isMemoryOnly())
        std::printf("tarvex: the store cannot reach %s: nothing is kept after this page\n",
                    kStorePath);
    store.setCommitObserver([](std::uint64_t) { syncStore(); });
    applyPageStoreSeed(store);

    p->renderer = std::make_unique<gles::GlesRenderer>();
    if (!p->renderer->ok()) {
        std::printf("tarvex: the renderer could not start\n");
        return false;
    }
    p->host = std::make_unique<WebHost>(device);
    p->placeholders = std::make_unique<PlaceholderOverlay>(p->width, p->height);
    setHostTransport(p->host.get());
    p->app = std::make_unique<AppShell>();
    p->app->initGLContextAttrs();
    if (!p->app->applicationDidFinishLaunching()) {
        std::printf("tarvex: the game's launch hook returned false\n");
        return false;
    }
    if (eng::View* view = p->engine->director().getView())
        eng::setLabelRenderScale(view->getScaleX());

    p->input.install(kCanvas);
    emscripten_set_visibilitychange_callback(p, EM_FALSE, onVisibility);
    std::printf("tarvex: %dx%d frame, %s steps, seed %llu, language %s\n", p->width, p->height,
                p->fixedStep ? "fixed 1/60 s" : "real-time", (unsigned long long)ec.seed,
                device.language.c_str());
    player = p;
    p->lastMillis = pageMillis();
    return true;
}

}  // namespace
}  // namespace tarvex::web

// Frame pixels (origin top-left) of a design point: tests aim their taps.
extern "C" EMSCRIPTEN_KEEPALIVE float tarvex_design_to_pixel(float x, float y, int axis) {
    // Axis 0 gives x and any other value y; without a view the answer is 0.
    const eng::View* view = eng::Director::get().getView();
    if (!view) return 0.f;
    const eng::Vec2 px = view->designToPixels(eng::Vec2(x, y));
    return axis == 0 ? px.x : px.y;
}

// A saved whole number, for tests: reads the page's own store only.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvex_store_integer(const char* key, int fallback) {
    if (!tarvex::web::player || !key) return fallback;
    return tarvex::web::player->engine->store().getIntegerForKey(key, fallback);
}

// The browser's back gesture or button, which the page turns into this.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvex_back() {
    if (tarvex::web::player) tarvex::web::player->input.key(tarvex::PlayerKey::Back);
}

int main() {
    if (!tarvex::web::start()) return 1;
    // A rate of 0 means the browser's animation frames. With false the call returns and main ends
    // while the loop goes on, which works because Player is on the heap, not on main's stack.
    emscripten_set_main_loop(tarvex::web::runFrame, 0, false);
    return 0;
}
