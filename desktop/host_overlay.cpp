/*
 * Passes the desktop host's ad state to the placeholder overlay, which does the layout and
 * drawing, and converts that overlay's pixel rectangles to SDL's type.
 */
#include "desktop/host_overlay.h"

namespace tarvex::desktop {
namespace {

SDL_Rect sdlRect(const PixelRect& r) {
    return SDL_Rect{r.x, r.y, r.w, r.h};
}

}  // namespace

SDL_Rect HostOverlay::rectangleAdRect() const {
    return sdlRect(placeholders_.rectangleAdRect());
}

SDL_Rect HostOverlay::consentFormRect() const {
    return sdlRect(placeholders_.consentFormRect());
}

// Copied field by field on every call: a new AdState field reaches the picture only once it is
// copied here too.
const eng::DrawList& HostOverlay::build(const AdState& ads, float bannerHeightPixels) {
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
