#pragma once
// Draws the engine's draw list with OpenGL ES 2.0 only, so that one renderer
// serves the desktop, a phone and WebGL: design units mapped through the view
// (y up -> y down), black outside the design area, straight-alpha blending,
// linear filtering, clip rectangles as nested scissors. Textures are uploaded
// once per id and again when their revision changes. Needs a current GLES 2
// context on the calling thread for its whole life; not thread-safe.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/draw_list.h"
#include "engine/view.h"
#include "gles/shaders.h"

namespace tarvex::gles {

class FrameTarget;

class GlesRenderer {
public:
    GlesRenderer();  // needs a current GLES 2 context
    ~GlesRenderer();
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // False when the shaders or the vertex buffer could not be made (the
    // reason was logged); draw() then does nothing.
    bool ok() const { return ok_; }

    // Into the bound framebuffer of pixelWidth x pixelHeight (a window's or
    // a pbuffer's, upright): clears it to black first.
    void draw(const eng::DrawList& list, const eng::View& view, int pixelWidth, int pixelHeight);
    // The same without the clear: a list drawn over the frame (overlays).
    void drawOver(const eng::DrawList& list, const eng::View& view, int pixelWidth,
                  int pixelHeight);
    // The bound framebuffer's pixels, RGBA rows top to bottom. Waits for the
    // drawing to finish.
    void readPixels(int pixelWidth, int pixelHeight, std::vector<std::uint8_t>& rgba) const;

    // The same into a frame target, which it binds. A frame target holds its
    // frame top row first (see frame_target.h).
    void draw(const eng::DrawList& list, const eng::View& view, const FrameTarget& target);
    void drawOver(const eng::DrawList& list, const eng::View& view, const FrameTarget& target);
    void readPixels(const FrameTarget& target, std::vector<std::uint8_t>& rgba) const;
    // Rows [firstRow, firstRow + rows) of a frame target's picture (top row
    // first) into `rgba`, which points at the first of them.
    void readRows(const FrameTarget& target, int firstRow, int rows, std::uint8_t* rgba) const;
    // Draws a frame target's picture upright and scaled into the rectangle
    // (pixels, origin top-left) of the bound framebuffer of targetWidth x
    // targetHeight, with linear filtering and no blending.
    void blit(const FrameTarget& source, int x, int y, int w, int h, int targetWidth,
              int targetHeight);

    std::size_t cachedTextures() const { return textures_.size(); }

private:
    struct CachedTexture {
        unsigned name = 0;
        int width = 0, height = 0;
        std::uint64_t revision = 0;
        std::uint64_t lastUsed = 0;
        bool opaque = false;  // every pixel's alpha is 255
    };
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // topRowFirst: the frame's top row at the framebuffer's row 0 (GL's
    // bottom), as frame targets hold it.
    void render(const eng::DrawList& list, const eng::View& view, int pixelWidth, int pixelHeight,
                bool topRowFirst);
    void readRows(int pixelWidth, int pixelHeight, bool flip,
                  std::vector<std::uint8_t>& rgba) const;
    void beginPass(int pixelWidth, int pixelHeight);
    CachedTexture* textureFor(const eng::Texture& t);
    void setScissor(const PixelRect& r);
    void setBlend(bool on);
    void useProgram(const Program& p);
    void beginFrame();  // counts the frame and drops textures long unused

    bool ok_ = false;
    Program textured_;
    // Untextured shapes are drawn with the textured program over one white
    // texel (texture x colour = colour), so that a first frame compiles one
    // program and its variants, not two: a software driver spends
    // milliseconds on each.
    unsigned white_ = 0;
    unsigned vertexBuffer_ = 0;
    std::size_t vertexBufferBytes_ = 0;
    std::unordered_map<std::uint64_t, CachedTexture> textures_;
    std::vector<PixelRect> clips_;
    std::uint64_t draws_ = 0;
    int targetHeight_ = 0;
    bool topRowFirst_ = false;
    // Pass state, so that repeated settings cost no GL call.
    const Program* program_ = nullptr;
    unsigned boundTexture_ = 0;
    bool blend_ = false;
};

}  // namespace tarvex::gles
