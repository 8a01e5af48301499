#pragma once
// The desktop host's placeholders (app/placeholder_ads.h) with their texts
// in SDL_ttf, from the desktop host's ad state.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>

#include "app/placeholder_ads.h"
#include "desktop/desktop_host.h"
#include "engine/draw_list.h"
#include "engine/ref.h"
#include "engine/texture.h"
#include "engine/view.h"

namespace tarvex::desktop {

class HostOverlay {
public:
    // fontPath: a TrueType font for the placeholder texts; without one the
    // placeholders are drawn without text.
    HostOverlay(int frameWidth, int frameHeight, const std::string& fontPath);
    ~HostOverlay();
    HostOverlay(const HostOverlay&) = delete;
    HostOverlay& operator=(const HostOverlay&) = delete;

    // The placeholders for this state, to draw over the frame through view().
    const eng::DrawList& build(const AdState& ads, float bannerHeightPixels);
    // One design unit per frame pixel, over the whole frame.
    const eng::View& view() const { return placeholders_.view(); }
    // The consent form's rectangle in frame pixels (clicks on it close it).
    SDL_Rect consentFormRect() const;
    SDL_Rect rectangleAdRect() const;

private:
    const eng::Texture* textTexture(const std::string& s, bool large);

    TTF_Font* small_ = nullptr;
    TTF_Font* large_ = nullptr;
    bool ownsTtf_ = false;
    std::map<std::pair<std::string, bool>, eng::RefPtr<eng::Texture>> texts_;
    PlaceholderOverlay placeholders_;
};

}  // namespace tarvex::desktop
