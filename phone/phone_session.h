#pragma once
// The game as a phone's activity runs it: everything the activity-facing
// natives hand over, in the order a phone delivers it, on the thread where
// the engine runs (a phone's GL thread: the activity queues its touches, Back
// and lifecycle onto it). Nothing here is thread-safe; the host's callbacks
// from other threads take their own way in (app/host_natives.h).
//
// States: Stopped (before start, after end) -> Started (settings taken, the
// surface's size not yet known) -> Running <-> Paused (background), and back
// to Stopped at end. The engine is made and the game launched once both a
// start and a surface size have arrived, in either order. What this layer
// does not do: more than one finger (see one_finger.h), a frame size the
// game lays itself out for anew (a changed size refits the same design
// area), sound (a phone's audio backend is its own).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/game_runner.h"
#include "engine/draw_list.h"
#include "engine/view.h"
#include "phone/one_finger.h"
#include "phone/session_settings.h"

namespace eng {
class Application;
}

namespace tarvex::phone {

// Draws a frame into the current GL surface. One is made for every new GL
// context (the old one's objects died with its context).
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    virtual void draw(const eng::DrawList& list, const eng::View& view, int widthPixels,
                      int heightPixels) = 0;
};

// The longest step a measured frame gets: a stall (garbage collection, a
// slow frame) is not caught up in one leap, which would carry the runner
// through obstacles it never touched. 1/20 s is three frames at 60 Hz.
inline constexpr float kLongestFrameSeconds = 0.05f;

struct StartRequest {
    std::string dataDir;   // the app's own folder: the store goes here
    std::string assetDir;  // the packaged files
    std::string language;  // the device's language code ("en", "ja")
    std::string settings;  // session_settings.h; empty on a phone
};

class PhoneSession {
public:
    enum class State { Stopped, Started, Running, Paused };

    using DrawerFactory = std::function<std::unique_ptr<FrameDrawer>()>;
    // Monotonic seconds, for the measured frame time.
    using TimeSource = std::function<double()>;

    explicit PhoneSession(DrawerFactory makeDrawer, TimeSource now = {});
    ~PhoneSession();
    PhoneSession(const PhoneSession&) = delete;
    PhoneSession& operator=(const PhoneSession&) = delete;

    // False, with a log line, when the settings cannot be read or the data
    // folder cannot be made; nothing starts then. A start while a session
    // runs ends that one first.
    bool start(const StartRequest& request);
    // A new GL context is current on this thread.
    void surfaceCreated();
    void surfaceChanged(int widthPixels, int heightPixels, float density);
    // One engine step (the fixed step, else the time since the last frame,
    // capped), then the frame drawn into the surface. Frames keep stepping
    // in the background: the game stops its own loop there, except while it
    // still needs it (the host's first sign-in attempt).
    void drawFrame();
    // Surface pixels, origin top left.
    void touch(int action, int pointerId, float x, float y);
    void backPressed();
    void pause();
    void resume();
    // Ends the game (its teardown ends the audio, the store is closed). The
    // surface stays: a start that follows launches on it at once.
    void end();

    State state() const { return state_; }
    // Null until launched.
    GameRunner* runner() { return runner_.get(); }

private:
    void launch();
    float nextStep();

    DrawerFactory makeDrawer_;
    TimeSource now_;
    State state_ = State::Stopped;
    StartRequest request_;
    SessionSettings settings_;
    std::optional<std::pair<int, int>> surfaceSize_;
    float density_ = 1.f;
    std::unique_ptr<FrameDrawer> drawer_;
    std::unique_ptr<GameRunner> runner_;
    eng::Application* app_ = nullptr;
    OneFinger finger_;
    std::optional<double> lastFrame_;
};

}  // namespace tarvex::phone
