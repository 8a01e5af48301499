#pragma once
// The host activity as a browser serves it: placeholder ads (an interstitial
// or a rewarded video reports itself finished after a while, as the desktop's
// interactive host does), links in a new tab, the clipboard, and the
// language, country and time zone of the browser. Single-threaded: the page
// has one thread, so the game's callbacks run on it at frame starts.
#include <string>

#include "app/host_transport.h"
#include "app/placeholder_ads.h"

namespace tarvex::web {

struct BrowserDevice {
    std::string language;  // BCP 47
    std::string country;   // "" when the language names no region
    std::string timeZone;
    std::string userAgent;
    std::string appVersion;
    float scaleFactor = 1.f;     // frame pixels per design point of a 360 dp phone
    float footerAdHeight = 0.f;  // frame pixels
};

class WebHost : public InProcessHost {
public:
    static constexpr int kInterstitialFrames = 180;  // 3 s at 60 frames a second
    static constexpr int kRewardFrames = 300;

    explicit WebHost(BrowserDevice device);
    // Delivers the placeholder ads' reports that are due, one frame on.
    void runDueCallbacks();
    bool exitRequested() const { return exit_; }
    // What the placeholders show this frame.
    PlaceholderAds ads() const;
    float footerAdHeight() const { return device_.footerAdHeight; }

private:
    void defineHandlers();
    BrowserDevice device_;
    int interstitialFramesLeft_ = 0;
    int rewardFramesLeft_ = 0;
    bool banner_ = false;
    bool rectangle_ = false;
    bool exit_ = false;
};

}  // namespace tarvex::web
