#include "desktop/host_overlay.h"

#include <algorithm>

namespace tarvex::desktop {
namespace {

constexpr float kFrameWidthDp = 360.f;
constexpr int kFramesPerSecond = 60;
constexpr std::size_t kMaxCachedTexts = 64;

int secondsLeft(int frames) {
    return (frames + kFramesPerSecond - 1) / kFramesPerSecond;
}

}  // namespace

HostOverlay::HostOverlay(SDL_Renderer* renderer, int frameWidth, int frameHeight,
                         const std::string& fontPath)
    : renderer_(renderer), width_(frameWidth), height_(frameHeight) {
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
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t);
    if (small_) TTF_CloseFont(small_);
    if (large_) TTF_CloseFont(large_);
    if (ownsTtf_) TTF_Quit();
}

void HostOverlay::panel(const SDL_Rect& r, SDL_Color fill, SDL_Color border) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawColor(renderer_, border.r, border.g, border.b, border.a);
    const int t = std::max(2, width_ / 270);
    const SDL_Rect edges[4] = {{r.x, r.y, r.w, t},
                               {r.x, r.y + r.h - t, r.w, t},
                               {r.x, r.y, t, r.h},
                               {r.x + r.w - t, r.y, t, r.h}};
    SDL_RenderFillRects(renderer_, edges, 4);
}

void HostOverlay::text(const std::string& s, int centreX, int centreY, bool large,
                       SDL_Color color) {
    TTF_Font* font = large ? large_ : small_;
    if (!font || s.empty()) return;
    auto key = std::make_pair(s, large);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        if (texts_.size() >= kMaxCachedTexts) {
            for (auto& [k, t] : texts_) SDL_DestroyTexture(t);
            texts_.clear();
        }
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surface) return;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        if (!t) return;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        it = texts_.emplace(key, t).first;
    }
    int w = 0, h = 0;
    SDL_QueryTexture(it->second, nullptr, nullptr, &w, &h);
    SDL_SetTextureColorMod(it->second, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(it->second, color.a);
    const SDL_Rect dst{centreX - w / 2, centreY - h / 2, w, h};
    SDL_RenderCopy(renderer_, it->second, nullptr, &dst);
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

void HostOverlay::draw(const AdState& ads, float bannerHeightPixels) {
    SDL_RenderSetClipRect(renderer_, nullptr);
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
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 150);
        SDL_RenderFillRect(renderer_, nullptr);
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
}

}  // namespace tarvex::desktop
