package com.velmorak.tarvex;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * Stands in for the host activity in the JVM test. Every outgoing method the
 * game may call writes its call down as name(arg,arg) (texts quoted, characters
 * outside printable ASCII as \\u{hex code point}, so the log needs no decoding
 * on the C++ side) and answers true, 2.5 or "answer:" and its name.
 *
 * Missing on purpose, so the bridge must fall back: showUMPForm, existPopupAd,
 * getFooterAdHeight, getDeviceName, toStore; getScaleFactor exists with another
 * return type; hasFirstSignInAttemptFinished throws.
 */
public final class HostActivity {
    private HostActivity() {}

    private static final List<String> calls = new ArrayList<>();
    private static boolean textsByName = true;
    private static String textAnswer;

    // ---- the test's controls -------------------------------------------------

    public static synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    public static synchronized void answerTextsWith(String text) {
        textsByName = false;
        textAnswer = text;
    }

    public static synchronized void answerTextsByName() { textsByName = true; }

    /** Japanese and an emoji, built from UTF-16 code units on this side. */
    public static String sampleText() { return "\u65E5\u672C\u8A9E \uD83D\uDE00!"; }

    public static int liveThreads() { return Thread.getAllStackTraces().size(); }

    private static synchronized void record(String name, Object... args) {
        StringBuilder sb = new StringBuilder(name).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0)
                sb.append(',');
            Object a = args[i];
            if (a == null)
                sb.append("null");
            else if (a instanceof String)
                sb.append('"').append(escape((String) a)).append('"');
            else
                sb.append(a);
        }
        calls.add(sb.append(')').toString());
    }

    private static String escape(String s) {
        StringBuilder sb = new StringBuilder();
        s.codePoints().forEach(cp -> {
            if (cp >= 0x20 && cp <= 0x7E) {
                sb.append((char) cp);
            } else {
                sb.append("\\u{").append(Integer.toHexString(cp).toUpperCase()).append('}');
            }
        });
        return sb.toString();
    }

    private static synchronized String text(String name) {
        return textsByName ? "answer:" + name : textAnswer;
    }

    // ---- advertising, consent, remote configuration ----------------------------

    public static boolean shouldShowUMPButton() {
        record("shouldShowUMPButton");
        return true;
    }
    public static void prepareInitialize() { record("prepareInitialize"); }
    public static void doInitialize() { record("doInitialize"); }
    public static void setConsentForAdCCPA() { record("setConsentForAdCCPA"); }
    public static void setConsentForFirebase() { record("setConsentForFirebase"); }
    public static void setConsentForCOPPATrue() { record("setConsentForCOPPATrue"); }
    public static void getRemoteConfig() { record("getRemoteConfig"); }
    public static void showFooterAd() { record("showFooterAd"); }
    public static void hideFooterAd() { record("hideFooterAd"); }
    public static void retryLoadFooterAd() { record("retryLoadFooterAd"); }
    public static void loadRectangleAd() { record("loadRectangleAd"); }
    public static void showRectangleAd() { record("showRectangleAd"); }
    public static void hideRectangleAd() { record("hideRectangleAd"); }
    public static boolean isRectangleAdShown() {
        record("isRectangleAdShown");
        return true;
    }
    public static void showInterstitialAd() { record("showInterstitialAd"); }
    public static void showRewardAd() { record("showRewardAd"); }
    public static boolean canShowRewardAd() {
        record("canShowRewardAd");
        return true;
    }
    public static void retryLoadRewardAd() { record("retryLoadRewardAd"); }

    // ---- every other platform service ------------------------------------------

    public static String getUserTimeZone() {
        record("getUserTimeZone");
        return text("getUserTimeZone");
    }
    public static void logEventCustom(String event) { record("logEventCustom", event); }
    public static String getAnalyticsInstanceId() {
        record("getAnalyticsInstanceId");
        return text("getAnalyticsInstanceId");
    }
    public static boolean hasFirstSignInAttemptFinished() {
        record("hasFirstSignInAttemptFinished");
        throw new IllegalStateException("sign-in service gone");
    }
    public static void sendScore(int board, int score) { record("sendScore", board, score); }
    public static void showLeaderBoard() { record("showLeaderBoard"); }
    public static double getScaleFactor() {
        record("getScaleFactor");
        return 2.5;
    }
    public static String getOsVersionStr() {
        record("getOsVersionStr");
        return text("getOsVersionStr");
    }
    public static String getAppVersion() {
        record("getAppVersion");
        return text("getAppVersion");
    }
    public static String getUserCountry() {
        record("getUserCountry");
        return text("getUserCountry");
    }
    public static void toWebsite(String url) { record("toWebsite", url); }
    public static void toApp(String appId) { record("toApp", appId); }
    public static boolean isAlreadyInstalled(String appId) {
        record("isAlreadyInstalled", appId);
        return true;
    }
    public static void scheduleLocalNotification(
        String text, float delay, boolean flag, int first, int second) {
        record("scheduleLocalNotification", text, delay, flag, first, second);
    }
    public static void unscheduleAllLocalNotification() {
        record("unscheduleAllLocalNotification");
    }
    public static void composeMail(String address, String subject, String body) {
        record("composeMail", address, subject, body);
    }
    public static void copyText(String text, String notice) { record("copyText", text, notice); }
    public static void commonShare(String text, String second) {
        record("commonShare", text, second);
    }
    public static void exitApp() { record("exitApp"); }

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

    /** Calls each callback once, the remote values first; answers what the queries said. */
    public static String callEachCallback(String newAppId, String newAppName) {
        processRemoteConfig(1, newAppId);
        processRemoteConfig(2, newAppName);
        finishMovieAd();
        interstitialAdShown();
        boolean before = isNotificationPermissionRequested();
        requestedNotificationPermission();
        setNoMoreLogin(true);
        return "notiRequested=" + before + "->" + isNotificationPermissionRequested()
            + ",noMoreLogin=" + getNoMoreLogin() + ",ccpa=" + isCCPAUser()
            + ",consent=" + hasConsent();
    }

    private static final List<Thread> workers = new ArrayList<>();
    private static final AtomicInteger noMoreLoginSeen = new AtomicInteger();

    /** Starts `threads` threads that each run every callback `rounds` times. */
    public static synchronized void startCallbackThreads(int threads, int rounds, String name) {
        noMoreLoginSeen.set(0);
        for (int t = 0; t < threads; ++t) {
            final String mine = name + (t % 2);
            Thread worker = new Thread(() -> {
                for (int i = 0; i < rounds; ++i) {
                    processRemoteConfig(2, mine);
                    setNoMoreLogin(true);
                    if (getNoMoreLogin())
                        noMoreLoginSeen.incrementAndGet();
                    requestedNotificationPermission();
                    isNotificationPermissionRequested();
                    interstitialAdShown();
                    finishMovieAd();
                    isCCPAUser();
                    hasConsent();
                }
            });
            workers.add(worker);
            worker.start();
        }
    }

    /**
     * Waits for the callback threads; answers how often getNoMoreLogin said true.
     * Not synchronized: a worker's callback may call back into this class's
     * synchronized recorder, and holding the class lock while joining would
     * deadlock with it.
     */
    public static int joinCallbackThreads() throws InterruptedException {
        List<Thread> started;
        synchronized (HostActivity.class) {
            started = new ArrayList<>(workers);
            workers.clear();
        }
        for (Thread w : started) w.join();
        return noMoreLoginSeen.get();
    }
}
