#pragma once
// Every static method of the host activity that the game calls, by name and
// type signature. This table is the whole contract with the host: the bridge
// operations name their method here (checked at compile time), the JNI
// transport looks methods up by these strings and the tests walk the table.
//
// Threads: the game calls these on the engine's thread, except one: the
// rewarded video's analytics report (logEventCustom "tarvex_rw"), which the
// finishMovieAd callback makes on the host's calling thread. The host's calls
// into the game, and their threads: app/host_natives.h.
#include <array>
#include <cstddef>
#include <string_view>

namespace tarvex {

struct HostMethod {
    const char* name;
    const char* signature;
};

inline constexpr std::array kHostMethods{
    // advertising, consent, remote configuration
    HostMethod{"shouldShowUMPButton", "()Z"},
    HostMethod{"showUMPForm", "()V"},
    HostMethod{"prepareInitialize", "()V"},
    HostMethod{"doInitialize", "()V"},
    HostMethod{"setConsentForAdCCPA", "()V"},
    HostMethod{"setConsentForFirebase", "()V"},
    HostMethod{"setConsentForCOPPATrue", "()V"},
    HostMethod{"getRemoteConfig", "()V"},
    HostMethod{"showFooterAd", "()V"},
    HostMethod{"hideFooterAd", "()V"},
    HostMethod{"retryLoadFooterAd", "()V"},
    HostMethod{"loadRectangleAd", "()V"},
    HostMethod{"showRectangleAd", "()V"},
    HostMethod{"hideRectangleAd", "()V"},
    HostMethod{"isRectangleAdShown", "()Z"},
    HostMethod{"showInterstitialAd", "()V"},
    HostMethod{"showRewardAd", "()V"},
    HostMethod{"canShowRewardAd", "()Z"},
    HostMethod{"retryLoadRewardAd", "()V"},
    HostMethod{"existPopupAd", "()Z"},
    // every other platform service
    HostMethod{"getUserTimeZone", "()Ljava/lang/String;"},
    HostMethod{"logEventCustom", "(Ljava/lang/String;)V"},
    HostMethod{"getAnalyticsInstanceId", "()Ljava/lang/String;"},
    HostMethod{"hasFirstSignInAttemptFinished", "()Z"},
    HostMethod{"sendScore", "(II)V"},
    HostMethod{"showLeaderBoard", "()V"},
    HostMethod{"getScaleFactor", "()F"},
    HostMethod{"getOsVersionStr", "()Ljava/lang/String;"},
    HostMethod{"getAppVersion", "()Ljava/lang/String;"},
    HostMethod{"getDeviceName", "()Ljava/lang/String;"},
    HostMethod{"getUserCountry", "()Ljava/lang/String;"},
    HostMethod{"getFooterAdHeight", "()F"},
    HostMethod{"toWebsite", "(Ljava/lang/String;)V"},
    HostMethod{"toApp", "(Ljava/lang/String;)V"},
    HostMethod{"toStore", "(Ljava/lang/String;)V"},
    HostMethod{"isAlreadyInstalled", "(Ljava/lang/String;)Z"},
    HostMethod{"scheduleLocalNotification", "(Ljava/lang/String;FZII)V"},
    HostMethod{"unscheduleAllLocalNotification", "()V"},
    HostMethod{"composeMail", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    HostMethod{"copyText", "(Ljava/lang/String;Ljava/lang/String;)V"},
    HostMethod{"commonShare", "(Ljava/lang/String;Ljava/lang/String;)V"},
    HostMethod{"exitApp", "()V"},
};

// The kinds of value that cross the bridge, by their signature letter. Text
// is the only object type the contract uses.
enum class HostType : char {
    Void = 'V',
    Bool = 'Z',
    Int = 'I',
    Float = 'F',
    Text = 'L',
};

inline constexpr std::string_view kHostTextType = "Ljava/lang/String;";

// The parameter types of a signature, one letter each ("(Ljava/lang/String;FZII)V"
// gives "LFZII"). Empty for a malformed signature.
struct HostParams {
    std::array<HostType, 8> types{};
    std::size_t count = 0;
    bool valid = false;
};

constexpr HostParams hostParams(std::string_view signature) {
    HostParams p;
    if (signature.empty() || signature.front() != '(') return p;
    std::size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        if (p.count == p.types.size()) return p;
        if (signature.substr(i).starts_with(kHostTextType)) {
            p.types[p.count++] = HostType::Text;
            i += kHostTextType.size();
            continue;
        }
        const char c = signature[i];
        if (c != 'Z' && c != 'I' && c != 'F') return p;
        p.types[p.count++] = static_cast<HostType>(c);
        ++i;
    }
    p.valid = i < signature.size();
    return p;
}

// What a signature returns; Void also for a malformed one.
constexpr HostType hostResult(std::string_view signature) {
    const std::size_t close = signature.find(')');
    if (close == std::string_view::npos) return HostType::Void;
    const std::string_view rest = signature.substr(close + 1);
    if (rest == kHostTextType) return HostType::Text;
    if (rest == "Z" || rest == "F" || rest == "I") return static_cast<HostType>(rest.front());
    return HostType::Void;
}

// The table row of a method; naming one that the table lacks fails to compile.
consteval const HostMethod& hostMethod(std::string_view name) {
    for (const HostMethod& m : kHostMethods) {
        if (m.name == name) return m;
    }
    throw "not a method of the host table";
}

namespace detail {
consteval bool hostTableIsWellFormed() {
    for (std::size_t i = 0; i < kHostMethods.size(); ++i) {
        if (!hostParams(kHostMethods[i].signature).valid) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (std::string_view(kHostMethods[i].name) == kHostMethods[j].name) return false;
        }
    }
    return true;
}
static_assert(hostTableIsWellFormed(), "every host method is listed once, with a valid signature");
}  // namespace detail

}  // namespace tarvex
