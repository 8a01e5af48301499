#include "desktop/host_overlay.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarvex::desktop {
namespace {

constexpr float kFrameWidthDp = 360.f;
constexpr int kFramesPerSecond = 60;
constexpr std::size_t kMaxCachedTexts = 64;

int secondsLeft(int frames) {
    return (frames + kFramesPerSecond - 1) / kFramesPerSecond;
}

}  // namespace

HostOverlay::HostOverlay(int frameWidth, int frameHeight, const std::string& fontPath)
    : width_(frameWidth), height_(frameHeight) {
    view_ = eng::RefPtr<eng::View>(
        eng::View::create("host overlay", eng::Size(float(frameWidth), float(frameHeight))));
    view_->setDesignResolutionSize(float(frameWidth), float(frameHeight),
                                   eng::ResolutionPolicy::ExactFit);
    if (TTF_WasInit() == 0) {
        if (TTF_Init() != 0) return;
        ownsTtf_ = true;
    }
    if (!fontPath.empty()) {
        small_ = TTF_OpenFont(fontPath.c_str(), std::max(10, frameWidth / 30));
        large_ = TTF_OpenFont(fontPath.c_str(), std::max(14, frameWidth / 16));
    }
}

HostOverlay::~HostOverlay() {
    if (small_) TTF_CloseFont(small_);
    if (large_) TTF_CloseFont(large_);
    if (ownsTtf_) TTF_Quit();
}

void HostOverlay::fill(const SDL_Rect& r, SDL_Color color) {
    // Frame pixels (y down) -> the overlay's design units (y up).
    const float x0 = float(r.x), x1 = float(r.x + r.w);
    const float y0 = float(height_ - (r.y + r.h)), y1 = float(height_ - r.y);
    const eng::Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    list_.addSolidQuad(corners, eng::Color4B(color.r, color.g, color.b, color.a), nullptr);
}

void HostOverlay::panel(const SDL_Rect& r, SDL_Color fillColor, SDL_Color border) {
    fill(r, fillColor);
    const int t = std::max(2, width_ / 270);
    const SDL_Rect edges[4] = {{r.x, r.y, r.w, t},
                               {r.x, r.y + r.h - t, r.w, t},
                               {r.x, r.y, t, r.h},
                               {r.x + r.w - t, r.y, t, r.h}};
    for (const SDL_Rect& e : edges) fill(e, border);
}

const eng::Texture* HostOverlay::textTexture(const std::string& s, bool large) {
    auto key = std::make_pair(s, large);
    auto it = texts_.find(key);
    if (it != texts_.end()) return it->second.get();
    TTF_Font* font = large ? large_ : small_;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    std::vector<std::uint8_t> px(std::size_t(rgba->w) * std::size_t(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        std::copy(row, row + rgba->w * 4, px.begin() + std::ptrdiff_t(y) * rgba->w * 4);
    }
    eng::RefPtr<eng::Texture> t(
        eng::Texture::createFromPixels(rgba->w, rgba->h, std::move(px), "overlay text"));
    SDL_FreeSurface(rgba);
    return texts_.emplace(key, std::move(t)).first->second.get();
}

void HostOverlay::text(const std::string& s, int centreX, int centreY, bool large,
                       SDL_Color color) {
    if (!(large ? large_ : small_) || s.empty()) return;
    const eng::Texture* t = textTexture(s, large);
    if (!t) return;
    const int w = t->width(), h = t->height();
    const SDL_Rect r{centreX - w / 2, centreY - h / 2, w, h};
    const float x0 = float(r.x), x1 = float(r.x + r.w);
    const float y0 = float(height_ - (r.y + r.h)), y1 = float(height_ - r.y);
    const eng::Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const eng::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    list_.addQuad(t, corners, uv, eng::Color4B(color.r, color.g, color.b, color.a), nullptr);
}

SDL_Rect HostOverlay::rectangleAdRect() const {
    // A 300 x 250 dp medium rectangle, centred, in the upper part of the
    // screen where the dialogs leave room.
    const float dp = float(width_) / kFrameWidthDp;
    const int w = int(300 * dp), h = int(250 * dp);
    return SDL_Rect{(width_ - w) / 2, int(float(height_) * 0.4f) - h / 2, w, h};
}

SDL_Rect HostOverlay::consentFormRect() const {
    const int w = width_ * 8 / 10, h = height_ / 3;
    return SDL_Rect{(width_ - w) / 2, (height_ - h) / 2, w, h};
}

const eng::DrawList& HostOverlay::build(const AdState& ads, float bannerHeightPixels) {
    list_.clear();
    // The list points at the cached texts: they go only before it is built.
    if (texts_.size() >= kMaxCachedTexts) texts_.clear();
    const SDL_Color ink{40, 40, 40, 255}, white{255, 255, 255, 255}, grey{170, 170, 170, 255};
    if (ads.banner && bannerHeightPixels > 0.f) {
        const int h = int(bannerHeightPixels + 0.5f);
        const SDL_Rect r{0, height_ - h, width_, h};
        panel(r, SDL_Color{250, 226, 120, 255}, SDL_Color{150, 120, 20, 255});
        text("Banner ad (desktop placeholder)", width_ / 2, r.y + h / 2, false, ink);
    }
    if (ads.rectangle) {
        const SDL_Rect r = rectangleAdRect();
        panel(r, SDL_Color{170, 210, 250, 255}, SDL_Color{40, 90, 160, 255});
        text("Rectangle ad", r.x + r.w / 2, r.y + r.h / 2 - r.h / 10, true, ink);
        text("(desktop placeholder)", r.x + r.w / 2, r.y + r.h / 2 + r.h / 10, false, ink);
    }
    if (ads.interstitialFramesLeft > 0) {
        panel(SDL_Rect{0, 0, width_, height_}, SDL_Color{30, 30, 60, 255}, grey);
        text("Interstitial ad", width_ / 2, height_ / 2 - height_ / 20, true, white);
        text("desktop placeholder, closes in " +
                 std::to_string(secondsLeft(ads.interstitialFramesLeft)) + " s",
             width_ / 2, height_ / 2 + height_ / 40, false, grey);
    }
    if (ads.rewardFramesLeft > 0) {
        panel(SDL_Rect{0, 0, width_, height_}, SDL_Color{20, 50, 30, 255}, grey);
        text("Rewarded video", width_ / 2, height_ / 2 - height_ / 20, true, white);
        text(std::to_string(secondsLeft(ads.rewardFramesLeft)), width_ / 2,
             height_ / 2 + height_ / 30, true, white);
        text("desktop placeholder: the reward follows the countdown", width_ / 2,
             height_ / 2 + height_ / 10, false, grey);
    }
    if (ads.consentForm) {
        fill(SDL_Rect{0, 0, width_, height_}, SDL_Color{0, 0, 0, 150});
        const SDL_Rect r = consentFormRect();
        panel(r, SDL_Color{245, 245, 245, 255}, SDL_Color{90, 90, 90, 255});
        text("Consent form", r.x + r.w / 2, r.y + r.h / 3, true, ink);
        text("desktop placeholder: click to close", r.x + r.w / 2, r.y + r.h * 2 / 3, false, ink);
    }
    if (!ads.toast.empty()) {
        const int w = width_ * 7 / 10, h = height_ / 20;
        const SDL_Rect r{(width_ - w) / 2, height_ * 3 / 4, w, h};
        panel(r, SDL_Color{50, 50, 50, 220}, SDL_Color{50, 50, 50, 220});
        text(ads.toast, width_ / 2, r.y + h / 2, false, white);
    }
    return list_;
}

}  // namespace tarvex::desktop
