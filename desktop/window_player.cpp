/*
 * Opens a window on the game and plays it in real time until the window is closed or the game asks
 * to exit. Each turn of the loop makes script events out of SDL's, hands them to the session, runs
 * one frame, draws it and sleeps until the next is due. Input so reaches the game in the form a
 * script's does, which is what a recording keeps. Configuration, SDL, device, session, launch and
 * canvas come up in that order, and the loop only borrows them.
 */
#include "desktop/window_player.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "desktop/frame_canvas.h"
#include "desktop/host_overlay.h"
#include "desktop/keyboard_gestures.h"
#include "desktop/mixer_audio.h"
#include "desktop/record.h"
#include "desktop/render_device.h"
#include "desktop/sdl_library.h"
#include "desktop/session_setup.h"
#include "desktop/window_icon.h"
#include "engine/director.h"
#include "engine/view.h"

namespace tarvex::desktop {
namespace {

// The largest window scale that fits the frame on the desktop, at most 1.
float fitScale(int frameWidth, int frameHeight) {
    SDL_Rect usable;
    if (sdl().GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return 0.5f;
    const float margin = 0.92f;
    // The tighter side decides. A 1080x1920 frame on a 1920x1080 desktop gets min(1, 1.64, 0.5175)
    // = 0.5175, so a window of 558x993.
    return std::min({1.f, margin * float(usable.w) / float(frameWidth),
                     margin * float(usable.h) / float(frameHeight)});
}

// The game's own icon, as the exit dialog shows it, for the title bar and
// the task switcher.
constexpr char kWindowIcon[] = "link_tarvex.png";

void toggleFullScreen(SDL_Window* window) {
    // SDL's desktop flag contains the plain full-screen bit, so either kind of full screen counts
    // as full here.
    const bool full = (sdl().GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    sdl().SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::optional<DesktopKey> keyFor(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return DesktopKey::Back;
        case SDLK_SPACE:
            return DesktopKey::Jump;
        case SDLK_UP:
            return DesktopKey::LaneUp;
        case SDLK_DOWN:
            return DesktopKey::LaneDown;
        case SDLK_p:
            return DesktopKey::Pause;
        default:
            return std::nullopt;
    }
}

// Events of the current frame gather in frameEvents_ and go to the session just before it runs,
// which leaves time to merge moves. The objects passed in must outlive the loop.
class WindowLoop {
public:
    WindowLoop(SDL_Window* window, Session& session, FrameCanvas& canvas, HostOverlay& overlay)
        : window_(window), session_(session), canvas_(canvas), overlay_(overlay) {}

    void run() {
        // Kept as a double, so that the fraction of a tick in each frame is not dropped sixty
        // times a second.
        const double ticksPerFrame =
            double(sdl().GetPerformanceFrequency()) * double(kFrameSeconds);
        double next = double(sdl().GetPerformanceCounter());
        while (running_) {
            pollEvents();
            // Must come before runFrame(), or the input would wait for the next frame.
            for (ScriptEvent& e : frameEvents_) session_.schedule(std::move(e));
            frameEvents_.clear();
            session_.runFrame();
            if (session_.exitRequested()) running_ = false;
            // A hidden or minimized window is not drawn, but its frames still run and the
            // session's clock goes on.
            if (!background_) draw();
            // Counted from the last deadline, not from now, so one late wake-up does not delay all
            // later frames.
            next += ticksPerFrame;
            const double now = double(sdl().GetPerformanceCounter());
            // Up to ten frames late (about 167 ms) neither branch applies, and frames run without
            // a wait until they have caught up.
            if (next > now) {
                // The cast drops the fraction: 10.7 ms left sleeps for 10, so rounding does not
                // make the frame late.
                sdl().Delay(
                    Uint32((next - now) * 1000.0 / double(sdl().GetPerformanceFrequency())));
            } else if (now - next > ticksPerFrame * 10) {
                next = now;  // far behind (a stall): don't rush to catch up
            }
        }
    }

private:
    int frame() const { return int(session_.frame()); }

    void add(ScriptEvent e) {
        // An event meant for a frame already gone is moved to the current one. Later ones go
        // straight to the session, which holds them until their frame.
        e.frame = std::max(e.frame, frame());
        if (e.frame == frame()) {
            frameEvents_.push_back(std::move(e));
        } else {
            session_.schedule(std::move(e));
        }
    }

    // Only a move directly after a move is merged: Down, Move, Move, Up becomes Down, Move, Up, so
    // presses and lifts keep their order.
    void addTouch(ScriptEvent::Kind kind, int x, int y) {
        ScriptEvent e;
        e.kind = kind;
        e.frame = frame();
        e.pos = toDesign(x, y);
        // Moves within one frame collapse into the last.
        if (kind == ScriptEvent::Kind::Move && !frameEvents_.empty() &&
            frameEvents_.back().kind == ScriptEvent::Kind::Move) {
            frameEvents_.back().pos = e.pos;
            return;
        }
        frameEvents_.push_back(std::move(e));
    }

    // Window position to frame pixels, then to design units. With the picture at x = 100 and 540
    // wide for a 1080 frame, the mouse at 370 gives (370 - 100) * 1080 / 540 = 540. Beside the
    // picture the result lies outside the frame.
    eng::Vec2 toDesign(int x, int y) const {
        const SDL_Rect r = canvas_.presentedRect();
        const eng::View& view = *session_.engine().director().getView();
        if (r.w <= 0 || r.h <= 0) return {};
        const float fx = float(x - r.x) * float(canvas_.width()) / float(r.w);
        const float fy = float(y - r.y) * float(canvas_.height()) / float(r.h);
        return view.pixelsToDesign(eng::Vec2(fx, fy));
    }

    // While this holds, new presses are dropped before they become events. A finger already down
    // may still move and lift.
    bool fullScreenAd() const {
        const AdState a = session_.host().ads();
        return a.interstitialFramesLeft > 0 || a.rewardFramesLeft > 0;
    }

    void setBackground(bool on) {
        // Called every frame, so only a change makes an event.
        if (on == background_) return;
        background_ = on;
        ScriptEvent e;
        e.kind = on ? ScriptEvent::Kind::Background : ScriptEvent::Kind::Foreground;
        e.frame = frame();
        frameEvents_.push_back(std::move(e));
    }

    void pollEvents() {
        SDL_Event ev;
        while (sdl().PollEvent(&ev)) {
            handle(ev);
        }
        // The window's state after the frame's events, not each event: X11
        // shows, hides and shows a new window before its first frame.
        const Uint32 flags = sdl().GetWindowFlags(window_);
        setBackground((flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0);
    }

    void handle(const SDL_Event& ev) {
        switch (ev.type) {
            case SDL_QUIT:
                running_ = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button != SDL_BUTTON_LEFT || fullScreenAd()) break;
                // This click only closes the form. fingerDown_ stays false, so its release is
                // ignored as well.
                if (session_.host().ads().consentForm) {
                    session_.host().dismissConsentForm();
                    break;
                }
                if (frame() < gestureUntil_) break;  // a key's touch is still on the glass
                fingerDown_ = true;
                addTouch(ScriptEvent::Kind::Down, ev.button.x, ev.button.y);
                break;
            case SDL_MOUSEMOTION:
                if (fingerDown_) addTouch(ScriptEvent::Kind::Move, ev.motion.x, ev.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button != SDL_BUTTON_LEFT || !fingerDown_) break;
                fingerDown_ = false;
                addTouch(ScriptEvent::Kind::Up, ev.button.x, ev.button.y);
                break;
            case SDL_KEYDOWN: {
                // A held key counts once.
                if (ev.key.repeat) break;
                if (ev.key.keysym.sym == SDLK_F11) {
                    toggleFullScreen(window_);
                    break;
                }
                const auto key = keyFor(ev.key.keysym.sym);
                if (!key) break;
                if (session_.host().ads().consentForm && *key == DesktopKey::Back) {
                    session_.host().dismissConsentForm();
                    break;
                }
                if (fullScreenAd()) break;
                // The game sees one finger, so a key's gesture may not start while the mouse or an
                // earlier gesture has it. Back is exempt.
                if (*key != DesktopKey::Back && (fingerDown_ || frame() < gestureUntil_)) break;
                const float designHeight =
                    session_.engine().director().getView()->getVisibleSize().height;
                for (ScriptEvent& e : keyGesture(*key, frame(), designHeight)) {
                    // The first frame at which the finger is free again. A tap lifts a frame after
                    // it lands, hence the extra one: a tap at frame 100 gives 102, an Up at 104
                    // gives 105.
                    gestureUntil_ = std::max(
                        gestureUntil_, e.frame + 1 + (e.kind == ScriptEvent::Kind::Tap ? 1 : 0));
                    add(std::move(e));
                }
                break;
            }
            default:
                break;
        }
    }

    void draw() {
        eng::Director& director = session_.engine().director();
        // Ads and the consent form belong to the host, not the game's draw list, so they are built
        // anew for each drawn frame and passed with a view of their own.
        const eng::DrawList& overlay =
            overlay_.build(session_.host().ads(), session_.host().footerAdHeight());
        canvas_.draw(director.drawList(), *director.getView(), overlay, overlay_.view());
        canvas_.present();
    }

    SDL_Window* window_;
    Session& session_;
    FrameCanvas& canvas_;
    HostOverlay& overlay_;
    std::vector<ScriptEvent> frameEvents_;
    bool running_ = true;
    bool background_ = false;
    bool fingerDown_ = false;
    int gestureUntil_ = 0;
};

}  // namespace

// A variable that is set but empty counts as unset.
bool noDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return !(x && *x) && !(w && *w);
}

// Returns 2 for a bad configuration and 1 when the display, window, launch or canvas fails.
int runWindowCommand(const Options& o, const AppFactory& makeApp,
                     const std::string& defaultAssetDir) {
    auto config = sessionConfigFrom(o, true, defaultAssetDir);
    if (!config) {
        std::fprintf(stderr, "tarvex: %s\n", config.error().c_str());
        return 2;
    }
    // Copied now, because config is moved into the session while the canvas and overlay still need
    // the size.
    const int fw = config->frameWidth, fh = config->frameHeight;
    std::string missing;
    if (!sdlLibrary(&missing)) {
        std::fprintf(stderr, "tarvex: no SDL2: %s\n", missing.c_str());
        return 1;
    }
    // fitScale needs video running to ask for the desktop's bounds. SDL counts these starts, so
    // the quit below undoes just this one.
    if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "tarvex: no display: %s\n", sdl().GetError());
        return 1;
    }
    const float scale = fitScale(fw, fh);
    std::string error;
    // At least one pixel a side, however small the scale.
    auto device = RenderDevice::openWindow("Tarvex", std::max(1, int(float(fw) * scale)),
                                           std::max(1, int(float(fh) * scale)), &error);
    sdl().QuitSubSystem(SDL_INIT_VIDEO);  // the device holds its own reference
    if (!device) {
        std::fprintf(stderr, "tarvex: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    // Has to precede the move of config into the session.
    setWindowIcon(device->window(), config->assetDir + "/" + kWindowIcon);
    {
        // The inner block destroys the session before the device goes out of scope.
        Session session(std::move(config).value(), makeApp, LinkOpener(),
                        [](const std::string& text) { sdl().SetClipboardText(text.c_str()); });
        std::string why;
        // A sound problem is reported, but the game still starts.
        session.setAudioBackend(MixerAudio::open(o.mute, &why));
        if (!why.empty()) std::fprintf(stderr, "tarvex: sound: %s\n", why.c_str());
        if (!session.launch()) {
            std::fprintf(stderr, "tarvex: the game's launch hook returned false\n");
            return 1;
        }
        FrameCanvas canvas(*device, fw, fh);
        if (!canvas.ok()) {
            std::fprintf(stderr, "tarvex: no renderer for a %dx%d frame\n", fw, fh);
            return 1;
        }
        HostOverlay overlay(fw, fh);
        std::printf(
            "tarvex: %dx%d frame in a %.0f%% window (renderer: %s); seed %llu, clock %lld\n", fw,
            fh, double(scale) * 100.0, device->driver().c_str(),
            static_cast<unsigned long long>(session.config().seed),
            static_cast<long long>(session.config().clock));
        WindowLoop(device->window(), session, canvas, overlay).run();
        if (!o.recordFile.empty()) {
            // Written while the session still exists. frame() is the next frame to run, so it
            // equals the number already run.
            if (!writeRecord(o.recordFile, session, session.frame(), &error)) {
                std::fprintf(stderr, "tarvex: %s\n", error.c_str());
            } else {
                std::printf("tarvex: recorded %llu frames to %s\n",
                            static_cast<unsigned long long>(session.frame()), o.recordFile.c_str());
            }
        }
        // The session ends here: the game's teardown ends the audio, the
        // engine closes the store.
    }
    return 0;
}

}  // namespace tarvex::desktop
