#pragma once
// The desktop host's placeholders (app/placeholder_ads.h), from the desktop
// host's ad state.
#include <SDL.h>

#include "app/placeholder_ads.h"
#include "desktop/desktop_host.h"
#include "engine/draw_list.h"
#include "engine/view.h"

namespace tarvex::desktop {

class HostOverlay {
public:
    HostOverlay(int frameWidth, int frameHeight) : placeholders_(frameWidth, frameHeight) {}

    // The placeholders for this state, to draw over the frame through view().
    const eng::DrawList& build(const AdState& ads, float bannerHeightPixels);
    // One design unit per frame pixel, over the whole frame.
    const eng::View& view() const { return placeholders_.view(); }
    // The consent form's rectangle in frame pixels (clicks on it close it).
    SDL_Rect consentFormRect() const;
    SDL_Rect rectangleAdRect() const;

private:
    PlaceholderOverlay placeholders_;
};

}  // namespace tarvex::desktop
