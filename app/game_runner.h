#pragma once
// The game in an engine, as every front end drives it: the desktop player's
// sessions and the phone library's activity both make one, launch the
// application through it and step it frame by frame. What differs between
// them (where time, touches and the surface come from, what draws the frame)
// stays with the front end.
#include <cstdint>
#include <memory>

#include "engine/application.h"
#include "engine/engine.h"

namespace tarvex {

class GameRunner {
public:
    // Makes the engine, current from now on, with the device language set.
    GameRunner(const eng::EngineConfig& config, eng::Language language);
    // The application must be gone (or never launched) by now: it ends the
    // audio engine on its way out, which needs the engine.
    ~GameRunner();
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    // The application's context setup and launch hooks; then text is
    // rasterised at the frame's own resolution. False when launch says so.
    // Not owned; it must outlive every later call.
    bool launch(eng::Application& app);
    bool launched() const { return app_ != nullptr; }

    // One engine frame of dt seconds. A fixed clock then gains the whole
    // seconds that the stepped time has passed, so game time and the clock
    // agree however the frames are cut (at 1/60 s: a second every 60 frames).
    void step(float dt);
    double steppedSeconds() const { return steppedSeconds_; }

    // A new frame size for a launched game: the same design area refitted.
    void resizeFrame(int widthPixels, int heightPixels);

    // The Back key, pressed and released.
    void pressBack();
    void enterBackground();
    void enterForeground();

    eng::Engine& engine() { return *engine_; }

private:
    std::unique_ptr<eng::Engine> engine_;
    eng::Application* app_ = nullptr;
    double steppedSeconds_ = 0.0;
    std::int64_t clockSecondsGained_ = 0;
};

}  // namespace tarvex
