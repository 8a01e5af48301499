#include "app/host_natives.h"

#include <vector>

#include "app/engine_thread_queue.h"
#include "app/host_news_listener.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "services/helper.h"

namespace tarvex::natives {
namespace {

// The running scene's listening layers hear the news on the engine's thread.
void tellScreens(void (HostNewsListener::*news)()) {
    EngineThreadQueue::get().post([news] {
        const eng::Scene* scene = eng::Director::get().getRunningScene();
        if (!scene) return;
        const std::vector<eng::Node*> layers = scene->getChildren();
        for (eng::Node* layer : layers) {
            if (auto* listener = dynamic_cast<HostNewsListener*>(layer)) (listener->*news)();
        }
    });
}

}  // namespace

void processRemoteConfig(int kind, const char* value) {
    Helper::processRemoteConfig(kind, value);
    tellScreens(&HostNewsListener::newAppNewsArrived);
}
void finishMovieAd() {
    Helper::movieSucceeded();
    tellScreens(&HostNewsListener::rewardReported);
}
// The last showing's time is only read when a screen decides on the next
// interstitial; nothing on screen shows it.
void interstitialAdShown() {
    Helper::interstitialAdShown();
}
// The host keeps these flags in the game's store for itself; no screen shows them.
void setNoMoreLogin(bool value) {
    Helper::setNoMoreLogin(value);
}
bool getNoMoreLogin() {
    return Helper::getNoMoreLogin();
}
bool isNotificationPermissionRequested() {
    return Helper::isNotificationPermissionRequested();
}
void requestedNotificationPermission() {
    Helper::requestedNotificationPermission();
}
bool isCCPAUser() {
    return Helper::isCCPAUser();
}
bool hasConsent() {
    return Helper::hasConsent();
}

}  // namespace tarvex::natives
