/*
 * Passes each advertising and consent operation to the host without keeping any state. The host
 * method's name is a template argument, so it is fixed at compile time and must match the host's
 * spelling exactly.
 */
#include "app/ad_control.h"

#include "app/host_call.h"

using tarvex::host::callBool;
using tarvex::host::callVoid;

bool AdControl::shouldShowUMPButton() {
    return callBool<"shouldShowUMPButton">();
}
void AdControl::showUMPForm() {
    callVoid<"showUMPForm">();
}
// Boot calls this before the consent gate; doInitialize follows only once the gate is passed.
void AdControl::prepareInitialize() {
    callVoid<"prepareInitialize">();
}
void AdControl::doInitialize() {
    callVoid<"doInitialize">();
}
// Boot sends this and the COPPA setting just before doInitialize.
void AdControl::setConsentForAdCCPA() {
    callVoid<"setConsentForAdCCPA">();
}
void AdControl::setConsentForFirebase() {
    callVoid<"setConsentForFirebase">();
}
void AdControl::setConsentForCOPPATrue() {
    callVoid<"setConsentForCOPPATrue">();
}
// Also called on each return to the foreground, so the same values can arrive repeatedly.
void AdControl::getRemoteConfig() {
    callVoid<"getRemoteConfig">();
}
void AdControl::showFooterAd() {
    callVoid<"showFooterAd">();
}
void AdControl::hideFooterAd() {
    callVoid<"hideFooterAd">();
}
void AdControl::retryLoadFooterAd() {
    callVoid<"retryLoadFooterAd">();
}
void AdControl::loadRectangleAd() {
    callVoid<"loadRectangleAd">();
}
void AdControl::showRectangleAd() {
    callVoid<"showRectangleAd">();
}
void AdControl::hideRectangleAd() {
    callVoid<"hideRectangleAd">();
}
bool AdControl::isRectangleAdShown() {
    return callBool<"isRectangleAdShown">();
}
void AdControl::showInterstitialAd() {
    callVoid<"showInterstitialAd">();
}
void AdControl::showRewardAd() {
    callVoid<"showRewardAd">();
}
bool AdControl::canShowRewardAd() {
    return callBool<"canShowRewardAd">();
}
void AdControl::retryLoadRewardAd() {
    callVoid<"retryLoadRewardAd">();
}
// While this is true, AppShell resumes the sound on return instead of calling the menu's
// enterForeground.
bool AdControl::existPopupAd() {
    return callBool<"existPopupAd">();
}
