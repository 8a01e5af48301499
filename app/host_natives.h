#pragma once
// The nine callbacks the host makes into the game. On a phone they are JNI
// exports of the host activity's native methods; the desktop host and tests
// call these functions directly.
//
// Threads: each may be called from any thread, at any time, also while the
// frame loop is stopped. What a callback saves is saved on the calling thread
// and durable when it returns (a payment must survive the process dying
// before the next frame). What it changes in the game's screens is handed to
// the engine's thread (app/engine_thread_queue.h) and reaches the running
// scene's HostNewsListener layers before the next frame's input; nothing here
// touches a node or a screen on the calling thread. The answering callbacks
// read the latest saved values, also those a callback saved a moment before.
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
