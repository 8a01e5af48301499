#pragma once
// SDL's renderer drawing the engine's draw list into an off-screen image of
// the device frame, as the GLES renderer does: design units mapped through
// the view (y up -> y down), black outside the design area, textures
// uploaded once per id and again when their revision changes, clip
// rectangles honoured, straight-alpha blending throughout. The player's
// fallback where no GL exists (on SDL's software renderer); the render bench
// times it on SDL's OpenGL renderer beside the GLES one.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/draw_list.h"
#include "engine/view.h"

namespace tarvex::desktop {

class FrameRenderer {
public:
    FrameRenderer(SDL_Renderer* renderer, int frameWidth, int frameHeight);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Clears the frame to black and draws the list into it. Leaves the frame
    // image as the render target so that overlays can follow.
    void draw(const eng::DrawList& list, const eng::View& view);
    // The same without the clear: a list drawn over the frame (overlays).
    void drawOver(const eng::DrawList& list, const eng::View& view);
    // Makes the frame image the render target (for overlays).
    void bindFrame();
    // Waits for the drawing to finish and reads the frame back, RGBA rows top
    // to bottom.
    std::vector<std::uint8_t> readPixels();
    // The same into `rgba`, resized to the frame (kept as it is when it
    // already has that size).
    void readPixels(std::vector<std::uint8_t>& rgba);
    // The same into width x height x 4 bytes at `rgba`.
    void readPixels(std::uint8_t* rgba);
    // Draws the frame image scaled into the window's back buffer, centred,
    // and presents it.
    void present();
    // Where present() put the frame in window pixels (for mouse mapping).
    SDL_Rect presentedRect() const { return presented_; }

    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Renderer* renderer() const { return renderer_; }
    std::size_t cachedTextures() const { return textures_.size(); }

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t revision = 0;
        std::uint64_t lastUsed = 0;
        bool opaque = false;  // every pixel's alpha is 255
    };
    void render(const eng::DrawList& list, const eng::View& view);
    CachedTexture* textureFor(const eng::Texture& t);
    bool opaqueVertices(std::uint32_t first, std::uint32_t count) const;
    void applyClip(const std::vector<SDL_Rect>& stack);
    void purgeUnused();

    SDL_Renderer* renderer_;
    SDL_Texture* frame_ = nullptr;
    int width_, height_;
    SDL_Rect viewportClip_{};
    SDL_Rect presented_{};
    std::unordered_map<std::uint64_t, CachedTexture> textures_;
    std::vector<SDL_Vertex> vertices_;
    std::uint64_t draws_ = 0;
};

}  // namespace tarvex::desktop
