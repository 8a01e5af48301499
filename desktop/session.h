#pragma once
// One run of the game under the desktop host, frame by frame: the engine, the
// host, the application's launch and lifecycle hooks, and the events of a
// script or a window applied at frame starts. Every frame is 1/60 s; the
// engine's clock starts at the session's clock and gains a second every 60
// frames, so frame numbers are the session's whole timeline.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_runner.h"
#include "desktop/desktop_host.h"
#include "desktop/host_thread.h"
#include "desktop/script.h"
#include "desktop/store_seed.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/engine.h"

namespace tarvex::desktop {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;
// Frames of kFrameSeconds in one second of the session's fixed clock.
inline constexpr int kFramesPerClockSecond = 60;

struct SessionConfig {
    std::string assetDir;
    std::string storePath;  // "" keeps the store in memory
    int frameWidth = 1080;
    int frameHeight = 1920;
    std::uint64_t seed = 1;
    std::int64_t clock = 0;  // seconds since the epoch at frame 0
    eng::Language language = eng::Language::English;
    StoreSeed storeSeed;
    HostSettings host;
    // Every applied event is kept for --record; a long session without it
    // should not grow by one entry per touch.
    bool keepAppliedEvents = true;
};

using AppFactory = std::function<std::unique_ptr<eng::Application>()>;

class Session {
public:
    Session(SessionConfig config, AppFactory makeApp, LinkOpener opener = LinkOpener(),
            DesktopHost::Clipboard clipboard = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Before launch (the mixer in a window; none headless).
    void setAudioBackend(std::unique_ptr<eng::AudioBackend> backend);
    // Seeds the store, installs the host, runs the context setup and launch
    // hooks. False when launch says so.
    bool launch();

    // Queues an event for the current frame (or, with its frame set later, a
    // later one); applied when that frame runs. Events of a frame apply in
    // the order queued, after the host's due reports.
    void schedule(ScriptEvent event);
    // Runs the current frame: host reports, events, one director step.
    // True when a `dump` event asked for this frame's dumps.
    bool runFrame();
    // The frame runFrame() runs next.
    std::uint64_t frame() const { return frame_; }
    bool exitRequested() const { return host_->exitRequested(); }

    // Every event applied so far, with the host's reports as callback events:
    // replaying them reproduces the session.
    const std::vector<ScriptEvent>& applied() const { return applied_; }
    // Called after each applied event (dumps hook in here).
    void onApplied(std::function<void(const ScriptEvent&)> fn) { onApplied_ = std::move(fn); }

    DesktopHost& host() { return *host_; }
    eng::Engine& engine() { return runner_->engine(); }
    eng::Application* app() { return app_.get(); }
    const SessionConfig& config() const { return config_; }
    // The store as it was just before launch (after the seed): the state a
    // replay starts from.
    const StoreSeed& storeAtLaunch() const { return storeAtLaunch_; }

private:
    void apply(const ScriptEvent& e);
    void deliver(const CallbackCall& call);

    SessionConfig config_;
    AppFactory makeApp_;
    std::unique_ptr<GameRunner> runner_;
    std::unique_ptr<DesktopHost> host_;
    std::unique_ptr<HostThread> hostThread_;
    std::unique_ptr<eng::Application> app_;
    std::unique_ptr<eng::AudioBackend> pendingAudio_;
    std::vector<ScriptEvent> queued_;
    std::vector<ScriptEvent> applied_;
    std::function<void(const ScriptEvent&)> onApplied_;
    StoreSeed storeAtLaunch_;
    std::uint64_t frame_ = 0;
    struct Release {
        std::uint64_t frame;
        eng::Vec2 pos;
    };
    std::vector<Release> releases_;  // taps lift their finger a frame later
    bool launched_ = false;
    bool dumpRequested_ = false;
};

}  // namespace tarvex::desktop
