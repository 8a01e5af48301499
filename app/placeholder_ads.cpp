/*
 * Turns the current placeholder state into a draw list of coloured boxes and text quads. Each
 * build() starts from an empty list and adds whatever is active in a fixed order, from the banner
 * through the full-screen ads and the consent form to the toast. Layout is done in frame pixels
 * with y down; fill() and text() flip it to y up as they add quads. The returned list is the
 * object's own, so the next build() overwrites it.
 */
#include "app/placeholder_ads.h"

#include <algorithm>

namespace tarvex {
namespace {

constexpr float kFrameWidthDp = 360.f;
constexpr int kFramesPerSecond = 60;

int secondsLeft(int frames) {
    // Rounds up, so the countdown shows 1 until its last frame: 61 frames give 2, 60 give 1, and 1
    // still gives 1.
    return (frames + kFramesPerSecond - 1) / kFramesPerSecond;
}

eng::Color4B color4(PixelColor c) {
    return eng::Color4B(c.r, c.g, c.b, c.a);
}

}  // namespace

PlaceholderOverlay::PlaceholderOverlay(int frameWidth, int frameHeight, TextTexture textTexture)
    : width_(frameWidth), height_(frameHeight), textTexture_(std::move(textTexture)) {
    view_ = eng::RefPtr<eng::View>(
        eng::View::create("host overlay", eng::Size(float(frameWidth), float(frameHeight))));
    view_->setDesignResolutionSize(float(frameWidth), float(frameHeight),
                                   eng::ResolutionPolicy::ExactFit);
}

void PlaceholderOverlay::fill(const PixelRect& r, PixelColor color) {
    // Frame pixels (y down) -> the overlay's design units (y up).
    const float x0 = float(r.x), x1 = float(r.x + r.w);
    // The rectangle's lower edge becomes the smaller y. In a frame 1920 high, y 1800 with height
    // 120 becomes 0 to 120.
    const float y0 = float(height_ - (r.y + r.h)), y1 = float(height_ - r.y);
    const eng::Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    list_.addSolidQuad(corners, color4(color), nullptr);
}

void PlaceholderOverlay::panel(const PixelRect& r, PixelColor fillColor, PixelColor border) {
    fill(r, fillColor);
    // The border scales with the frame but keeps at least 2 pixels: a width of 1080 gives 4, a
    // width of 400 gives 2.
    const int t = std::max(2, width_ / 270);
    // The strips are laid inwards from the edges, so the border adds nothing to the panel's size.
    const PixelRect edges[4] = {{r.x, r.y, r.w, t},
                                {r.x, r.y + r.h - t, r.w, t},
                                {r.x, r.y, t, r.h},
                                {r.x + r.w - t, r.y, t, r.h}};
    for (const PixelRect& e : edges) fill(e, border);
}

void PlaceholderOverlay::text(const std::string& s, int centreX, int centreY, bool large,
                              PixelColor color) {
    if (!textTexture_ || s.empty()) return;
    const eng::Texture* t = textTexture_(s, large);
    if (!t) return;
    const int w = t->width(), h = t->height();
    const PixelRect r{centreX - w / 2, centreY - h / 2, w, h};
    const float x0 = float(r.x), x1 = float(r.x + r.w);
    const float y0 = float(height_ - (r.y + r.h)), y1 = float(height_ - r.y);
    const eng::Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // The corners start at the bottom left, which takes v = 1, so v = 0 falls on the text's upper
    // edge.
    const eng::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // The texture is white, so this colour is what tints the text.
    list_.addQuad(t, corners, uv, color4(color), nullptr);
}

PixelRect PlaceholderOverlay::rectangleAdRect() const {
    // A 300 x 250 dp medium rectangle, centred, in the upper part of the
    // screen where the dialogs leave room.
    const float dp = float(width_) / kFrameWidthDp;
    // In a 1080 x 1920 frame one dp is 3 pixels, so the box is 900 x 750. Its centre lies at 40%
    // of the height, y 768, which puts its top left corner at (90, 393).
    const int w = int(300 * dp), h = int(250 * dp);
    return PixelRect{(width_ - w) / 2, int(float(height_) * 0.4f) - h / 2, w, h};
}

PixelRect PlaceholderOverlay::consentFormRect() const {
    // Multiplying before dividing keeps the integer result close: 1080 x 1920 gives 864 x 640,
    // placed at (108, 640).
    const int w = width_ * 8 / 10, h = height_ / 3;
    return PixelRect{(width_ - w) / 2, (height_ - h) / 2, w, h};
}

const eng::DrawList& PlaceholderOverlay::build(const PlaceholderAds& ads,
                                               float bannerHeightPixels) {
    list_.clear();
    const PixelColor ink{40, 40, 40, 255}, white{255, 255, 255, 255}, grey{170, 170, 170, 255};
    if (ads.banner && bannerHeightPixels > 0.f) {
        // Rounds to the nearest pixel, so 149.6 becomes 150, and the box is then measured up from
        // the bottom edge.
        const int h = int(bannerHeightPixels + 0.5f);
        const PixelRect r{0, height_ - h, width_, h};
        panel(r, PixelColor{250, 226, 120, 255}, PixelColor{150, 120, 20, 255});
        text("Banner ad (desktop placeholder)", width_ / 2, r.y + h / 2, false, ink);
    }
    if (ads.rectangle) {
        const PixelRect r = rectangleAdRect();
        panel(r, PixelColor{170, 210, 250, 255}, PixelColor{40, 90, 160, 255});
        text("Rectangle ad", r.x + r.w / 2, r.y + r.h / 2 - r.h / 10, true, ink);
        text("(desktop placeholder)", r.x + r.w / 2, r.y + r.h / 2 + r.h / 10, false, ink);
    }
    if (ads.interstitialFramesLeft > 0) {
        panel(PixelRect{0, 0, width_, height_}, PixelColor{30, 30, 60, 255}, grey);
        text("Interstitial ad", width_ / 2, height_ / 2 - height_ / 20, true, white);
        text("desktop placeholder, closes in " +
                 std::to_string(secondsLeft(ads.interstitialFramesLeft)) + " s",
             width_ / 2, height_ / 2 + height_ / 40, false, grey);
    }
    // Independent of the interstitial test: if both counters run, this opaque panel is added after
    // the interstitial's.
    if (ads.rewardFramesLeft > 0) {
        panel(PixelRect{0, 0, width_, height_}, PixelColor{20, 50, 30, 255}, grey);
        text("Rewarded video", width_ / 2, height_ / 2 - height_ / 20, true, white);
        text(std::to_string(secondsLeft(ads.rewardFramesLeft)), width_ / 2,
             height_ / 2 + height_ / 30, true, white);
        text("desktop placeholder: the reward follows the countdown", width_ / 2,
             height_ / 2 + height_ / 10, false, grey);
    }
    if (ads.consentForm) {
        // Alpha 150 dims the game instead of hiding it, unlike the opaque full-screen ads.
        fill(PixelRect{0, 0, width_, height_}, PixelColor{0, 0, 0, 150});
        const PixelRect r = consentFormRect();
        panel(r, PixelColor{245, 245, 245, 255}, PixelColor{90, 90, 90, 255});
        text("Consent form", r.x + r.w / 2, r.y + r.h / 3, true, ink);
        text("desktop placeholder: click to close", r.x + r.w / 2, r.y + r.h * 2 / 3, false, ink);
    }
    // Added last, after any full-screen panel, with its top at three quarters of the height.
    if (!ads.toast.empty()) {
        const int w = width_ * 7 / 10, h = height_ / 20;
        const PixelRect r{(width_ - w) / 2, height_ * 3 / 4, w, h};
        panel(r, PixelColor{50, 50, 50, 220}, PixelColor{50, 50, 50, 220});
        text(ads.toast, width_ / 2, r.y + h / 2, false, white);
    }
    return list_;
}

}  // namespace tarvex
