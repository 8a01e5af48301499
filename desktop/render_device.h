#pragma once
// What a session draws with: an OpenGL ES 2 context for the GLES renderer —
// headless on EGL (no display needed; llvmpipe where there is no GPU), in a
// window SDL's own — or, only where no GL exists at all, SDL's software
// renderer as the fallback that draws the same draw list.
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace tarvex::gles {
class EglContext;
}

namespace tarvex::desktop {

class RenderDevice {
public:
    // Off-screen: an EGL context, else SDL's "dummy" video driver and the
    // software renderer.
    static std::unique_ptr<RenderDevice> openHeadless(std::string* error);
    // The no-GL fallback on its own (tests of that path).
    static std::unique_ptr<RenderDevice> openSoftware(std::string* error);
    // A visible, resizable window of the given size in window pixels, with an
    // OpenGL ES 2 context, else the software renderer.
    static std::unique_ptr<RenderDevice> openWindow(const std::string& title, int width, int height,
                                                    std::string* error);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // True when frames go through the GLES renderer; false on the fallback.
    bool gles() const { return egl_ || glContext_; }
    SDL_Window* window() const { return window_; }
    // The software fallback's renderer; null on GLES.
    SDL_Renderer* renderer() const { return renderer_; }
    // What draws: "OpenGL ES 2 (EGL: llvmpipe ...)", "OpenGL ES 2 (SDL)", "software".
    const std::string& driver() const { return driver_; }
    // Makes the GL context current on this thread (a device opened on a
    // helper thread is used on another).
    void makeCurrent();
    // Lets go of the GL context on this thread, so that another can take it.
    void releaseContext();
    // The window's drawable size in pixels and its buffer swap (GLES windows).
    void drawableSize(int* width, int* height) const;
    void swapWindow();

private:
    RenderDevice() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    void* glContext_ = nullptr;  // SDL_GLContext
    std::unique_ptr<gles::EglContext> egl_;
    std::string driver_;
    bool ownsVideo_ = false;
};

}  // namespace tarvex::desktop
