#include "app/placeholder_ads.h"

#include <algorithm>
#include <cmath>

#include "engine/resources.h"

namespace tarvex {
namespace {

// The frame counts as 360 dp wide whatever its pixel size, so a 1080 pixel frame has 3 pixels per
// dp.
constexpr float kFrameWidthDp = 360.f;
constexpr int kFramesPerSecond = 60;
constexpr std::size_t kMaxCachedLabels = 64;
// Text sizes in frame pixels per em: a thirtieth and a sixteenth of the
// frame's width, never below these.
constexpr int kMinSmallTextPixels = 10;
constexpr int kMinLargeTextPixels = 14;

// Rounds up, so a countdown shows 1 until its last frame is used: 61 frames give 2, 60 and 1 both
// give 1, and 0 gives 0.
int secondsLeft(int frames) {
    return (frames + kFramesPerSecond - 1) / kFramesPerSecond;
}

eng::Color4B color4(PixelColor c) {
    return eng::Color4B(c.r, c.g, c.b, c.a);
}

}  // namespace

PlaceholderOverlay::PlaceholderOverlay(int frameWidth, int frameHeight)
    : width_(frameWidth), height_(frameHeight) {
    // The design size equals the frame size, so one design unit is one frame pixel and the quads
    // below need no scaling.
    view_ = eng::RefPtr<eng::View>(
        eng::View::create("host overlay", eng::Size(float(frameWidth), float(frameHeight))));
    view_->setDesignResolutionSize(float(frameWidth), float(frameHeight),
                                   eng::ResolutionPolicy::ExactFit);
}

void PlaceholderOverlay::fill(const PixelRect& r, PixelColor color) {
    // Frame pixels (y down) -> the overlay's design units (y up).
    const float x0 = float(r.x), x1 = float(r.x + r.w);
    // In a frame 1000 high, a rectangle at y 900 with height 100 becomes y0 = 0 and y1 = 100.
    const float y0 = float(height_ - (r.y + r.h)), y1 = float(height_ - r.y);
    const eng::Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    list_.addSolidQuad(corners, color4(color), nullptr);
}

void PlaceholderOverlay::panel(const PixelRect& r, PixelColor fillColor, PixelColor border) {
    fill(r, fillColor);
    // The border lies inside the rectangle, so a panel never grows past r. It is 4 pixels thick at
    // width 1080 and never thinner than 2.
    const int t = std::max(2, width_ / 270);
    const PixelRect edges[4] = {{r.x, r.y, r.w, t},
                                {r.x, r.y + r.h - t, r.w, t},
                                {r.x, r.y, t, r.h},
                                {r.x + r.w - t, r.y, t, r.h}};
    for (const PixelRect& e : edges) fill(e, border);
}

// The returned pointer belongs to the cache and is good only until the cache is next emptied.
const eng::Label* PlaceholderOverlay::label(const std::string& s, int pixels) {
    // Labels rasterise at the game's render scale: a size of pixels / scale
    // design units gives a texture of `pixels` per em.
    const float size = float(pixels) / eng::labelRenderScale();
    // The key holds the pixel size, not the design size. After a change of render scale the same
    // entry is found again, and its font size is corrected below: 36 pixels is size 24 at scale
    // 1.5 but size 18 at scale 2.
    auto [it, added] = labels_.try_emplace({s, pixels});
    if (added) {
        it->second = eng::RefPtr<eng::Label>(
            eng::Label::createWithSystemFont(s, eng::Files::kDefaultFont, size));
    } else if (it->second->getSystemFontSize() != size) {
        it->second->setSystemFontSize(size);
    }
    return it->second.get();
}

void PlaceholderOverlay::text(const std::string& s, int centreX, int centreY, bool large,
                              PixelColor color) {
    if (s.empty()) return;
    // At width 1080 this gives 67 pixels for large text and 36 for small; at width 200 the
    // minimums of 14 and 10 apply.
    const int pixels = large ? std::max(kMinLargeTextPixels, width_ / 16)
                             : std::max(kMinSmallTextPixels, width_ / 30);
    const eng::Label* l = label(s, pixels);
    const eng::Texture* t = l->textTexture();
    if (!t) return;
    // The label's box centred on the point, on whole pixels so that each
    // texel lands on one pixel; its texture may reach past the box.
    const float scale = eng::labelRenderScale();
    const eng::Size box = l->getContentSize();
    const eng::Rect r = l->textTextureRect();
    const float left = std::round(float(centreX) - box.width * scale / 2.f);
    const float bottom = std::round(float(height_ - centreY) - box.height * scale / 2.f);
    // The quad takes its size from the texture itself, not from the scaled rectangle, whose
    // rounding could stretch the text by a pixel.
    const float x0 = left + std::round(r.minX() * scale), x1 = x0 + float(t->width());
    const float y0 = bottom + std::round(r.minY() * scale), y1 = y0 + float(t->height());
    const eng::Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // The corners start at the bottom left while v grows downwards in the texture, so the bottom
    // corners take v = 1.
    const eng::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    list_.addQuad(t, corners, uv, color4(color), nullptr);
}

PixelRect PlaceholderOverlay::rectangleAdRect() const {
    // A 300 x 250 dp medium rectangle, centred, in the upper part of the
    // screen where the dialogs leave room.
    const float dp = float(width_) / kFrameWidthDp;
    const int w = int(300 * dp), h = int(250 * dp);
    // The centre sits at 40% of the height. A 1080 x 1920 frame gives 900 x 750 pixels at x 90, y
    // 393.
    return PixelRect{(width_ - w) / 2, int(float(height_) * 0.4f) - h / 2, w, h};
}

PixelRect PlaceholderOverlay::consentFormRect() const {
    const int w = width_ * 8 / 10, h = height_ / 3;
    return PixelRect{(width_ - w) / 2, (height_ - h) / 2, w, h};
}

// The returned list is the member itself, so the next call overwrites it.
const eng::DrawList& PlaceholderOverlay::build(const PlaceholderAds& ads,
                                               float bannerHeightPixels) {
    list_.clear();
    // Countdown texts add a new label for each number, so the cache needs a limit. It is emptied
    // only here, before any quad is added, because the quads of the new list use the textures of
    // cached labels.
    if (labels_.size() >= kMaxCachedLabels) labels_.clear();
    const PixelColor ink{40, 40, 40, 255}, white{255, 255, 255, 255}, grey{170, 170, 170, 255};
    if (ads.banner && bannerHeightPixels > 0.f) {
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
    // This panel and the rewarded one are opaque and fill the frame, so they hide the banner and
    // rectangle added before them.
    if (ads.interstitialFramesLeft > 0) {
        panel(PixelRect{0, 0, width_, height_}, PixelColor{30, 30, 60, 255}, grey);
        text("Interstitial ad", width_ / 2, height_ / 2 - height_ / 20, true, white);
        text("desktop placeholder, closes in " +
                 std::to_string(secondsLeft(ads.interstitialFramesLeft)) + " s",
             width_ / 2, height_ / 2 + height_ / 40, false, grey);
    }
    if (ads.rewardFramesLeft > 0) {
        panel(PixelRect{0, 0, width_, height_}, PixelColor{20, 50, 30, 255}, grey);
        text("Rewarded video", width_ / 2, height_ / 2 - height_ / 20, true, white);
        text(std::to_string(secondsLeft(ads.rewardFramesLeft)), width_ / 2,
             height_ / 2 + height_ / 30, true, white);
        text("desktop placeholder: the reward follows the countdown", width_ / 2,
             height_ / 2 + height_ / 10, false, grey);
    }
    if (ads.consentForm) {
        // The translucent black dims what was added earlier but leaves it visible around the form.
        fill(PixelRect{0, 0, width_, height_}, PixelColor{0, 0, 0, 150});
        const PixelRect r = consentFormRect();
        panel(r, PixelColor{245, 245, 245, 255}, PixelColor{90, 90, 90, 255});
        text("Consent form", r.x + r.w / 2, r.y + r.h / 3, true, ink);
        text("desktop placeholder: click to close", r.x + r.w / 2, r.y + r.h * 2 / 3, false, ink);
    }
    // Added last, so the message stays readable over everything else, full-screen panels included.
    if (!ads.toast.empty()) {
        const int w = width_ * 7 / 10, h = height_ / 20;
        const PixelRect r{(width_ - w) / 2, height_ * 3 / 4, w, h};
        panel(r, PixelColor{50, 50, 50, 220}, PixelColor{50, 50, 50, 220});
        text(ads.toast, width_ / 2, r.y + h / 2, false, white);
    }
    return list_;
}

}  // namespace tarvex
