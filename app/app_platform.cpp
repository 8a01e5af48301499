/*
 * Forwards platform services to the host by method name and gives fixed answers for those that
 * need no host call. It keeps no state of its own, so ordering rules, such as clearing
 * notifications before scheduling new ones, rest with the callers.
 */
#include "app/app_platform.h"

#include <string>

#include "app/host_call.h"
#include "services/helper.h"

using tarvex::host::callBool;
using tarvex::host::callFloat;
using tarvex::host::callText;
using tarvex::host::callVoid;

const char* AppPlatform::getUserTimeZone() {
    return callText<"getUserTimeZone">();
}
bool AppPlatform::isATTStatusDenied() {
    return false;
}
void AppPlatform::logEventCustom(const char* eventName) {
    callVoid<"logEventCustom">(eventName);
}
const char* AppPlatform::getAnalyticsInstanceId() {
    return callText<"getAnalyticsInstanceId">();
}
void AppPlatform::loginGame() {}
// AppShell stops the frame loop in the background only when this is true; on false the loop keeps
// running.
bool AppPlatform::hasFirstSignInAttemptFinished() {
    return callBool<"hasFirstSignInAttemptFinished">();
}
void AppPlatform::sendScore(int board, int score) {
    callVoid<"sendScore">(board, score);
}
void AppPlatform::showLeaderBoard() {
    callVoid<"showLeaderBoard">();
}
float AppPlatform::getScaleFactor() {
    return callFloat<"getScaleFactor">(1.f);
}
float AppPlatform::getSafeareaBottomY() {
    return 0.f;
}
const char* AppPlatform::getOsVersionStr() {
    return callText<"getOsVersionStr">();
}
// Can be null, so callers must check before building a string from it; the boot screen turns null
// into an empty version.
const char* AppPlatform::getAppVersion() {
    return callText<"getAppVersion">();
}
const char* AppPlatform::getDeviceName() {
    return callText<"getDeviceName">();
}
const char* AppPlatform::getUserCountry() {
    return callText<"getUserCountry">();
}
float AppPlatform::getFooterAdHeight() {
    return callFloat<"getFooterAdHeight">(0.f);
}
void AppPlatform::toWebsite(const char* url) {
    callVoid<"toWebsite">(url);
}
void AppPlatform::toApp(const char* appId) {
    callVoid<"toApp">(appId);
}
void AppPlatform::toStore(const char* storeId) {
    callVoid<"toStore">(storeId);
}

void AppPlatform::toHomepage() {
    // The named string keeps the characters alive until toWebsite returns.
    const std::string url = Helper::getRecommendedAppURL();
    toWebsite(url.c_str());
}

bool AppPlatform::isAlreadyInstalled(const char* appId) {
    return callBool<"isAlreadyInstalled">(appId);
}

// The delay counts from now, in seconds: the three-day reminder passes 259200. The reminders
// differ in their second integer, 1 to 3.
void AppPlatform::scheduleLocalNotification(const char* text, float delaySeconds, bool flag,
                                            int first, int second) {
    callVoid<"scheduleLocalNotification">(text, delaySeconds, flag, first, second);
}

// AppShell calls this before scheduling, so repeated trips to the background do not pile up
// reminders.
void AppPlatform::unscheduleAllLocalNotification() {
    callVoid<"unscheduleAllLocalNotification">();
}

void AppPlatform::composeMail(const char* address, const char* subject, const char* body) {
    callVoid<"composeMail">(address, subject, body);
}

void AppPlatform::copyText(const char* text, const char* notice) {
    callVoid<"copyText">(text, notice);
}

void AppPlatform::commonShare(const char* text, const char* secondText) {
    callVoid<"commonShare">(text, secondText);
}

void AppPlatform::exitApp() {
    callVoid<"exitApp">();
}
// Does nothing, in keeping with isATTStatusDenied, which never reports a denial.
void AppPlatform::goATTSetting() {}
