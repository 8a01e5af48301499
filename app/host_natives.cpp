#include "app/host_natives.h"

#include "services/helper.h"

namespace tarvex::natives {

void processRemoteConfig(int kind, const char* value) {
    Helper::processRemoteConfig(kind, value);
}
void finishMovieAd() {
    Helper::movieSucceeded();
}
void interstitialAdShown() {
    Helper::interstitialAdShown();
}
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
