#pragma once
// SDL2, loaded when a window, its sound or the software renderer first needs
// it rather than by the loader before main(): SDL and what it links (X11,
// Wayland, PulseAudio, ALSA, D-Bus, ...) are some fifty libraries, which a
// headless session drawing on EGL never uses. The header gives the types;
// only these entries are called, through sdl().
#include <SDL.h>

#include <string>

// Every SDL function the player calls, without its SDL_ prefix.
#define TARVEX_SDL_ENTRIES(X)     \
    X(CreateRGBSurfaceWithFormat) \
    X(CreateRenderer)             \
    X(CreateTexture)              \
    X(CreateWindow)               \
    X(Delay)                      \
    X(DestroyRenderer)            \
    X(DestroyTexture)             \
    X(DestroyWindow)              \
    X(FreeSurface)                \
    X(GL_CreateContext)           \
    X(GL_DeleteContext)           \
    X(GL_GetCurrentContext)       \
    X(GL_GetDrawableSize)         \
    X(GL_MakeCurrent)             \
    X(GL_SetAttribute)            \
    X(GL_SetSwapInterval)         \
    X(GL_SwapWindow)              \
    X(GetDisplayUsableBounds)     \
    X(GetError)                   \
    X(GetPerformanceCounter)      \
    X(GetPerformanceFrequency)    \
    X(GetRendererOutputSize)      \
    X(GetWindowFlags)             \
    X(InitSubSystem)              \
    X(IntersectRect)              \
    X(PollEvent)                  \
    X(QueryTexture)               \
    X(QuitSubSystem)              \
    X(RenderClear)                \
    X(RenderCopy)                 \
    X(RenderGeometry)             \
    X(RenderPresent)              \
    X(RenderReadPixels)           \
    X(RenderSetClipRect)          \
    X(SetClipboardText)           \
    X(SetHint)                    \
    X(SetRenderDrawBlendMode)     \
    X(SetRenderDrawColor)         \
    X(SetRenderTarget)            \
    X(SetTextureBlendMode)        \
    X(SetTextureScaleMode)        \
    X(SetWindowFullscreen)        \
    X(SetWindowIcon)              \
    X(TLSCleanup)                 \
    X(UpdateTexture)

namespace tarvex::desktop {

struct SdlLibrary {
#define TARVEX_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    TARVEX_SDL_ENTRIES(TARVEX_SDL_POINTER)
#undef TARVEX_SDL_POINTER
};

// SDL's entries, loaded on the first call and kept for the process's life;
// null with the reason (one line) when the library or an entry is missing.
const SdlLibrary* sdlLibrary(std::string* why);
// SDL's entries where loading them already succeeded (a window, the software
// renderer); a first use that cannot load them ends the process, saying why.
const SdlLibrary& sdl();
// SDL's entries if something has loaded them, else null (loads nothing).
const SdlLibrary* sdlIfLoaded();

}  // namespace tarvex::desktop
