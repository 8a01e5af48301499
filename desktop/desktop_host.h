#pragma once
// The host activity as a desktop serves it: every method of the host table
// (less those the host config marks missing) with placeholder ads, a consent
// form placeholder, links through the desktop's opener, clipboard, JSON-lines
// logs of notifications, analytics and scores in the data folder, remote
// configuration from the data folder, and the device's information.
//
// Interactive hosts (a window) act on their own: an interstitial closes after
// a few seconds and reports itself shown, a rewarded video counts down and
// reports completion, remote values follow a fetch. Their reports are handed
// out at frame starts (dueCallbacks) so that a recorded session replays
// exactly. Scripted hosts (headless) report nothing by themselves and open
// nothing.
#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/host_transport.h"
#include "desktop/device_info.h"
#include "desktop/host_config.h"
#include "desktop/link_opener.h"
#include "desktop/native_callbacks.h"

namespace tarvex::desktop {

struct HostSettings {
    HostConfig config;
    DeviceInfo device;
    std::string dataDir;  // logs and remote_config.json; empty: no files
    bool interactive = false;
    int frameWidth = 1080;  // device pixels, for the ad sizes
    int frameHeight = 1920;
    // Every outgoing call is kept for host.jsonl; off when nothing dumps it.
    bool keepCalls = true;
};

// What the placeholders show, read by the renderer each frame.
struct AdState {
    bool banner = false;
    bool rectangle = false;
    int interstitialFramesLeft = 0;  // > 0 while the interstitial covers the screen
    int rewardFramesLeft = 0;        // > 0 while the rewarded video plays
    bool consentForm = false;
    std::string toast;  // copy notices, shown briefly
    int toastFramesLeft = 0;
};

struct HostCall {
    std::uint64_t frame = 0;
    std::string op;
    nlohmann::ordered_json args = nlohmann::ordered_json::array();
    nlohmann::ordered_json result;  // null for void methods
    bool missing = false;
};

class DesktopHost : public HostTransport {
public:
    static constexpr int kInterstitialFrames = 180;
    static constexpr int kRewardFrames = 300;
    static constexpr int kToastFrames = 120;

    using Clipboard = std::function<void(const std::string&)>;
    using Logger = std::function<void(const std::string&)>;

    explicit DesktopHost(HostSettings settings, LinkOpener opener = LinkOpener(),
                         Clipboard clipboard = {}, Logger logger = {});

    // Frame bookkeeping: calls are logged with the frame they happen in.
    void beginFrame(std::uint64_t frame);
    // Interactive only: the reports that are due at this frame start (ads
    // that finished, remote values that were fetched), in order. Advances the
    // placeholder timers by one frame.
    std::vector<CallbackCall> dueCallbacks();
    // Closes the consent form placeholder (a click on it).
    void dismissConsentForm();

    // Script `host NAME VALUE`: changes what a method answers.
    void setAnswer(const std::string& name, const nlohmann::json& value);

    AdState ads() const;
    // Device pixels of the banner, as getFooterAdHeight answers.
    float footerAdHeight() const;
    bool exitRequested() const;
    std::vector<HostCall> calls() const;
    const std::string& clipboardText() const { return clipboard_; }
    const HostSettings& settings() const { return settings_; }

    // HostTransport: every call is logged, then served by the handlers.
    bool callVoid(const char* name, const char* signature, std::span<const HostArg> args) override;
    std::optional<bool> callBool(const char* name, const char* signature,
                                 std::span<const HostArg> args) override;
    std::optional<float> callFloat(const char* name, const char* signature,
                                   std::span<const HostArg> args) override;
    std::optional<std::optional<std::string>> callString(const char* name, const char* signature,
                                                         std::span<const HostArg> args) override;

    InProcessHost& handlers() { return handlers_; }

private:
    void defineHandlers();
    void record(const char* name, std::span<const HostArg> args, nlohmann::ordered_json result,
                bool missing);
    void appendLine(const std::string& file, nlohmann::ordered_json line) const;
    void openOrLog(const std::string& what, const std::string& target);
    // Opens the address built for an identifier; logs a refusal when there
    // is none.
    void openIdentifier(const std::string& what, const std::string& id,
                        const std::optional<std::string>& link);
    void queueRemoteConfig();
    const nlohmann::json* answer(const std::string& name) const;
    bool boolAnswer(const std::string& name, bool fallback) const;

    HostSettings settings_;
    LinkOpener opener_;
    Clipboard setClipboard_;
    Logger log_;
    InProcessHost handlers_;

    mutable std::mutex mutex_;
    std::uint64_t frame_ = 0;
    AdState ads_;
    bool exit_ = false;
    std::vector<HostCall> calls_;
    std::vector<CallbackCall> due_;
    std::string clipboard_;
};

}  // namespace tarvex::desktop
