#pragma once
// The nine callbacks the host makes into the game. On a phone they are JNI
// exports of the host activity's native methods; the desktop host and tests
// call these functions directly, from any thread. Each forwards to one Helper
// function and does nothing else.
namespace tarvex::natives {

void processRemoteConfig(int kind, const char* value);
void finishMovieAd();
void interstitialAdShown();
void setNoMoreLogin(bool value);
bool getNoMoreLogin();
bool isNotificationPermissionRequested();
void requestedNotificationPermission();
bool isCCPAUser();
bool hasConsent();

}  // namespace tarvex::natives
