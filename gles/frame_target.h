#pragma once
// An off-screen picture to draw a frame into: a framebuffer object with an
// RGBA8 colour texture. Lets a frame keep its device size whatever the
// window's, and be read back or drawn scaled into a window afterwards.
// Made and used with one GLES 2 context current.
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
