/*
 * Draws the host's placeholder ads and renders their texts. Each build copies the ad state into
 * the placeholders, which ask back through a callback for the textures of their texts; these are
 * rendered once per text and size and kept in a cache that owns them.
 */
#include "desktop/host_overlay.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarvex::desktop {
namespace {

// Checked only at the start of a build, so one build can take the cache past this number.
constexpr std::size_t kMaxCachedTexts = 64;

SDL_Rect sdlRect(const PixelRect& r) {
    return SDL_Rect{r.x, r.y, r.w, r.h};
}

}  // namespace

HostOverlay::HostOverlay(int frameWidth, int frameHeight, const std::string& fontPath)
    : placeholders_(frameWidth, frameHeight, [this](const std::string& s, bool large) {
          return textTexture(s, large);
      }) {
    // TTF is shut down by the destructor only if it was started here, so another user's
    // initialisation is left alone.
    if (TTF_WasInit() == 0) {
        if (TTF_Init() != 0) return;
        ownsTtf_ = true;
    }
    if (!fontPath.empty()) {
        // Sizes follow the frame width: 720 gives 24 and 45, while 240 would give 8 and 15 and the
        // floor lifts the 8 to 10.
        small_ = TTF_OpenFont(fontPath.c_str(), std::max(10, frameWidth / 30));
        large_ = TTF_OpenFont(fontPath.c_str(), std::max(14, frameWidth / 16));
    }
}

HostOverlay::~HostOverlay() {
    if (small_) TTF_CloseFont(small_);
    if (large_) TTF_CloseFont(large_);
    if (ownsTtf_) TTF_Quit();
}

const eng::Texture* HostOverlay::textTexture(const std::string& s, bool large) {
    TTF_Font* font = large ? large_ : small_;
    // No font was given or it did not open: the caller gets no texture for the text.
    if (!font) return nullptr;
    auto key = std::make_pair(s, large);
    auto it = texts_.find(key);
    if (it != texts_.end()) return it->second.get();
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    std::vector<std::uint8_t> px(std::size_t(rgba->w) * std::size_t(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y) {
        // A surface row may be padded beyond its w * 4 bytes, so rows are copied one by one into a
        // buffer without gaps.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        std::copy(row, row + rgba->w * 4, px.begin() + std::ptrdiff_t(y) * rgba->w * 4);
    }
    eng::RefPtr<eng::Texture> t(
        eng::Texture::createFromPixels(rgba->w, rgba->h, std::move(px), "overlay text"));
    SDL_FreeSurface(rgba);
    return texts_.emplace(key, std::move(t)).first->second.get();
}

SDL_Rect HostOverlay::rectangleAdRect() const {
    return sdlRect(placeholders_.rectangleAdRect());
}

SDL_Rect HostOverlay::consentFormRect() const {
    return sdlRect(placeholders_.consentFormRect());
}

const eng::DrawList& HostOverlay::build(const AdState& ads, float bannerHeightPixels) {
    // The list points at the cached texts: they go only before it is built.
    if (texts_.size() >= kMaxCachedTexts) texts_.clear();
    PlaceholderAds shown;
    shown.banner = ads.banner;
    shown.rectangle = ads.rectangle;
    shown.interstitialFramesLeft = ads.interstitialFramesLeft;
    shown.rewardFramesLeft = ads.rewardFramesLeft;
    shown.consentForm = ads.consentForm;
    shown.toast = ads.toast;
    return placeholders_.build(shown, bannerHeightPixels);
}

}  // namespace tarvex::desktop
