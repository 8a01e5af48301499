/*
 * Turns the engine's play, stop and pause requests into SDL2_mixer calls, made through a table of
 * functions resolved at run time. Opening tries the real device, then SDL's dummy driver, and
 * falls back to a silent backend, so the caller gets a backend in each case. A play takes the next
 * id, fetches the sound from a cache keyed by path, and notes which channel or music stream
 * carries that id, so that a stop can find it. The open_ flag guards the mixer calls: it is set
 * last on opening and cleared first in end.
 */
#include "desktop/mixer_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "desktop/mixer_library.h"
#include "desktop/sdl_library.h"
#include "engine/resources.h"

namespace tarvex::desktop {
namespace {

constexpr int kChannels = 16;

bool openDevice(const MixerLibrary& mix) {
    if (sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (mix.openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    // Balances the InitSubSystem above, so that a second attempt starts SDL audio afresh and reads
    // the changed SDL_AUDIODRIVER.
    sdl().QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

int mixVolume(float volume) {
    // MIX_MAX_VOLUME is 128, so 0.3 gives 38.4 and rounds to 38; 1.5 is clamped to 1 and gives
    // 128.
    return int(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

std::string assetPath(const std::string& name) {
    std::string path = eng::Files::get().fullPath(name);
    if (path.empty()) std::fprintf(stderr, "sound: no packaged file %s\n", name.c_str());
    return path;
}

// With an error code both calls report failure without throwing, and a failed iterator equals the
// end one, so a missing or unreadable folder counts as empty.
bool hasEntries(const std::string& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec) &&
           std::filesystem::directory_iterator(dir, ec) != std::filesystem::directory_iterator();
}

SoundPlaces soundPlacesHere() {
    SoundPlaces p;
    p.driver = std::getenv("SDL_AUDIODRIVER");
    p.pulseServer = std::getenv("PULSE_SERVER");
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) p.runtimeDir = runtime;
    return p;
}

}  // namespace

bool mightHaveSoundDevice(const SoundPlaces& p) {
    if ((p.driver && *p.driver) || (p.pulseServer && *p.pulseServer)) return true;
    std::error_code ec;
    // An unset runtime folder must be skipped, or the socket names would be looked up from the
    // file system's root.
    if (!p.runtimeDir.empty()) {
        for (const char* socket : {"/pulse/native", "/pipewire-0"}) {
            if (std::filesystem::exists(p.runtimeDir + socket, ec)) return true;
        }
    }
    return hasEntries(p.alsaDir);
}

std::unique_ptr<eng::AudioBackend> MixerAudio::open(bool mute, std::string* why) {
    if (mute) {
        if (why) *why = "muted";
        return std::make_unique<SilentAudio>();
    }
    std::string missing;
    // The mixer is tried only once SDL itself has loaded, so `missing` describes the first library
    // that failed.
    const MixerLibrary* mix = sdlLibrary(&missing) ? mixerLibrary(&missing) : nullptr;
    if (!mix) {
        if (why) *why = "no sound library (" + missing + "): silent";
        return std::make_unique<SilentAudio>();
    }
    mix->init(MIX_INIT_OGG);
    bool ok = false;
    if (!mightHaveSoundDevice(soundPlacesHere())) {
        // Must come before openDevice, since SDL reads the variable when its audio subsystem
        // starts.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ok = openDevice(*mix);
        if (why) *why = ok ? "no sound device here: playing silently" : "no audio at all: silent";
    } else if (!(ok = openDevice(*mix))) {
        // No sound card: SDL's dummy device keeps the mixer (and its timing) alive.
        const std::string first = sdl().GetError();
        // The first error is copied by now; the retry may replace SDL's error text.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ok = openDevice(*mix);
        if (why)
            *why = ok ? "no audio device (" + first + "): playing to the dummy device"
                      : "no audio at all (" + first + "): silent";
    }
    if (!ok) return std::make_unique<SilentAudio>();
    mix->allocateChannels(kChannels);
    std::unique_ptr<MixerAudio> m(new MixerAudio(*mix));
    m->open_ = true;
    return m;
}

MixerAudio::~MixerAudio() {
    end();
}

Mix_Chunk* MixerAudio::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    if (const std::string file = assetPath(path); !file.empty()) {
        c = mix_.loadWav(file.c_str());
        if (!c) std::fprintf(stderr, "sound: cannot load %s: %s\n", path.c_str(), sdl().GetError());
    }
    chunks_[path] = c;  // a failure is remembered too: logged once
    return c;
}

Mix_Music* MixerAudio::music(const std::string& path) {
    auto it = music_.find(path);
    if (it != music_.end()) return it->second;
    Mix_Music* m = nullptr;
    if (const std::string file = assetPath(path); !file.empty()) {
        m = mix_.loadMusic(file.c_str());
        if (!m) std::fprintf(stderr, "sound: cannot load %s: %s\n", path.c_str(), sdl().GetError());
    }
    music_[path] = m;
    return m;
}

int MixerAudio::play(const std::string& path, bool loop, float volume) {
    // Taken before anything can fail: a sound that cannot play still uses up its number, which
    // keeps ids in step with SilentAudio.
    const int id = ++nextId_;
    if (!open_) return id;
    if (loop) {
        // One music stream: a new loop replaces the one playing.
        if (Mix_Music* m = music(path)) {
            mix_.volumeMusic(mixVolume(volume));
            if (mix_.playMusic(m, -1) == 0) musicId_ = id;
        }
        return id;
    }
    if (Mix_Chunk* c = chunk(path)) {
        // -1 picks a free channel. With all 16 busy the call returns -1 and the effect is dropped,
        // though its id is still returned.
        const int channel = mix_.playChannel(-1, c, 0);
        if (channel >= 0) {
            mix_.volume(channel, mixVolume(volume));
            // Replaces the id of the channel's earlier effect: if 5 ended on channel 2 and 9 now
            // plays there, stop(5) leaves 9 alone.
            channelIds_[channel] = id;
        }
    }
    return id;
}

void MixerAudio::stop(int id) {
    if (!open_) return;
    if (id == musicId_) {
        mix_.haltMusic();
        musicId_ = -1;
        return;
    }
    for (auto& [channel, playing] : channelIds_) {
        if (playing == id) {
            mix_.haltChannel(channel);
            // No id handed out is -1, as they start at 1, so the entry matches no later stop.
            playing = -1;
        }
    }
}

void MixerAudio::pauseAll() {
    if (!open_) return;
    mix_.pause(-1);
    mix_.pauseMusic();
}

void MixerAudio::resumeAll() {
    if (!open_) return;
    mix_.resume(-1);
    mix_.resumeMusic();
}

// Fills the effects' cache only; a looping track is still loaded on its first play.
void MixerAudio::preload(const std::string& path) {
    if (open_) chunk(path);
}

void MixerAudio::end() {
    if (!open_) return;
    // Cleared first, so a second end, such as the destructor's, does nothing.
    open_ = false;
    mix_.haltChannel(-1);
    mix_.haltMusic();
    for (auto& [path, c] : chunks_) {
        // Failed loads are cached as null and have nothing to free.
        if (c) mix_.freeChunk(c);
    }
    for (auto& [path, m] : music_) {
        if (m) mix_.freeMusic(m);
    }
    chunks_.clear();
    music_.clear();
    // The device closes only after the sounds are freed, and SDL's audio subsystem goes last,
    // matching openDevice's InitSubSystem.
    mix_.closeAudio();
    mix_.quit();
    sdl().QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace tarvex::desktop
