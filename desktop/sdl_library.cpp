#include "desktop/sdl_library.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tarvex::desktop {
namespace {

// SDL2's run-time name: the same for every 2.x release.
constexpr char kSdlSoname[] = "libSDL2-2.0.so.0";

struct Loaded {
    SdlLibrary library;
    bool ok = false;
    std::string why;
};

Loaded& loaded() {
    static Loaded l;
    return l;
}

std::atomic<bool> gLoaded{false};

void load(Loaded& l) {
    // Local: SDL's symbols stay out of the global scope, which every later
    // library load (the GL driver's) would otherwise search as well.
    void* object = dlopen(kSdlSoname, RTLD_NOW | RTLD_LOCAL);
    if (!object) {
        const char* error = dlerror();
        l.why = error ? error : std::string("cannot load ") + kSdlSoname;
        return;
    }
#define TARVEX_SDL_LOOK_UP(name)                                                              \
    l.library.name = reinterpret_cast<decltype(l.library.name)>(dlsym(object, "SDL_" #name)); \
    if (!l.library.name && l.why.empty()) l.why = std::string(kSdlSoname) + " lacks SDL_" #name;
    TARVEX_SDL_ENTRIES(TARVEX_SDL_LOOK_UP)
#undef TARVEX_SDL_LOOK_UP
    if (!l.why.empty()) {
        dlclose(object);
        return;
    }
    // Never unloaded: SDL keeps threads and handlers of its own.
    l.ok = true;
}

}  // namespace

const SdlLibrary* sdlLibrary(std::string* why) {
    static std::once_flag once;
    Loaded& l = loaded();
    std::call_once(once, [&l] {
        load(l);
        gLoaded.store(l.ok, std::memory_order_release);
    });
    if (!l.ok && why) *why = l.why;
    return l.ok ? &l.library : nullptr;
}

const SdlLibrary& sdl() {
    if (const SdlLibrary* loadedAlready = sdlIfLoaded()) return *loadedAlready;
    std::string why;
    const SdlLibrary* s = sdlLibrary(&why);
    if (!s) {
        std::fprintf(stderr, "tarvex: SDL2 cannot be loaded: %s\n", why.c_str());
        std::abort();
    }
    return *s;
}

const SdlLibrary* sdlIfLoaded() {
    return gLoaded.load(std::memory_order_acquire) ? &loaded().library : nullptr;
}

}  // namespace tarvex::desktop
