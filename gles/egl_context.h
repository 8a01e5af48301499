#pragma once
// A headless OpenGL ES 2 context: EGL on Mesa's surfaceless platform (no
// display server at all), else the default display, with a pbuffer of the
// given size as its surface. The context is current on the opening thread;
// makeCurrent() moves it to another, release() lets go of it.
#include <memory>
#include <string>

namespace tarvex::gles {

class EglContext {
public:
    // Null, with the reason, when no display, config or context can be made.
    static std::unique_ptr<EglContext> open(int width, int height, std::string* error);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    void makeCurrent();
    // No context current on this thread, and EGL's per-thread state freed
    // (before a helper thread that opened it ends).
    void release();
    int width() const { return width_; }
    int height() const { return height_; }
    // The GL driver's name for itself, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    const std::string& rendererName() const { return renderer_; }

private:
    EglContext() = default;
    void* display_ = nullptr;  // EGLDisplay
    void* surface_ = nullptr;  // EGLSurface
    void* context_ = nullptr;  // EGLContext
    int width_ = 0, height_ = 0;
    std::string renderer_;
};

}  // namespace tarvex::gles
