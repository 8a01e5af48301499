/*
 * Answers the game's host calls when it runs in a browser. The constructor builds a table of
 * handlers by method name and registers those the shared method list knows. Ads are only flags and
 * frame countdowns: handlers set them, ads() hands out a snapshot, and runDueCallbacks() counts
 * them down and tells the game when one is over. It has to be called once per frame, or a started
 * ad never ends. Links, mail and copied text go on to the browser functions.
 */
#include "web/web_host.h"

#include <cstdio>
#include <map>

#include "app/host_methods.h"
#include "app/host_natives.h"
#include "web/browser.h"

namespace tarvex::web {
namespace {

using Args = std::span<const HostArg>;

// A missing argument, one of another type and a null pointer all give an empty string, so handlers
// need no checks of their own.
std::string textArg(Args args, std::size_t i) {
    if (i >= args.size()) return {};
    const auto* s = std::get_if<const char*>(&args[i]);
    return s && *s ? std::string(*s) : std::string();
}

// Works on UTF-8 bytes: a space (0x20) becomes "%20" and "é" becomes "%C3%A9". "@" stays as it is
// for mail addresses.
std::string percentEncoded(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Must be unsigned: a negative char would shift to a negative index into the hex digits.
    for (const unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~' ||
                           c == '@';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void log(const std::string& line) {
    std::printf("host: %s\n", line.c_str());
}

}  // namespace

// The device is stored first, because defineHandlers() copies texts out of it.
WebHost::WebHost(BrowserDevice device) : device_(std::move(device)) {
    defineHandlers();
}

// A countdown of 1 drops to 0 and fires its callback in the same call; at 0 it rests. The counter
// is already 0 when the game is told, so existPopupAd no longer reports that ad.
void WebHost::runDueCallbacks() {
    if (interstitialFramesLeft_ > 0 && --interstitialFramesLeft_ == 0)
        natives::interstitialAdShown();
    if (rewardFramesLeft_ > 0 && --rewardFramesLeft_ == 0) natives::finishMovieAd();
}

PlaceholderAds WebHost::ads() const {
    PlaceholderAds a;
    a.banner = banner_;
    a.rectangle = rectangle_;
    a.interstitialFramesLeft = interstitialFramesLeft_;
    a.rewardFramesLeft = rewardFramesLeft_;
    return a;
}

// Many handlers capture this, so the host must stay at the same address for as long as they can be
// called.
void WebHost::defineHandlers() {
    auto nothing = [](Args) -> HostValue { return std::monostate{}; };
    auto yes = [](Args) -> HostValue { return true; };
    // Keeps its own copy of the text, fixed when the table is built; the scale factor and footer
    // height are read from the device at each call instead.
    auto text = [](std::string value) {
        return [value = std::move(value)](Args) -> HostValue {
            return std::optional<std::string>(value);
        };
    };
    std::map<std::string, InProcessHost::Handler> table;
    // Calls that are accepted and have no effect here.
    for (const char* op :
         {"showUMPForm", "prepareInitialize", "doInitialize", "setConsentForAdCCPA",
          "setConsentForFirebase", "setConsentForCOPPATrue", "getRemoteConfig", "retryLoadFooterAd",
          "loadRectangleAd", "retryLoadRewardAd", "showLeaderBoard", "scheduleLocalNotification",
          "unscheduleAllLocalNotification", "sendScore", "logEventCustom"}) {
        table[op] = nothing;
    }
    table["shouldShowUMPButton"] = yes;
    table["showFooterAd"] = [this](Args) -> HostValue {
        banner_ = true;
        return std::monostate{};
    };
    table["hideFooterAd"] = [this](Args) -> HostValue {
        banner_ = false;
        return std::monostate{};
    };
    table["showRectangleAd"] = [this](Args) -> HostValue {
        rectangle_ = true;
        return std::monostate{};
    };
    table["hideRectangleAd"] = [this](Args) -> HostValue {
        rectangle_ = false;
        return std::monostate{};
    };
    table["isRectangleAdShown"] = [this](Args) -> HostValue { return rectangle_; };
    table["showInterstitialAd"] = [this](Args) -> HostValue {
        // A request during a running ad does not restart its countdown, so one ad leads to one
        // callback.
        if (interstitialFramesLeft_ == 0) interstitialFramesLeft_ = kInterstitialFrames;
        return std::monostate{};
    };
    table["showRewardAd"] = [this](Args) -> HostValue {
        if (rewardFramesLeft_ == 0) rewardFramesLeft_ = kRewardFrames;
        return std::monostate{};
    };
    table["canShowRewardAd"] = yes;
    table["existPopupAd"] = [this](Args) -> HostValue {
        return interstitialFramesLeft_ > 0 || rewardFramesLeft_ > 0;
    };

    table["getUserTimeZone"] = text(device_.timeZone);
    table["getAnalyticsInstanceId"] = text("web-0000000000000000");
    table["hasFirstSignInAttemptFinished"] = yes;
    table["getScaleFactor"] = [this](Args) -> HostValue { return device_.scaleFactor; };
    table["getOsVersionStr"] = text(device_.userAgent);
    table["getAppVersion"] = text(device_.appVersion);
    table["getDeviceName"] = text("Browser");
    table["getUserCountry"] = text(device_.country);
    table["getFooterAdHeight"] = [this](Args) -> HostValue { return device_.footerAdHeight; };
    table["toWebsite"] = [](Args a) -> HostValue {
        // Only links that pass isWebLink() open; others are logged as refused without repeating
        // the address.
        const std::string url = textArg(a, 0);
        log(openInNewTab(url) ? "website: opened " + url
                              : "website: refused (not an http, https or mailto link)");
        return std::monostate{};
    };
    // A browser has no store app or launcher to hand an identifier to.
    table["toApp"] = [](Args a) -> HostValue {
        log("app " + textArg(a, 0) + ": not opened in a browser");
        return std::monostate{};
    };
    table["toStore"] = [](Args a) -> HostValue {
        log("store page " + textArg(a, 0) + ": not opened in a browser");
        return std::monostate{};
    };
    table["isAlreadyInstalled"] = [](Args) -> HostValue { return false; };
    table["composeMail"] = [](Args a) -> HostValue {
        // Encoding each part keeps an "&" or "?" in the text from starting a new mail field:
        // subject "A&B" becomes "A%26B". The address begins with "mailto:" and is never empty
        // after it, so it passes the link check.
        openInNewTab("mailto:" + percentEncoded(textArg(a, 0)) + "?subject=" +
                     percentEncoded(textArg(a, 1)) + "&body=" + percentEncoded(textArg(a, 2)));
        return std::monostate{};
    };
    auto copy = [](Args a) -> HostValue {
        copyToClipboard(textArg(a, 0));
        return std::monostate{};
    };
    table["copyText"] = copy;
    // Sharing puts the first argument on the clipboard, just like copying.
    table["commonShare"] = copy;
    table["exitApp"] = [this](Args) -> HostValue {
        // Only raises a flag; the call returns to the game as usual.
        exit_ = true;
        return std::monostate{};
    };

    // The shared list supplies the signatures and decides what is registered: a table entry whose
    // name is not listed is dropped silently, and a listed method without an entry gets no handler
    // here. A misspelt name above therefore shows only as an undefined method.
    for (const HostMethod& m : kHostMethods) {
        const auto it = table.find(m.name);
        if (it != table.end()) define(m.name, m.signature, it->second);
    }
}

}  // namespace tarvex::web
