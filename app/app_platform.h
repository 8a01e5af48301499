#pragma once
// Every host service other than advertising: analytics, leaderboard, device
// information, links, notifications, mail, clipboard and sharing. Texts go in
// as UTF-8 C strings (null reaches the host as a null string). Text results
// are null when the host lacks the method or answers null, and otherwise stay
// valid until the end of the current frame.
class AppPlatform {
public:
    AppPlatform() = delete;

    static const char* getUserTimeZone();
    // The host has no tracking-authorisation prompt: never denied.
    static bool isATTStatusDenied();
    static void logEventCustom(const char* eventName);
    static const char* getAnalyticsInstanceId();
    // Sign-in is started by the host itself.
    static void loginGame();
    static bool hasFirstSignInAttemptFinished();
    // board: 0 the best distance, 1 the most coins of one run.
    static void sendScore(int board, int score);
    static void showLeaderBoard();
    // 1.0 when the host lacks it.
    static float getScaleFactor();
    static float getSafeareaBottomY();
    static const char* getOsVersionStr();
    static const char* getAppVersion();
    static const char* getDeviceName();
    static const char* getUserCountry();
    static float getFooterAdHeight();
    static void toWebsite(const char* url);
    static void toApp(const char* appId);
    static void toStore(const char* storeId);
    // The maker's app page, through toWebsite.
    static void toHomepage();
    static bool isAlreadyInstalled(const char* appId);
    static void scheduleLocalNotification(const char* text, float delaySeconds, bool flag,
                                          int first, int second);
    static void unscheduleAllLocalNotification();
    static void composeMail(const char* address, const char* subject, const char* body);
    static void copyText(const char* text, const char* notice);
    static void commonShare(const char* text, const char* secondText);
    static void exitApp();
    static void goATTSetting();
};
