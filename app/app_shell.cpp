#include "app/app_shell.h"

#include <cassert>
#include <memory>

#include "app/ad_control.h"
#include "app/app_platform.h"
#include "app/default_layer.h"
#include "app/design_size.h"
#include "app/engine_thread_queue.h"
#include "app/foreground_listener.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/view.h"
#include "services/helper.h"
#include "services/localized_string.h"

namespace {

constexpr float kFrameInterval = 0.016666668f;  // 1/60 s

constexpr float kDay = 24 * 60 * 60;

// Return reminders, scheduled each time the app leaves the screen. The host
// gets flag false and first integer 1 for each; the second integer tells them
// apart.
struct Reminder {
    const char* key;
    const char* comment;
    float delaySeconds;
    int id;
};
constexpr Reminder kReminders[] = {
    {"PlayAgain3Day", "play-again nudge after 3 days", 3 * kDay, 1},
    {"PlayAgain2Week", "play-again nudge after 2 weeks", 14 * kDay, 2},
    {"PlayAgain1Month", "play-again nudge after 1 month", 30 * kDay, 3},
};

// The running scene's first layer; index 0 is the scene's camera.
eng::Node* runningLayer() {
    const eng::Scene* scene = eng::Director::get().getRunningScene();
    if (!scene || scene->getChildrenCount() < 2) return nullptr;
    return scene->getChildren()[1];
}

std::unique_ptr<AppShell> gAppShell;

}  // namespace

AppShell::AppShell() : firstScene_(&DefaultLayer::createScene) {}

AppShell::~AppShell() {
    // The engine may already be gone when the last shell dies at process exit.
    if (eng::Engine::exists()) eng::Audio::get().end();
}

void AppShell::initGLContextAttrs() {
    eng::ContextAttributes attrs;
    attrs.red = attrs.green = attrs.blue = attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    attrs.multisampling = 0;
    setContextAttributes(attrs);
}

bool AppShell::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::get();
    if (!director.getView()) {
        director.setView(eng::View::create("Tarvex", eng::Engine::current().config().framePixels));
    }
    director.setDisplayStats(false);
    director.setAnimationInterval(kFrameInterval);

    eng::View* view = director.getView();
    view->setDesignResolutionSize(tarvex::kDesignWidth,
                                  tarvex::designHeightForFrame(view->getFrameSize()),
                                  eng::ResolutionPolicy::ShowAll);

    // What the host's callbacks change on screen arrives before each frame's input.
    tarvex::EngineThreadQueue::get().attach(director);

    eng::Scene* first = firstScene_();
    assert(first && "the first-scene factory must make a scene");
    director.runWithScene(first);

    AppPlatform::unscheduleAllLocalNotification();
    return true;
}

void AppShell::applicationDidEnterBackground() {
    // While the host's first sign-in attempt runs, its screens need our loop.
    if (AppPlatform::hasFirstSignInAttemptFinished()) eng::Director::get().stopAnimation();
    Helper::pauseAllSound();
    AppPlatform::unscheduleAllLocalNotification();
    for (const Reminder& r : kReminders) {
        AppPlatform::scheduleLocalNotification(LocalizedString(r.key, r.comment), r.delaySeconds,
                                               false, 1, r.id);
    }
}

void AppShell::applicationWillEnterForeground() {
    eng::Director::get().startAnimation();
    // Reminders are only for while the game stays away.
    AppPlatform::unscheduleAllLocalNotification();

    eng::Node* layer = runningLayer();
    const bool toMenu = layer && layer->getName() == "MenuLayer" && !AdControl::existPopupAd();
    auto* menu = toMenu ? dynamic_cast<tarvex::ForegroundListener*>(layer) : nullptr;
    if (menu) {
        // The menu opens its return dialog and looks after the sound itself.
        menu->enterForeground();
    } else {
        Helper::resumeAllSound();
    }
    AdControl::getRemoteConfig();
}

namespace tarvex {

AppShell* startAppShell() {
    // The engine allows one application object at a time, so the old shell
    // goes before the new one is made.
    gAppShell.reset();
    gAppShell = std::make_unique<AppShell>();
    return gAppShell.get();
}

void endAppShell() {
    gAppShell.reset();
}

}  // namespace tarvex
