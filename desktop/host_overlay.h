#pragma once
// The desktop host's placeholders, drawn over the game in device pixels: the
// banner along the bottom (as tall as getFooterAdHeight says), the rectangle
// ad over dialogs, the full-screen interstitial and rewarded video with their
// countdowns, the consent form and copy notices. They are built as a draw
// list of their own, so whichever renderer draws the game draws them too.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>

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
    const eng::View& view() const { return *view_; }
    // The consent form's rectangle in frame pixels (clicks on it close it).
    SDL_Rect consentFormRect() const;
    SDL_Rect rectangleAdRect() const;

private:
    void text(const std::string& s, int centreX, int centreY, bool large, SDL_Color color);
    void panel(const SDL_Rect& r, SDL_Color fill, SDL_Color border);
    void fill(const SDL_Rect& r, SDL_Color color);
    const eng::Texture* textTexture(const std::string& s, bool large);

    int width_, height_;
    TTF_Font* small_ = nullptr;
    TTF_Font* large_ = nullptr;
    bool ownsTtf_ = false;
    eng::RefPtr<eng::View> view_;
    eng::DrawList list_;
    std::map<std::pair<std::string, bool>, eng::RefPtr<eng::Texture>> texts_;
};

}  // namespace tarvex::desktop
