/*
 * Supplies the table of bridge operations that tests run, along with the answers and text helpers
 * they compare against. Small wrappers turn functions of different return types into one
 * std::function type, so that each row can hold a runnable call, the host call line it should
 * cause and its fallback value. A test runs a row, compares the recorded line, cuts the method
 * name out of it with methodOf and works out the expected result with recordingAnswer. The table
 * is built once, on the first call of bridgeOps, and shared from then on.
 */
#include "bridge_ops.h"

#include <optional>

#include "app/ad_control.h"
#include "app/app_platform.h"
#include "services/helper.h"

namespace tarvex::test {
namespace {

// The result of a void operation. It is a different variant alternative from a null text, so the
// two never compare equal.
HostValue none() {
    return std::monostate{};
}
// Copies the characters at once, so the result does not depend on how long the operation's pointer
// stays valid. The null check matters because building a std::string from a null pointer is
// undefined.
HostValue text(const char* s) {
    return s ? HostValue(std::optional<std::string>(s)) : HostValue(std::optional<std::string>());
}
// A text result holding no string, equal to what text(nullptr) gives.
const HostValue kNull = std::optional<std::string>();

// Captureless lambdas convert, so rows with arguments read like the others.
std::function<HostValue()> v(void (*op)()) {
    // The function pointer is captured by value, so the returned callable may outlive this call.
    return [op] {
        op();
        return none();
    };
}
std::function<HostValue()> b(bool (*op)()) {
    return [op] { return HostValue(op()); };
}
std::function<HostValue()> f(float (*op)()) {
    return [op] { return HostValue(op()); };
}
// Goes through text() because a raw pointer given straight to the variant could convert to bool
// under the original C++17 rules, and null would no longer show as a null text.
std::function<HostValue()> t(const char* (*op)()) {
    return [op] { return text(op()); };
}

// Each row gives the name shown in failures, the call, the expected host line and the fallback. In
// the host line texts are quoted, a null is bare and there are no spaces after commas, so 1.5f,
// true, 7, -3 reads "1.5,true,7,-3". The comparison is exact, so a change to an argument in a
// lambda needs the same change in its line.
std::vector<BridgeOp> makeOps() {
    // toHomepage reaches the host through toWebsite, so this row's operation name and method name
    // differ. The address is read while the table is built and is not refreshed afterwards.
    const std::string homepage = "toWebsite(\"" + Helper::getRecommendedAppURL() + "\")";
    return {
        {"shouldShowUMPButton", b(AdControl::shouldShowUMPButton), "shouldShowUMPButton()", false},
        {"showUMPForm", v(AdControl::showUMPForm), "showUMPForm()", none()},
        {"prepareInitialize", v(AdControl::prepareInitialize), "prepareInitialize()", none()},
        {"doInitialize", v(AdControl::doInitialize), "doInitialize()", none()},
        {"setConsentForAdCCPA", v(AdControl::setConsentForAdCCPA), "setConsentForAdCCPA()", none()},
        {"setConsentForFirebase", v(AdControl::setConsentForFirebase), "setConsentForFirebase()",
         none()},
        {"setConsentForCOPPATrue", v(AdControl::setConsentForCOPPATrue), "setConsentForCOPPATrue()",
         none()},
        {"getRemoteConfig", v(AdControl::getRemoteConfig), "getRemoteConfig()", none()},
        {"showFooterAd", v(AdControl::showFooterAd), "showFooterAd()", none()},
        {"hideFooterAd", v(AdControl::hideFooterAd), "hideFooterAd()", none()},
        {"retryLoadFooterAd", v(AdControl::retryLoadFooterAd), "retryLoadFooterAd()", none()},
        {"loadRectangleAd", v(AdControl::loadRectangleAd), "loadRectangleAd()", none()},
        {"showRectangleAd", v(AdControl::showRectangleAd), "showRectangleAd()", none()},
        {"hideRectangleAd", v(AdControl::hideRectangleAd), "hideRectangleAd()", none()},
        {"isRectangleAdShown", b(AdControl::isRectangleAdShown), "isRectangleAdShown()", false},
        {"showInterstitialAd", v(AdControl::showInterstitialAd), "showInterstitialAd()", none()},
        {"showRewardAd", v(AdControl::showRewardAd), "showRewardAd()", none()},
        {"canShowRewardAd", b(AdControl::canShowRewardAd), "canShowRewardAd()", false},
        {"retryLoadRewardAd", v(AdControl::retryLoadRewardAd), "retryLoadRewardAd()", none()},
        {"existPopupAd", b(AdControl::existPopupAd), "existPopupAd()", false},

        {"getUserTimeZone", t(AppPlatform::getUserTimeZone), "getUserTimeZone()", kNull},
        {"isATTStatusDenied", b(AppPlatform::isATTStatusDenied), "", false},
        {"logEventCustom", v([] { AppPlatform::logEventCustom("tarvex_play"); }),
         "logEventCustom(\"tarvex_play\")", none()},
        {"getAnalyticsInstanceId", t(AppPlatform::getAnalyticsInstanceId),
         "getAnalyticsInstanceId()", kNull},
        {"loginGame", v(AppPlatform::loginGame), "", none()},
        {"hasFirstSignInAttemptFinished", b(AppPlatform::hasFirstSignInAttemptFinished),
         "hasFirstSignInAttemptFinished()", false},
        {"sendScore", v([] { AppPlatform::sendScore(1, 4200); }), "sendScore(1,4200)", none()},
        {"showLeaderBoard", v(AppPlatform::showLeaderBoard), "showLeaderBoard()", none()},
        {"getScaleFactor", f(AppPlatform::getScaleFactor), "getScaleFactor()", 1.f},
        {"getSafeareaBottomY", f(AppPlatform::getSafeareaBottomY), "", 0.f},
        {"getOsVersionStr", t(AppPlatform::getOsVersionStr), "getOsVersionStr()", kNull},
        {"getAppVersion", t(AppPlatform::getAppVersion), "getAppVersion()", kNull},
        {"getDeviceName", t(AppPlatform::getDeviceName), "getDeviceName()", kNull},
        {"getUserCountry", t(AppPlatform::getUserCountry), "getUserCountry()", kNull},
        {"getFooterAdHeight", f(AppPlatform::getFooterAdHeight), "getFooterAdHeight()", 0.f},
        {"toWebsite", v([] { AppPlatform::toWebsite("https://example.com/a"); }),
         "toWebsite(\"https://example.com/a\")", none()},
        {"toApp", v([] { AppPlatform::toApp("com.velmorak.other"); }),
         "toApp(\"com.velmorak.other\")", none()},
        {"toStore", v([] { AppPlatform::toStore("com.velmorak.tarvex"); }),
         "toStore(\"com.velmorak.tarvex\")", none()},
        {"toHomepage", v(AppPlatform::toHomepage), homepage, none()},
        {"isAlreadyInstalled", b([] { return AppPlatform::isAlreadyInstalled("com.x.y"); }),
         "isAlreadyInstalled(\"com.x.y\")", false},
        {"scheduleLocalNotification",
         v([] { AppPlatform::scheduleLocalNotification("Come back", 1.5f, true, 7, -3); }),
         "scheduleLocalNotification(\"Come back\",1.5,true,7,-3)", none()},
        {"unscheduleAllLocalNotification", v(AppPlatform::unscheduleAllLocalNotification),
         "unscheduleAllLocalNotification()", none()},
        {"composeMail", v([] { AppPlatform::composeMail("to@x.jp", "Subject", "Body"); }),
         "composeMail(\"to@x.jp\",\"Subject\",\"Body\")", none()},
        {"copyText", v([] { AppPlatform::copyText("link", "Copied"); }),
         "copyText(\"link\",\"Copied\")", none()},
        {"commonShare", v([] { AppPlatform::commonShare("share me", nullptr); }),
         "commonShare(\"share me\",null)", none()},
        {"exitApp", v(AppPlatform::exitApp), "exitApp()", none()},
        {"goATTSetting", v(AppPlatform::goATTSetting), "", none()},
    };
}

}  // namespace

const std::vector<BridgeOp>& bridgeOps() {
    // A function-local static is initialised once even if several threads arrive together, and
    // Helper is not asked before the first call.
    static const std::vector<BridgeOp> ops = makeOps();
    return ops;
}

HostValue recordingAnswer(const HostMethod& method) {
    // Only the result type in the signature decides the answer. Each value differs from the
    // fallbacks in the table (true against false, 2.5 against 1 or 0, a string against null), so a
    // fallback cannot pass for a host answer.
    switch (hostResult(method.signature)) {
        case HostType::Bool:
            return true;
        case HostType::Float:
            return 2.5f;
        case HostType::Text:
            // Carrying the method name exposes an operation that returns another method's text:
            // getUserCountry must give "answer:getUserCountry".
            return std::optional<std::string>(std::string("answer:") + method.name);
        default:
            // Equal to none(), which is what the void wrappers return.
            return std::monostate{};
    }
}

void answerByRule(RecordingHost& host) {
    // Host and test both take their values from recordingAnswer, so a new table row needs no
    // separate entry here.
    for (const HostMethod& m : kHostMethods) host.answer(m.name, recordingAnswer(m));
}

std::string methodOf(const std::string& hostCall) {
    // Without a parenthesis find gives npos and substr returns the whole string; an empty line
    // stays empty.
    return hostCall.substr(0, hostCall.find('('));
}

std::string describe(const HostValue& value) {
    if (std::holds_alternative<std::monostate>(value)) return "(nothing)";
    // get_if yields a null pointer when another alternative is held, so a stored false still
    // enters this branch and prints as such.
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const float* f = std::get_if<float>(&value)) return formatHostFloat(*f);
    // Only the text alternative is left here; std::get would throw for a further one, so a new
    // host type needs its own branch above.
    const auto& s = std::get<std::optional<std::string>>(value);
    // The quotes keep a text that reads null apart from a missing text.
    return s ? "\"" + *s + "\"" : "null";
}

}  // namespace tarvex::test
