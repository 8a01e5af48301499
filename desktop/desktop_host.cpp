/*
 * Serves the game's platform calls inside the process through a table of handlers that the
 * constructor builds. A call enters by callVoid, callBool, callFloat or callString, runs its
 * handler and is then recorded with the current frame. Handlers answer from the configuration or a
 * default, change the placeholder ad state, append a log line or open a link. Effects that finish
 * later are kept as frame countdowns and queued reports, which dueCallbacks hands over. The mutex
 * is not recursive, so code that holds it must not call a helper that takes it again.
 */
#include "desktop/desktop_host.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include "app/host_methods.h"
#include "desktop/app_links.h"
#include "desktop/json_text.h"
#include "desktop/scene_dump.h"
#include "engine/engine.h"
#include "engine/seams.h"

namespace tarvex::desktop {
namespace {

// A phone's density: the desktop frame is taken as 360 dp wide.
constexpr float kFrameWidthDp = 360.f;
constexpr float kBannerHeightDp = 50.f;

// A null text becomes JSON null, which keeps it apart from an empty text in the recorded call.
// Texts are copied into the JSON value, so the record does not depend on the caller's pointer
// afterwards.
nlohmann::ordered_json argJson(const HostArg& a) {
    if (const bool* b = std::get_if<bool>(&a)) return *b;
    if (const int* i = std::get_if<int>(&a)) return *i;
    if (const float* f = std::get_if<float>(&a)) return jsonFloat(*f);
    const char* s = std::get<const char*>(a);
    return s ? nlohmann::ordered_json(s) : nlohmann::ordered_json();
}

// The session's wall clock, when an engine is running.
std::int64_t clockNow() {
    // The time is asked for only once an engine exists; log lines written without one carry clock
    // 0.
    return eng::Engine::exists() ? eng::nowSeconds() : 0;
}

// An index past the end, an argument of another type, a null pointer and an empty text all give
// "", so handlers can read a position without first checking what was passed.
std::string textArg(std::span<const HostArg> args, std::size_t i) {
    if (i >= args.size()) return {};
    const auto* s = std::get_if<const char*>(&args[i]);
    return s && *s ? std::string(*s) : std::string();
}

// A text from the game for a log line: bounded, printable ASCII only.
std::string printable(std::string_view text) {
    constexpr std::size_t kShown = 64;  // bytes
    std::string out;
    for (const char c : text.substr(0, kShown)) out += c >= ' ' && c <= '~' ? c : '?';
    if (text.size() > kShown) out += "...";
    return out;
}

// Matches the held type exactly and converts nothing: an int passed where a float is read gives
// the fallback, as does an index past the end.
template <class T>
T valueArg(std::span<const HostArg> args, std::size_t i, T fallback) {
    if (i >= args.size()) return fallback;
    const auto* v = std::get_if<T>(&args[i]);
    return v ? *v : fallback;
}

}  // namespace

DesktopHost::DesktopHost(HostSettings settings, LinkOpener opener, Clipboard clipboard,
                         Logger logger)
    : settings_(std::move(settings)),
      opener_(std::move(opener)),
      setClipboard_(std::move(clipboard)),
      log_(std::move(logger)) {
    // From here on log_ can be called without a test. The clipboard function gets no such default,
    // so the handlers test it before each use.
    if (!log_)
        log_ = [](const std::string& line) { std::fprintf(stderr, "host: %s\n", line.c_str()); };
    // The handlers capture this and copy some of the settings, so they are defined only once the
    // members are filled in.
    defineHandlers();
}

void DesktopHost::beginFrame(std::uint64_t frame) {
    std::lock_guard lock(mutex_);
    frame_ = frame;
}

// Must run once per frame, since each call is one tick of every placeholder timer. Remote values
// queued earlier come first in the result, then a finished interstitial, then a finished reward
// video.
std::vector<CallbackCall> DesktopHost::dueCallbacks() {
    std::lock_guard lock(mutex_);
    // The first test keeps an idle timer at 0 instead of letting it go negative, and the second is
    // true only on the tick that reaches 0. A toast set to 120 is therefore cleared by the 120th
    // call, and a timer at 0 does nothing.
    if (ads_.toastFramesLeft > 0 && --ads_.toastFramesLeft == 0) ads_.toast.clear();
    if (ads_.interstitialFramesLeft > 0 && --ads_.interstitialFramesLeft == 0) {
        // Queued on the last tick only, so one interstitial gives one report: started at 180, it
        // is reported by the 180th call.
        due_.push_back({"interstitialAdShown", {}});
    }
    if (ads_.rewardFramesLeft > 0 && --ads_.rewardFramesLeft == 0) {
        due_.push_back({"finishMovieAd", {}});
    }
    // Hands over the queue and leaves it empty under the same lock, so a report is delivered once
    // and nothing queued meanwhile is lost.
    return std::exchange(due_, {});
}

void DesktopHost::dismissConsentForm() {
    std::lock_guard lock(mutex_);
    ads_.consentForm = false;
}

void DesktopHost::setAnswer(const std::string& name, const nlohmann::json& value) {
    std::lock_guard lock(mutex_);
    // Handlers that use answers look them up on each call, so a change takes effect at the next
    // call without defining them again.
    settings_.config.answers[name] = value;
}

AdState DesktopHost::ads() const {
    std::lock_guard lock(mutex_);
    return ads_;
}

float DesktopHost::footerAdHeight() const {
    if (const nlohmann::json* a = answer("getFooterAdHeight")) return a->get<float>();
    // Scales dp to frame pixels: at a width of 1080 that is 50 * 1080 / 360 = 150. A configured
    // answer replaces this value and is not scaled.
    return std::round(kBannerHeightDp * float(settings_.frameWidth) / kFrameWidthDp);
}

bool DesktopHost::exitRequested() const {
    std::lock_guard lock(mutex_);
    return exit_;
}

std::vector<HostCall> DesktopHost::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

// Gives nullptr when no answer is configured, which differs from a pointer to a JSON null, itself
// an answer that textOp understands. Takes the mutex, so it must not be called while that is held.
const nlohmann::json* DesktopHost::answer(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto it = settings_.config.answers.find(name);
    return it == settings_.config.answers.end() ? nullptr : &it->second;
}

bool DesktopHost::boolAnswer(const std::string& name, bool fallback) const {
    const nlohmann::json* a = answer(name);
    // An answer that is not a boolean counts as absent, so a number or text in the configuration
    // leaves the fallback in force.
    return a && a->is_boolean() ? a->get<bool>() : fallback;
}

// Called after the handler has returned, so the handler's own locking is over by the time the
// mutex is taken here. Arguments are converted before the lock to keep the locked part short.
void DesktopHost::record(const char* name, std::span<const HostArg> args,
                         nlohmann::ordered_json result, bool missing) {
    if (!settings_.keepCalls) return;
    HostCall call;
    call.op = name;
    for (const HostArg& a : args) call.args.push_back(argJson(a));
    call.result = std::move(result);
    call.missing = missing;
    std::lock_guard lock(mutex_);
    // The frame is read under the same lock as the append, so it fits the call's place in the
    // list.
    call.frame = frame_;
    calls_.push_back(std::move(call));
}

void DesktopHost::appendLine(const std::string& file, nlohmann::ordered_json line) const {
    if (settings_.dataDir.empty()) return;
    // Opened for each line in append mode and closed on return, so lines of earlier calls and
    // earlier sessions stay in the file.
    std::ofstream out(settings_.dataDir + "/" + file, std::ios::app);
    if (!out) {
        log_("cannot append to " + file + " in the data folder");
        return;
    }
    out << jsonText(line) << '\n';
}

void DesktopHost::openOrLog(const std::string& what, const std::string& target) {
    // Both conditions are needed to start the opener: a scripted host only logs the target, and an
    // interactive one opens nothing that isOpenableLink rejects.
    if (settings_.interactive && isOpenableLink(target)) {
        if (opener_.open(target)) {
            log_(what + ": opened " + target);
            return;
        }
        log_(what + ": " + target + " (no opener could be started)");
        return;
    }
    log_(what + ": " + target +
         (isOpenableLink(target) ? "" : " (not an http, https or mailto link)"));
}

void DesktopHost::openIdentifier(const std::string& what, const std::string& id,
                                 const std::optional<std::string>& link) {
    if (!link) {
        // The identifier comes from the game and has just failed the check, so it goes through
        // printable before it reaches the log.
        log_(what + ": refused \"" + printable(id) + "\" (not an app identifier)");
        return;
    }
    openOrLog(what + " " + id, *link);
}

// Reads remote_config.json and queues one report per valid entry for the next dueCallbacks. No
// data folder or no file means no values and no message; a bad entry is logged and skipped while
// the others still count.
void DesktopHost::queueRemoteConfig() {
    if (settings_.dataDir.empty()) return;
    std::ifstream in(settings_.dataDir + "/remote_config.json");
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text yields a discarded value that is not an object,
    // so broken JSON and a wrong top-level type both end in the message below.
    const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (!j.is_object()) {
        log_(
            "remote_config.json: expected an object of kind -> text, e.g. {\"1\": "
            "\"com.example.app\"}");
        return;
    }
    // Kinds in ascending numeric order, as the host of a phone would iterate them.
    std::vector<std::pair<int, std::string>> values;
    for (const auto& [kind, value] : j.items()) {
        try {
            std::size_t used = 0;
            const int k = std::stoi(kind, &used);
            // stoi stops at the first character that is not a digit, so "12abc" would pass as 12
            // without comparing the used length: 2 against 5. Throwing here leads to the same
            // catch as a kind that is no number or does not fit an int.
            if (used != kind.size() || !value.is_string()) throw std::invalid_argument(kind);
            values.emplace_back(k, value.get<std::string>());
        } catch (const std::exception&) {
            log_("remote_config.json: skipped \"" + kind + "\" (kinds are numbers, values texts)");
        }
    }
    // The JSON object iterates its keys as texts, which puts "10" before "2"; sorting by the
    // parsed number gives 2, then 10. The stable sort keeps the order of keys with equal numbers,
    // such as "01" and "1".
    std::stable_sort(values.begin(), values.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::lock_guard lock(mutex_);
    for (auto& [kind, value] : values) due_.push_back({"processRemoteConfig", {kind, value}});
}

bool DesktopHost::callVoid(const char* name, const char* signature, std::span<const HostArg> args) {
    const bool found = handlers_.callVoid(name, signature, args);
    // A void method has no result, so null is logged whether or not it was served; the missing
    // flag tells the two apart.
    record(name, args, nullptr, !found);
    return found;
}

std::optional<bool> DesktopHost::callBool(const char* name, const char* signature,
                                          std::span<const HostArg> args) {
    const std::optional<bool> r = handlers_.callBool(name, signature, args);
    record(name, args, r ? nlohmann::ordered_json(*r) : nullptr, !r);
    return r;
}

std::optional<float> DesktopHost::callFloat(const char* name, const char* signature,
                                            std::span<const HostArg> args) {
    const std::optional<float> r = handlers_.callFloat(name, signature, args);
    record(name, args, r ? jsonFloat(*r) : nullptr, !r);
    return r;
}

// The outer optional says whether the method was served, the inner one whether its text is null.
// Both empty cases are logged with a null result, and only an empty outer one is marked missing.
std::optional<std::optional<std::string>> DesktopHost::callString(const char* name,
                                                                  const char* signature,
                                                                  std::span<const HostArg> args) {
    auto r = handlers_.callString(name, signature, args);
    record(name, args, r && *r ? nlohmann::ordered_json(**r) : nullptr, !r);
    return r;
}

void DesktopHost::defineHandlers() {
    using Args = std::span<const HostArg>;
    auto voidOp = [](std::function<void(Args)> fn) {
        return [fn = std::move(fn)](Args a) -> HostValue {
            fn(a);
            return std::monostate{};
        };
    };
    auto boolOp = [this](const std::string& name, std::function<bool()> fallback) {
        return [this, name, fallback = std::move(fallback)](Args) -> HostValue {
            // The fallback runs before boolAnswer, even when an answer is configured. A fallback
            // that locks the mutex, as existPopupAd's does, has released it again by the time
            // answer() takes it.
            return boolAnswer(name, fallback());
        };
    };
    auto floatOp = [this](const std::string& name, std::function<float()> fallback) {
        return [this, name, fallback = std::move(fallback)](Args) -> HostValue {
            const nlohmann::json* a = answer(name);
            return a && a->is_number() ? a->get<float>() : fallback();
        };
    };
    auto textOp = [this](const std::string& name, std::function<std::string()> fallback) {
        return [this, name, fallback = std::move(fallback)](Args) -> HostValue {
            if (const nlohmann::json* a = answer(name)) {
                // A configured JSON null makes the method return a null text, while an answer of
                // any other unsuitable type gives the fallback.
                if (a->is_null()) return std::optional<std::string>();
                if (a->is_string()) return std::optional<std::string>(a->get<std::string>());
            }
            return std::optional<std::string>(fallback());
        };
    };
    auto nothing = [](Args) {};
    // Wraps a change to the ad state so that it runs under the mutex; the change itself must not
    // lock.
    auto setAds = [this](auto change) {
        return [this, change](Args) {
            std::lock_guard lock(mutex_);
            change(ads_);
        };
    };
    const bool interactive = settings_.interactive;
    const DeviceInfo& device = settings_.device;

    std::map<std::string, InProcessHost::Handler> table;
    // advertising, consent, remote configuration
    table["shouldShowUMPButton"] = boolOp("shouldShowUMPButton", [] { return true; });
    table["showUMPForm"] = voidOp([this, interactive](Args) {
        if (!interactive) return;
        std::lock_guard lock(mutex_);
        // The form stays up until dismissConsentForm is called, as it has no timer. Scripted hosts
        // never show it.
        ads_.consentForm = true;
    });
    for (const char* op : {"prepareInitialize", "doInitialize", "setConsentForAdCCPA",
                           "setConsentForFirebase", "setConsentForCOPPATrue", "retryLoadFooterAd",
                           "loadRectangleAd", "retryLoadRewardAd", "showLeaderBoard"}) {
        // These are defined although they do nothing, so that calls to them count as served and
        // are not recorded as missing.
        table[op] = voidOp(nothing);
    }
    table["getRemoteConfig"] = voidOp([this, interactive](Args) {
        if (interactive) queueRemoteConfig();
    });
    table["showFooterAd"] = voidOp(setAds([](AdState& s) { s.banner = true; }));
    table["hideFooterAd"] = voidOp(setAds([](AdState& s) { s.banner = false; }));
    table["showRectangleAd"] = voidOp(setAds([](AdState& s) { s.rectangle = true; }));
    table["hideRectangleAd"] = voidOp(setAds([](AdState& s) { s.rectangle = false; }));
    table["isRectangleAdShown"] = [this](Args) -> HostValue {
        std::lock_guard lock(mutex_);
        // Searches the answers directly because the mutex is already held; going through answer()
        // would lock it a second time.
        const auto it = settings_.config.answers.find("isRectangleAdShown");
        if (it != settings_.config.answers.end()) return it->second.get<bool>();
        return ads_.rectangle;
    };
    table["showInterstitialAd"] = voidOp([this, interactive](Args) {
        if (!interactive) return;
        std::lock_guard lock(mutex_);
        // A request while one is showing is ignored, so repeated calls neither restart the
        // countdown nor add a second report.
        if (ads_.interstitialFramesLeft == 0) ads_.interstitialFramesLeft = kInterstitialFrames;
    });
    table["showRewardAd"] = voidOp([this, interactive](Args) {
        if (!interactive) return;
        std::lock_guard lock(mutex_);
        if (ads_.rewardFramesLeft == 0) ads_.rewardFramesLeft = kRewardFrames;
    });
    table["canShowRewardAd"] = boolOp("canShowRewardAd", [] { return true; });
    table["existPopupAd"] = boolOp("existPopupAd", [this] {
        std::lock_guard lock(mutex_);
        return ads_.interstitialFramesLeft > 0 || ads_.rewardFramesLeft > 0;
    });

    // every other platform service
    table["getUserTimeZone"] = textOp("getUserTimeZone", [device] { return device.timeZone; });
    table["logEventCustom"] = voidOp([this](Args a) {
        // The list of key and value pairs becomes a JSON object, and the ordered type keeps the
        // keys in the order written here.
        appendLine("analytics.jsonl",
                   {{"frame", frame_}, {"clock", clockNow()}, {"event", textArg(a, 0)}});
    });
    table["getAnalyticsInstanceId"] =
        textOp("getAnalyticsInstanceId", [] { return std::string("desktop-0000000000000000"); });
    table["hasFirstSignInAttemptFinished"] =
        boolOp("hasFirstSignInAttemptFinished", [] { return true; });
    table["sendScore"] = voidOp([this](Args a) {
        appendLine("leaderboard.jsonl", {{"frame", frame_},
                                         {"clock", clockNow()},
                                         {"board", valueArg<int>(a, 0, 0)},
                                         {"score", valueArg<int>(a, 1, 0)}});
    });
    table["getScaleFactor"] =
        floatOp("getScaleFactor", [this] { return float(settings_.frameWidth) / kFrameWidthDp; });
    table["getOsVersionStr"] = textOp("getOsVersionStr", [device] { return device.osVersion; });
    table["getAppVersion"] = textOp("getAppVersion", [device] { return device.appVersion; });
    table["getDeviceName"] = textOp("getDeviceName", [device] { return device.deviceName; });
    table["getUserCountry"] = textOp("getUserCountry", [device] { return device.country; });
    table["getFooterAdHeight"] = [this](Args) -> HostValue { return footerAdHeight(); };
    table["toWebsite"] = voidOp([this](Args a) { openOrLog("website", textArg(a, 0)); });
    // Addresses are built from identifiers here; what the game hands over is
    // never opened as an address itself.
    table["toApp"] = voidOp([this](Args a) {
        const std::string id = textArg(a, 0);
        openIdentifier("app", id, appLink(id));
    });
    table["toStore"] = voidOp([this](Args a) {
        const std::string id = textArg(a, 0);
        openIdentifier("store page", id, storePageLink(id));
    });
    table["isAlreadyInstalled"] = [this](Args a) -> HostValue {
        const nlohmann::json* v = answer("isAlreadyInstalled");
        if (!v) return false;
        // The answer is either one boolean for all apps or an object keyed by identifier: with
        // {"com.example.app": true} that app counts as installed, and one that is not listed does
        // not.
        if (v->is_boolean()) return v->get<bool>();
        const std::string app = textArg(a, 0);
        return v->contains(app) && (*v)[app].get<bool>();
    };
    table["scheduleLocalNotification"] = voidOp([this](Args a) {
        appendLine("notifications.jsonl", {{"frame", frame_},
                                           {"clock", clockNow()},
                                           {"op", "schedule"},
                                           {"text", textArg(a, 0)},
                                           {"delay", jsonFloat(valueArg<float>(a, 1, 0.f))},
                                           {"flag", valueArg<bool>(a, 2, false)},
                                           {"int1", valueArg<int>(a, 3, 0)},
                                           {"int2", valueArg<int>(a, 4, 0)}});
    });
    table["unscheduleAllLocalNotification"] = voidOp([this](Args) {
        appendLine("notifications.jsonl",
                   {{"frame", frame_}, {"clock", clockNow()}, {"op", "unscheduleAll"}});
    });
    table["composeMail"] = voidOp([this](Args a) {
        openOrLog("mail", mailtoLink(textArg(a, 0), textArg(a, 1), textArg(a, 2)));
    });
    table["copyText"] = voidOp([this](Args a) {
        const std::string text = textArg(a, 0);
        // The clipboard function and the logger run before the mutex is taken, so outside code is
        // never called with it held.
        if (setClipboard_) setClipboard_(text);
        log_("copied to the clipboard: " + text);
        std::lock_guard lock(mutex_);
        clipboard_ = text;
        ads_.toast = textArg(a, 1);
        // A new copy restarts the full 120 frames. An empty notice sets 0, which also ends a toast
        // still showing.
        ads_.toastFramesLeft = ads_.toast.empty() ? 0 : kToastFrames;
    });
    table["commonShare"] = voidOp([this](Args a) {
        const std::string text = textArg(a, 0);
        if (setClipboard_) setClipboard_(text);
        log_("share (copied to the clipboard): " + text);
        std::lock_guard lock(mutex_);
        clipboard_ = text;
    });
    table["exitApp"] = voidOp([this](Args) {
        std::lock_guard lock(mutex_);
        // Only raises a flag; whoever runs the session has to poll exitRequested and stop.
        exit_ = true;
    });

    // Only names in kHostMethods are defined, with the signature given there, so a table entry
    // without a match has no effect. Methods configured as missing get no handler, which is what
    // makes calls to them come back unserved.
    for (const HostMethod& m : kHostMethods) {
        if (settings_.config.missing.contains(m.name)) continue;
        const auto it = table.find(m.name);
        if (it != table.end()) handlers_.define(m.name, m.signature, it->second);
    }
}

}  // namespace tarvex::desktop
