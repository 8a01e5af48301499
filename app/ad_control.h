#pragma once
// Advertising, consent and remote configuration, served by the host. Each
// operation calls the host method of the same name; when the host lacks it,
// queries answer false and the others do nothing.
class AdControl {
public:
    AdControl() = delete;

    static bool shouldShowUMPButton();
    static void showUMPForm();
    static void prepareInitialize();
    static void doInitialize();
    static void setConsentForAdCCPA();
    static void setConsentForFirebase();
    static void setConsentForCOPPATrue();
    // The host answers later, once per value, through the processRemoteConfig callback.
    static void getRemoteConfig();
    static void showFooterAd();
    static void hideFooterAd();
    static void retryLoadFooterAd();
    static void loadRectangleAd();
    static void showRectangleAd();
    static void hideRectangleAd();
    static bool isRectangleAdShown();
    static void showInterstitialAd();
    static void showRewardAd();
    static bool canShowRewardAd();
    static void retryLoadRewardAd();
    static bool existPopupAd();
};
