#pragma once
// The SDL window and renderer a session draws with. The OpenGL renderer is
// preferred (it also runs on llvmpipe with no display); the software renderer
// is the fallback.
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace tarvex::desktop {

class RenderDevice {
public:
    // Off-screen: no display needed. Uses the "offscreen" video driver with a
    // hidden window, falling back to "dummy" and the software renderer.
    static std::unique_ptr<RenderDevice> openHeadless(std::string* error);
    // A visible, resizable window of the given size in window pixels.
    static std::unique_ptr<RenderDevice> openWindow(const std::string& title, int width, int height,
                                                    std::string* error);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The SDL render driver in use ("opengl", "software").
    const std::string& driver() const { return driver_; }
    // Lets go of the GL context on this thread, so that another thread's
    // first drawing takes it over (a device opened on a helper thread).
    void releaseContext();

private:
    RenderDevice() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string driver_;
    bool ownsVideo_ = false;
};

}  // namespace tarvex::desktop
