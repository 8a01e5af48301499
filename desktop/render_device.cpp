/*
 * Opens something to draw with and falls back when it cannot: headless tries EGL first, a window
 * tries an OpenGL ES 2 context from SDL, and both end at SDL's software renderer. The openers fill
 * a device step by step, and when one gives up, the destructor undoes what was already made. A
 * device that is returned has exactly one of egl_, glContext_ and renderer_ set, and the later
 * calls pick their path by testing these.
 */
#include "desktop/render_device.h"

#include <GLES2/gl2.h>

#include "desktop/sdl_library.h"
#include "gles/egl_context.h"

namespace tarvex::desktop {
namespace {

// The EGL surface is never drawn into (frames go to a frame target); it only
// has to exist for the context to be current.
constexpr int kHeadlessSurfacePixels = 16;

// Goes through sdlLibrary(), so that a missing SDL comes back as an error; the sdl() calls made
// after it would end the process instead. A null driver leaves the choice to SDL.
bool initVideo(const char* driver, std::string* error) {
    std::string why;
    const SdlLibrary* sdl = sdlLibrary(&why);
    if (!sdl) {
        if (error) *error = why;
        return false;
    }
    // Before InitSubSystem, which is where SDL picks its video driver.
    if (driver) sdl->SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (sdl->InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (error) *error = sdl->GetError();
    return false;
}

SDL_Renderer* softwareRenderer(SDL_Window* window, std::string& driver) {
    SDL_Renderer* r =
        sdl().CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (r) driver = "software";
    return r;
}

}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::openHeadless(std::string* error) {
    std::string why;
    auto egl = gles::EglContext::open(kHeadlessSurfacePixels, kHeadlessSurfacePixels, &why);
    if (egl) {
        std::unique_ptr<RenderDevice> d(new RenderDevice());
        d->driver_ = "OpenGL ES 2 (EGL: " + egl->rendererName() + ")";
        d->egl_ = std::move(egl);
        return d;
    }
    auto d = openSoftware(error);
    // openSoftware() has left its own reason in *error, which is read here before being replaced.
    if (!d && error) *error = "no EGL (" + why + ") and no software renderer (" + *error + ")";
    return d;
}

std::unique_ptr<RenderDevice> RenderDevice::openSoftware(std::string* error) {
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    if (!initVideo("dummy", error)) return nullptr;
    // Set only once the start succeeded, so that the destructor's QuitSubSystem matches one
    // InitSubSystem.
    d->ownsVideo_ = true;
    d->window_ = sdl().CreateWindow("tarvex", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    if (d->window_) d->renderer_ = softwareRenderer(d->window_, d->driver_);
    if (!d->renderer_) {
        if (error) *error = sdl().GetError();
        return nullptr;
    }
    return d;
}

std::unique_ptr<RenderDevice> RenderDevice::openWindow(const std::string& title, int width,
                                                       int height, std::string* error) {
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    if (!initVideo(nullptr, error)) return nullptr;
    d->ownsVideo_ = true;
    // On X11 too the context comes from EGL, as headless and on a phone.
    sdl().SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // SDL reads these attributes when it creates the window and context, so they come first.
    sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const Uint32 flags = SDL_WINDOW_RESIZABLE;
    d->window_ = sdl().CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, flags | SDL_WINDOW_OPENGL);
    if (d->window_) d->glContext_ = sdl().GL_CreateContext(d->window_);
    if (d->glContext_) {
        // The player paces its own frames.
        sdl().GL_SetSwapInterval(0);
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        d->driver_ = std::string("OpenGL ES 2 (SDL: ") + (name ? name : "?") + ")";
        return d;
    }
    // Copied now, since the second attempt may replace SDL's error text.
    const std::string why = sdl().GetError();
    if (d->window_) sdl().DestroyWindow(d->window_);
    d->window_ = sdl().CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, flags);
    if (d->window_) d->renderer_ = softwareRenderer(d->window_, d->driver_);
    if (!d->renderer_) {
        if (error)
            *error = "no OpenGL ES 2 context (" + why + ") and no software renderer (" +
                     sdl().GetError() + ")";
        return nullptr;
    }
    return d;
}

void RenderDevice::makeCurrent() {
    if (egl_) egl_->makeCurrent();
    // The current context is per thread, so this asks about the calling one.
    if (glContext_ && sdl().GL_GetCurrentContext() != glContext_) {
        sdl().GL_MakeCurrent(window_, glContext_);
    }
}

void RenderDevice::releaseContext() {
    if (egl_) egl_->release();
    if (glContext_ && sdl().GL_GetCurrentContext()) sdl().GL_MakeCurrent(window_, nullptr);
}

// Without a window (EGL) both outputs stay as the caller set them.
void RenderDevice::drawableSize(int* width, int* height) const {
    if (window_) sdl().GL_GetDrawableSize(window_, width, height);
}

void RenderDevice::swapWindow() {
    if (glContext_) sdl().GL_SwapWindow(window_);
}

// Renderer and context go before their window, and the video subsystem last. An EGL device passes
// every test here without calling sdl(), which would load SDL.
RenderDevice::~RenderDevice() {
    egl_.reset();
    if (renderer_) sdl().DestroyRenderer(renderer_);
    if (glContext_) sdl().GL_DeleteContext(glContext_);
    if (window_) sdl().DestroyWindow(window_);
    if (ownsVideo_) sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace tarvex::desktop
