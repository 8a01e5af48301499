/*
 * Drives one engine and one application for a front end: the constructor builds the engine,
 * launch() ties in the application, and step() then advances the frames and, where it is fixed,
 * the clock. launch() must come before the background and foreground hooks, which assert on it.
 * Launching and resizing both end by matching the text scale to the view.
 */
#include "app/game_runner.h"

#include <cassert>
#include <cmath>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/seams.h"
#include "engine/view.h"

namespace tarvex {
namespace {

// Without a view the text scale stays as it was.
void matchTextToFrame() {
    if (eng::View* view = eng::Director::get().getView())
        eng::setLabelRenderScale(view->getScaleX());
}

}  // namespace

GameRunner::GameRunner(const eng::EngineConfig& config, eng::Language language) {
    eng::setCurrentLanguage(language);
    engine_ = std::make_unique<eng::Engine>(config);
}

GameRunner::~GameRunner() = default;

bool GameRunner::launch(eng::Application& app) {
    assert(!app_ && "a runner launches its application once");
    app_ = &app;
    app.initGLContextAttrs();
    const bool ok = app.applicationDidFinishLaunching();
    matchTextToFrame();
    return ok;
}

void GameRunner::step(float dt) {
    engine_->director().step(dt);
    steppedSeconds_ += double(dt);
    eng::Clock& clock = engine_->clock();
    if (!clock.isFixed()) return;
    // Floors the running total, not each dt, so fractions carry over: steps of 0.4 s give 0, 0, 1,
    // and the third moves the clock by one second.
    const auto whole = static_cast<std::int64_t>(std::floor(steppedSeconds_));
    if (whole > clockSecondsGained_) {
        clock.advance(whole - clockSecondsGained_);
        clockSecondsGained_ = whole;
    }
}

void GameRunner::resizeFrame(int widthPixels, int heightPixels) {
    eng::View* view = engine_->director().getView();
    if (!view) return;
    view->setFrameSize(eng::Size(float(widthPixels), float(heightPixels)));
    matchTextToFrame();
}

void GameRunner::pressBack() {
    eng::Director& director = engine_->director();
    director.keyDown(eng::KeyCode::Back);
    director.keyUp(eng::KeyCode::Back);
}

void GameRunner::enterBackground() {
    assert(app_ && "launch the application before its lifecycle hooks");
    app_->applicationDidEnterBackground();
}

void GameRunner::enterForeground() {
    assert(app_ && "launch the application before its lifecycle hooks");
    app_->applicationWillEnterForeground();
}

}  // namespace tarvex
