#include "desktop/render_device.h"

#include <SDL.h>

#include <cstdlib>

namespace tarvex::desktop {
namespace {

bool initVideo(const char* driver, std::string* error) {
    if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (error) *error = SDL_GetError();
    return false;
}

// Tries the OpenGL renderer, then the software one.
SDL_Renderer* makeRenderer(SDL_Window* window, std::string& driver) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    // Naming a driver turns SDL's command batching off unless asked for.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_Renderer* r =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (r) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(r, &info) == 0) driver = info.name;
    }
    return r;
}

}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::openHeadless(std::string* error) {
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    // The environment may pick a driver (tests use "dummy" for the software path).
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    for (const char* driver : {chosen, "offscreen", "dummy"}) {
        if (driver == chosen && !chosen) continue;
        if (!initVideo(driver, error)) continue;
        d->ownsVideo_ = true;
        d->window_ = SDL_CreateWindow("tarvex", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
        if (d->window_) d->renderer_ = makeRenderer(d->window_, d->driver_);
        if (d->renderer_) return d;
        if (error) *error = SDL_GetError();
        if (d->window_) SDL_DestroyWindow(d->window_);
        d->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        d->ownsVideo_ = false;
        if (driver == chosen) break;  // an explicit choice is not second-guessed
    }
    return nullptr;
}

std::unique_ptr<RenderDevice> RenderDevice::openWindow(const std::string& title, int width,
                                                       int height, std::string* error) {
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    if (!initVideo(nullptr, error)) return nullptr;
    d->ownsVideo_ = true;
    d->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_RESIZABLE);
    if (!d->window_) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    d->renderer_ = makeRenderer(d->window_, d->driver_);
    if (!d->renderer_) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    return d;
}

void RenderDevice::releaseContext() {
    if (window_ && SDL_GL_GetCurrentContext()) SDL_GL_MakeCurrent(window_, nullptr);
}

RenderDevice::~RenderDevice() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace tarvex::desktop
