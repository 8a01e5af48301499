#pragma once
// The desktop host's placeholders, drawn over the game in device pixels: the
// banner along the bottom (as tall as getFooterAdHeight says), the rectangle
// ad over dialogs, the full-screen interstitial and rewarded video with their
// countdowns, the consent form and copy notices.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>

#include "desktop/desktop_host.h"

namespace tarvex::desktop {

class HostOverlay {
public:
    // fontPath: a TrueType font for the placeholder texts; without one the
    // placeholders are drawn without text.
    HostOverlay(SDL_Renderer* renderer, int frameWidth, int frameHeight,
                const std::string& fontPath);
    ~HostOverlay();
    HostOverlay(const HostOverlay&) = delete;
    HostOverlay& operator=(const HostOverlay&) = delete;

    // Draws onto the current render target (the frame image).
    void draw(const AdState& ads, float bannerHeightPixels);
    // The consent form's rectangle in frame pixels (clicks on it close it).
    SDL_Rect consentFormRect() const;
    SDL_Rect rectangleAdRect() const;

private:
    void text(const std::string& s, int centreX, int centreY, bool large, SDL_Color color);
    void panel(const SDL_Rect& r, SDL_Color fill, SDL_Color border);

    SDL_Renderer* renderer_;
    int width_, height_;
    TTF_Font* small_ = nullptr;
    TTF_Font* large_ = nullptr;
    bool ownsTtf_ = false;
    std::map<std::pair<std::string, bool>, SDL_Texture*> texts_;
};

}  // namespace tarvex::desktop
