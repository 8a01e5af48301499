#pragma once
// Sound through SDL2_mixer (loaded on the first open): looping tracks stream as music, effects play
// as chunks on mixer channels. Ids are handed out 1, 2, 3, ... in play order, as the engine does
// with no backend, so a session saves the same ids with or without a sound card.
#include <map>
#include <memory>
#include <string>

#include "engine/audio.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace tarvex::desktop {

struct MixerLibrary;

// Where a sound device could be: an audio driver chosen through
// SDL_AUDIODRIVER, a sound server (PULSE_SERVER, or the PulseAudio or
// PipeWire socket in the runtime folder) or an ALSA device node. Without
// any, the device libraries would only print their failures on the way.
struct SoundPlaces {
    const char* driver = nullptr;       // SDL_AUDIODRIVER
    const char* pulseServer = nullptr;  // PULSE_SERVER
    std::string runtimeDir;             // XDG_RUNTIME_DIR
    std::string alsaDir = "/dev/snd";
};
bool mightHaveSoundDevice(const SoundPlaces& places);

// Plays nothing; hands out ids like the mixer.
class SilentAudio : public eng::AudioBackend {
public:
    int play(const std::string&, bool, float) override { return ++nextId_; }
    void stop(int) override {}
    void pauseAll() override {}
    void resumeAll() override {}
    void preload(const std::string&) override {}
    void end() override {}

private:
    int nextId_ = 0;
};

class MixerAudio : public eng::AudioBackend {
public:
    // The mixer on the default audio device, else on SDL's dummy device; a
    // silent backend when neither opens, the mixer's library cannot be
    // loaded or `mute` is set. `why` says which,
    // in one line. With nowhere a device could be, the dummy is opened
    // straight away.
    static std::unique_ptr<eng::AudioBackend> open(bool mute, std::string* why);
    ~MixerAudio() override;

    int play(const std::string& path, bool loop, float volume) override;
    void stop(int id) override;
    void pauseAll() override;
    void resumeAll() override;
    void preload(const std::string& path) override;
    void end() override;

private:
    explicit MixerAudio(const MixerLibrary& mix) : mix_(mix) {}
    Mix_Chunk* chunk(const std::string& path);
    Mix_Music* music(const std::string& path);
    const MixerLibrary& mix_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
    std::map<int, int> channelIds_;  // mixer channel -> id of what it plays
    int musicId_ = -1;
    int nextId_ = 0;
    bool open_ = false;
};

}  // namespace tarvex::desktop
