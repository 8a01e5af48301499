#pragma once
// The placeholders a host without real ads draws over the game, in frame
// pixels: the banner along the bottom, the rectangle ad over dialogs, the
// full-screen interstitial and rewarded video, the consent form and copy
// notices. Built as a draw list of their own, so whichever renderer draws the
// game draws them too, texts included: they are the engine's labels in the
// game's font, so every host writes them the same way.
#include <map>
#include <string>
#include <utility>

#include "engine/draw_list.h"
#include "engine/label.h"
#include "engine/ref.h"
#include "engine/texture.h"
#include "engine/view.h"

namespace tarvex {

struct PlaceholderAds {
    bool banner = false;
    bool rectangle = false;
    int interstitialFramesLeft = 0;  // > 0 while the interstitial covers the screen
    int rewardFramesLeft = 0;        // > 0 while the rewarded video plays
    bool consentForm = false;
    std::string toast;
};

// A rectangle in frame pixels, y down.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct PixelColor {
    unsigned char r = 0, g = 0, b = 0, a = 255;
};

class PlaceholderOverlay {
public:
    // Without a usable font among the assets the boxes are drawn without text.
    PlaceholderOverlay(int frameWidth, int frameHeight);

    const eng::DrawList& build(const PlaceholderAds& ads, float bannerHeightPixels);
    // One design unit per frame pixel, over the whole frame.
    const eng::View& view() const { return *view_; }
    PixelRect consentFormRect() const;
    PixelRect rectangleAdRect() const;

private:
    void text(const std::string& s, int centreX, int centreY, bool large, PixelColor color);
    void panel(const PixelRect& r, PixelColor fill, PixelColor border);
    void fill(const PixelRect& r, PixelColor color);
    // White text at `pixels` per em, rasterised one texel per frame pixel.
    const eng::Label* label(const std::string& s, int pixels);

    int width_, height_;
    // The list points at these labels' textures: they go only before a build.
    std::map<std::pair<std::string, int>, eng::RefPtr<eng::Label>> labels_;
    eng::RefPtr<eng::View> view_;
    eng::DrawList list_;
};

}  // namespace tarvex
