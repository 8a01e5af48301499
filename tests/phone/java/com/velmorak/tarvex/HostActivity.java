package com.velmorak.tarvex;

import java.util.ArrayList;
import java.util.List;

/**
 * The host activity as the Java session serves it: all 42 methods the game
 * calls, answering as the desktop player's host does headless (no ad shows
 * by itself, nothing opens, no callback comes unasked), with the device
 * answers the session fixes. Every call is written down with the frame it
 * came in, as the desktop's host.jsonl does.
 *
 * Declares the nine callbacks and the activity's natives as a phone's
 * activity does; the library binds them by their exported names.
 */
public final class HostActivity {
    private HostActivity() {}

    static final String TIME_ZONE = "Asia/Tokyo";
    static final String COUNTRY = "JP";
    static final String OS_VERSION = "Linux";
    static final String DEVICE_NAME = "Desktop";
    static final String APP_VERSION = "1.0.0";
    /** A phone's density: the frame is taken as 360 dp wide, as on the desktop. */
    static final float FRAME_WIDTH_DP = 360f;
    static final float BANNER_HEIGHT_DP = 50f;

    private static int frameWidth = 1080;
    private static long frame;
    private static boolean banner;
    private static boolean rectangle;
    private static boolean exitRequested;
    private static final List<String> calls = new ArrayList<>();

    // ---- the session's controls ----------------------------------------------

    static synchronized void setFrameWidth(int pixels) { frameWidth = pixels; }
    /** The frame whose events and step come next; calls are logged with it. */
    static synchronized void setFrame(long f) { frame = f; }
    static synchronized boolean bannerShown() { return banner; }
    static synchronized boolean rectangleShown() { return rectangle; }
    static synchronized boolean exitRequested() { return exitRequested; }
    /** "FRAME op", one per call, in order. */
    static synchronized List<String> calls() { return new ArrayList<>(calls); }

    static synchronized float footerAdHeight() {
        return Math.round(BANNER_HEIGHT_DP * frameWidth / FRAME_WIDTH_DP);
    }

    private static synchronized void record(String op) { calls.add(frame + " " + op); }

    // ---- advertising, consent, remote configuration ----------------------------

    public static boolean shouldShowUMPButton() {
        record("shouldShowUMPButton");
        return true;
    }
    public static void showUMPForm() { record("showUMPForm"); }
    public static void prepareInitialize() { record("prepareInitialize"); }
    public static void doInitialize() { record("doInitialize"); }
    public static void setConsentForAdCCPA() { record("setConsentForAdCCPA"); }
    public static void setConsentForFirebase() { record("setConsentForFirebase"); }
    public static void setConsentForCOPPATrue() { record("setConsentForCOPPATrue"); }
    public static void getRemoteConfig() { record("getRemoteConfig"); }
    public static synchronized void showFooterAd() {
        record("showFooterAd");
        banner = true;
    }
    public static synchronized void hideFooterAd() {
        record("hideFooterAd");
        banner = false;
    }
    public static void retryLoadFooterAd() { record("retryLoadFooterAd"); }
    public static void loadRectangleAd() { record("loadRectangleAd"); }
    public static synchronized void showRectangleAd() {
        record("showRectangleAd");
        rectangle = true;
    }
    public static synchronized void hideRectangleAd() {
        record("hideRectangleAd");
        rectangle = false;
    }
    public static synchronized boolean isRectangleAdShown() {
        record("isRectangleAdShown");
        return rectangle;
    }
    public static void showInterstitialAd() { record("showInterstitialAd"); }
    public static void showRewardAd() { record("showRewardAd"); }
    public static boolean canShowRewardAd() {
        record("canShowRewardAd");
        return true;
    }
    public static void retryLoadRewardAd() { record("retryLoadRewardAd"); }
    /** No full-screen ad is ever up: none shows by itself here. */
    public static boolean existPopupAd() {
        record("existPopupAd");
        return false;
    }

    // ---- every other platform service ------------------------------------------

    public static String getUserTimeZone() {
        record("getUserTimeZone");
        return TIME_ZONE;
    }
    public static void logEventCustom(String event) { record("logEventCustom"); }
    public static String getAnalyticsInstanceId() {
        record("getAnalyticsInstanceId");
        return "desktop-0000000000000000";
    }
    public static boolean hasFirstSignInAttemptFinished() {
        record("hasFirstSignInAttemptFinished");
        return true;
    }
    public static void sendScore(int board, int score) { record("sendScore"); }
    public static void showLeaderBoard() { record("showLeaderBoard"); }
    public static synchronized float getScaleFactor() {
        record("getScaleFactor");
        return frameWidth / FRAME_WIDTH_DP;
    }
    public static String getOsVersionStr() {
        record("getOsVersionStr");
        return OS_VERSION;
    }
    public static String getAppVersion() {
        record("getAppVersion");
        return APP_VERSION;
    }
    public static String getDeviceName() {
        record("getDeviceName");
        return DEVICE_NAME;
    }
    public static String getUserCountry() {
        record("getUserCountry");
        return COUNTRY;
    }
    public static float getFooterAdHeight() {
        record("getFooterAdHeight");
        return footerAdHeight();
    }
    public static void toWebsite(String url) { record("toWebsite"); }
    public static void toApp(String appId) { record("toApp"); }
    public static void toStore(String storeId) { record("toStore"); }
    public static boolean isAlreadyInstalled(String appId) {
        record("isAlreadyInstalled");
        return false;
    }
    public static void scheduleLocalNotification(
        String text, float delay, boolean flag, int first, int second) {
        record("scheduleLocalNotification");
    }
    public static void unscheduleAllLocalNotification() {
        record("unscheduleAllLocalNotification");
    }
    public static void composeMail(String address, String subject, String body) {
        record("composeMail");
    }
    public static void copyText(String text, String notice) { record("copyText"); }
    public static void commonShare(String text, String second) { record("commonShare"); }
    public static synchronized void exitApp() {
        record("exitApp");
        exitRequested = true;
    }

    // ---- the game's callbacks ------------------------------------------------------

    static native void processRemoteConfig(int kind, String value);
    static native void finishMovieAd();
    static native void interstitialAdShown();
    static native void setNoMoreLogin(boolean value);
    static native boolean getNoMoreLogin();
    static native boolean isNotificationPermissionRequested();
    static native void requestedNotificationPermission();
    static native boolean isCCPAUser();
    static native boolean hasConsent();

    // ---- what the activity and its GL surface view call ------------------------

    static native boolean nativeStart(
        String dataDir, String assetDir, String language, String settings);
    static native void nativeSurfaceCreated();
    static native void nativeSurfaceChanged(int width, int height, float density);
    static native void nativeDrawFrame();
    static native void nativeTouch(int action, int pointerId, float x, float y);
    static native void nativeBackPressed();
    static native void nativePause();
    static native void nativeResume();
    static native void nativeEnd();
}
