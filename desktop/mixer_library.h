#pragma once
// SDL2_mixer, loaded when the window's sound opens rather than with the
// program: the mixer brings in its decoders' libraries (tens of them, from
// MIDI synthesis to MP3), which every headless session would otherwise load
// and never use. The header gives the types; only these entries are called.
#include <SDL_mixer.h>

#include <string>

namespace tarvex::desktop {

struct MixerLibrary {
    decltype(&::Mix_Init) init;
    decltype(&::Mix_Quit) quit;
    decltype(&::Mix_OpenAudio) openAudio;
    decltype(&::Mix_CloseAudio) closeAudio;
    decltype(&::Mix_AllocateChannels) allocateChannels;
    decltype(&::Mix_LoadWAV) loadWav;
    decltype(&::Mix_LoadMUS) loadMusic;
    decltype(&::Mix_FreeChunk) freeChunk;
    decltype(&::Mix_FreeMusic) freeMusic;
    decltype(&::Mix_PlayChannel) playChannel;
    decltype(&::Mix_PlayMusic) playMusic;
    decltype(&::Mix_Volume) volume;
    decltype(&::Mix_VolumeMusic) volumeMusic;
    decltype(&::Mix_HaltChannel) haltChannel;
    decltype(&::Mix_HaltMusic) haltMusic;
    decltype(&::Mix_Pause) pause;
    decltype(&::Mix_PauseMusic) pauseMusic;
    decltype(&::Mix_Resume) resume;
    decltype(&::Mix_ResumeMusic) resumeMusic;
};

// The mixer's entries, loaded on the first call and kept for the process's
// life; null with the reason (in one line) when the library or one of its
// entries is missing.
const MixerLibrary* mixerLibrary(std::string* why);

}  // namespace tarvex::desktop
