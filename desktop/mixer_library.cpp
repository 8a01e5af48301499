/*
 * Opens the SDL2_mixer shared library with dlopen and fills a table of function pointers from it.
 * The work is done once, on the first request, and its outcome, good or bad, is kept in a static
 * that later calls read. The table is handed out only if every entry was found, so a caller with a
 * non-null result can call each of them unchecked.
 */
#include "desktop/mixer_library.h"

#include <dlfcn.h>

#include <mutex>

namespace tarvex::desktop {
namespace {

// SDL2_mixer's run-time name: the same for every 2.x release.
constexpr char kMixerSoname[] = "libSDL2_mixer-2.0.so.0";

struct Loaded {
    MixerLibrary library{};
    bool ok = false;
    std::string why;
};

// Leaves `why` naming the first entry missing.
template <typename F>
void lookUp(void* object, const char* name, F& entry, std::string& why) {
    entry = reinterpret_cast<F>(dlsym(object, name));
    if (!entry && why.empty()) why = std::string(kMixerSoname) + " lacks " + name;
}

Loaded load() {
    Loaded l;
    // RTLD_NOW makes unresolved symbols fail here, not at some later call; RTLD_LOCAL keeps the
    // library's symbols from resolving those of libraries loaded afterwards.
    void* object = dlopen(kMixerSoname, RTLD_NOW | RTLD_LOCAL);
    if (!object) {
        const char* error = dlerror();
        // dlerror may return null, which a std::string must not be built from.
        l.why = error ? error : std::string("cannot load ") + kMixerSoname;
        return l;
    }
    MixerLibrary& m = l.library;
    std::string& why = l.why;
    lookUp(object, "Mix_Init", m.init, why);
    lookUp(object, "Mix_Quit", m.quit, why);
    lookUp(object, "Mix_OpenAudio", m.openAudio, why);
    lookUp(object, "Mix_CloseAudio", m.closeAudio, why);
    lookUp(object, "Mix_AllocateChannels", m.allocateChannels, why);
    lookUp(object, "Mix_LoadWAV", m.loadWav, why);
    lookUp(object, "Mix_LoadMUS", m.loadMusic, why);
    lookUp(object, "Mix_FreeChunk", m.freeChunk, why);
    lookUp(object, "Mix_FreeMusic", m.freeMusic, why);
    lookUp(object, "Mix_PlayChannel", m.playChannel, why);
    lookUp(object, "Mix_PlayMusic", m.playMusic, why);
    lookUp(object, "Mix_Volume", m.volume, why);
    lookUp(object, "Mix_VolumeMusic", m.volumeMusic, why);
    lookUp(object, "Mix_HaltChannel", m.haltChannel, why);
    lookUp(object, "Mix_HaltMusic", m.haltMusic, why);
    lookUp(object, "Mix_Pause", m.pause, why);
    lookUp(object, "Mix_PauseMusic", m.pauseMusic, why);
    lookUp(object, "Mix_Resume", m.resume, why);
    lookUp(object, "Mix_ResumeMusic", m.resumeMusic, why);
    // The lookups all run even after a miss, but `why` keeps the first. After dlclose the pointers
    // found are stale; ok stays false, so they are never handed out.
    if (!why.empty()) {
        dlclose(object);
        return l;
    }
    // Never unloaded: the mixer may start threads and register handlers
    // that outlive any one audio session.
    l.ok = true;
    return l;
}

}  // namespace

const MixerLibrary* mixerLibrary(std::string* why) {
    static std::once_flag once;
    static Loaded loaded;
    // Threads arriving together wait for the one load. A failure is final too: later calls repeat
    // its reason without trying again.
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.ok && why) *why = loaded.why;
    return loaded.ok ? &loaded.library : nullptr;
}

}  // namespace tarvex::desktop
