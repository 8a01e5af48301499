/*
 * Runs one game from the host's start, surface, touch and frame calls. start and surfaceChanged
 * each store their half of what a launch needs, and the one that comes second launches. The drawer
 * belongs to the GL context and the runner to the session, so end drops the runner but keeps the
 * drawer and the surface size. Each frame steps the runner first and then draws what that step
 * left.
 */
#include "phone/phone_session.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "app/app_shell.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace tarvex::phone {
namespace {

// Only differences of this value count, and a change of the wall clock does not disturb them.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::uint64_t seedFromTime() {
    using namespace std::chrono;
    return std::uint64_t(
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

// A case-sensitive prefix test: "ja" and "ja-JP" give Japanese; "en", "fr" and an empty code give
// English.
eng::Language languageFromCode(const std::string& code) {
    return code.starts_with("ja") ? eng::Language::Japanese : eng::Language::English;
}

}  // namespace

PhoneSession::PhoneSession(DrawerFactory makeDrawer, TimeSource now)
    : makeDrawer_(std::move(makeDrawer)), now_(now ? std::move(now) : TimeSource(&steadySeconds)) {}

// The app shell is not a member, so destroying the members alone would not end it; end() does,
// before the runner goes.
PhoneSession::~PhoneSession() {
    end();
}

bool PhoneSession::start(const StartRequest& request) {
    if (state_ != State::Stopped) {
        eng::logLine("tarvex: start while a session runs: the running one ends first");
        end();
    }
    std::string why;
    std::optional<SessionSettings> settings = parseSessionSettings(request.settings, &why);
    if (!settings) {
        eng::logLine("tarvex: start refused, session settings: " + why);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(request.dataDir, ec);
    // A folder that already exists sets no error and is accepted, so ec is tested and not the
    // return value, which is false in that case too.
    if (ec || request.dataDir.empty()) {
        eng::logLine("tarvex: start refused, cannot use the data folder \"" + request.dataDir +
                     "\"" + (ec ? ": " + ec.message() : ""));
        return false;
    }
    request_ = request;
    settings_ = *settings;
    state_ = State::Started;
    if (surfaceSize_) launch();
    return true;
}

void PhoneSession::surfaceCreated() {
    // The old drawer goes first: what it deletes would otherwise hit the
    // new drawer's objects in the new context.
    drawer_.reset();
    drawer_ = makeDrawer_ ? makeDrawer_() : nullptr;
}

void PhoneSession::surfaceChanged(int widthPixels, int heightPixels, float density) {
    // An empty surface is ignored, and the last usable size stays in force.
    if (widthPixels <= 0 || heightPixels <= 0) return;
    surfaceSize_ = {widthPixels, heightPixels};
    density_ = density;
    if (state_ == State::Started) {
        launch();
    } else if (runner_) {
        runner_->resizeFrame(widthPixels, heightPixels);
    }
}

void PhoneSession::launch() {
    eng::EngineConfig config;
    config.assetRoot = request_.assetDir;
    config.storePath = request_.dataDir + "/store.sqlite";
    config.framePixels = eng::Size(float(surfaceSize_->first), float(surfaceSize_->second));
    config.seed = settings_.seed.value_or(seedFromTime());
    // -1 means that no clock was given; it cannot clash with a given one, as the parser refuses
    // negative values.
    config.clock = settings_.clock.value_or(-1);
    runner_ = std::make_unique<GameRunner>(config, languageFromCode(request_.language));
    // The load made the process's application; an earlier end took it away.
    app_ = eng::Application::getInstance();
    if (!app_) app_ = startAppShell();
    eng::logLine("tarvex: launching at " + std::to_string(surfaceSize_->first) + "x" +
                 std::to_string(surfaceSize_->second) + " px, density " + std::to_string(density_));
    state_ = State::Running;
    // touch() drops events unless a game is running, so the lift of a finger held when the last
    // session ended was not seen; kept, it would block the new game's first Down.
    finger_ = OneFinger();
    lastFrame_.reset();
    if (!runner_->launch(*app_)) {
        eng::logLine("tarvex: the game's launch hook returned false");
        end();
    }
}

float PhoneSession::nextStep() {
    if (settings_.fixedStep) return *settings_.fixedStep;
    const double now = now_();
    // The first frame after a launch or a resume has nothing to measure from and takes the
    // director's interval. Afterwards a gap of 0.2 s is cut to 0.05 below, and a time source that
    // runs backwards gives 0 instead of a negative step.
    const double elapsed = lastFrame_ ? now - *lastFrame_
                                      : double(runner_->engine().director().getAnimationInterval());
    lastFrame_ = now;
    return float(std::clamp(elapsed, 0.0, double(kLongestFrameSeconds)));
}

void PhoneSession::drawFrame() {
    if (state_ != State::Running && state_ != State::Paused) return;
    runner_->step(nextStep());
    if (!drawer_ || !surfaceSize_) return;
    const eng::Director& director = runner_->engine().director();
    if (const eng::View* view = director.getView())
        drawer_->draw(director.drawList(), *view, surfaceSize_->first, surfaceSize_->second);
}

void PhoneSession::touch(int action, int pointerId, float x, float y) {
    if (state_ != State::Running) return;
    const std::optional<TouchPhase> phase = finger_.accept(action, pointerId);
    if (!phase) return;
    // The game knows one finger, always by the same id.
    constexpr int kFinger = 0;
    eng::Director& director = runner_->engine().director();
    const eng::Vec2 at(x, y);
    switch (*phase) {
        case TouchPhase::Down:
            director.touchDownPixels(kFinger, at);
            break;
        case TouchPhase::Move:
            director.touchMovePixels(kFinger, at);
            break;
        case TouchPhase::Up:
            director.touchUpPixels(kFinger, at);
            break;
        case TouchPhase::Cancel:
            director.touchCancelPixels(kFinger, at);
            break;
    }
}

void PhoneSession::backPressed() {
    if (state_ == State::Running) runner_->pressBack();
}

void PhoneSession::pause() {
    if (state_ != State::Running) return;
    state_ = State::Paused;
    runner_->enterBackground();
}

void PhoneSession::resume() {
    if (state_ != State::Paused) return;
    state_ = State::Running;
    lastFrame_.reset();  // the time away is not one long frame
    runner_->enterForeground();
}

void PhoneSession::end() {
    if (state_ == State::Stopped) return;
    // Set before the teardown, so an end() called from within it returns at once.
    state_ = State::Stopped;
    if (runner_) {
        // The application ends the audio engine on its way out, so it goes
        // while the engine is still there.
        endAppShell();
        app_ = nullptr;
        runner_.reset();
    }
}

}  // namespace tarvex::phone
