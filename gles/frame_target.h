#pragma once
// An off-screen picture to draw a frame into: a framebuffer object with an
// RGBA8 colour texture. Lets a frame keep its device size whatever the
// window's, and be read back or drawn scaled into a window afterwards.
// Made and used with one GLES 2 context current.
//
// It holds the frame top row first (upside down to GL): read back, its rows
// come out in picture order with no swap, and edges that fall exactly on a
// pixel centre resolve as they did in SDL's render targets, so the pictures
// stay those of the earlier renderer. GlesRenderer's blit() shows it upright.
namespace tarvex::gles {

class FrameTarget {
public:
    FrameTarget(int width, int height);
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // False when the driver refused the framebuffer (the reason was logged).
    bool ok() const { return ok_; }
    // Makes it the framebuffer that drawing and reading use.
    void bind() const;
    int width() const { return width_; }
    int height() const { return height_; }
    unsigned texture() const { return texture_; }

private:
    int width_, height_;
    unsigned framebuffer_ = 0;
    unsigned texture_ = 0;
    bool ok_ = false;
};

}  // namespace tarvex::gles
