/*
 * Plays the game's music and sound effects through the engine's audio object, and keeps the mute
 * switches and the current track in saved state. Music goes through playBGM, which uses the saved
 * track number and sound id to choose between resuming and switching; stopBGM clears both. Effects
 * go from an enum index to a ready-made path, and each play first reads the effects mute switch.
 * The two switches are separate, so music can be silent while effects sound.
 */
#include <array>

#include "engine/audio.h"
#include "services/helper.h"
#include "services/save_groups.h"
#include "services/saved_state.h"
#include "services/text_format.h"

using namespace tarvex;

namespace {

// Music numbers as "current_bgm" records them.
constexpr int kNoMusic = 0;
constexpr int kRunMusic = 1;
constexpr int kMenuMusic = 2;
constexpr char kRunTrack[] = "soundloop_hm";
constexpr char kMenuTrack[] = "menu";

constexpr float kFullVolume = 1.f;

// In the order the boot screen preloads them.
constexpr std::array<const char*, 12> kEffects = {"jump02",  "speedmove", "speedup",   "coin",
                                                  "getstar", "dead",      "countdown", "runaway",
                                                  "button",  "casher",    "damage",    "select"};

std::string soundPath(const std::string& name) {
    return formatText("ogg/%s.ogg", name.c_str());
}

// The effects' asset paths, made once: playing an effect then builds no
// string (some paths are too long for a string's inline storage).
const std::string& effectPath(std::size_t effect) {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The index is not range-checked and must be below kEffectCount.
    static const std::array<std::string, kEffects.size()> paths = [] {
        std::array<std::string, kEffects.size()> made;
        for (std::size_t i = 0; i < kEffects.size(); ++i) made[i] = soundPath(kEffects[i]);
        return made;
    }();
    return paths[effect];
}

// Indices into kEffects.
enum Effect : std::size_t {
    kJumpEffect,
    kSpeedMoveEffect,
    kSpeedUpEffect,
    kCoinEffect,
    kStarEffect,
    kDeadEffect,
    kCountdownEffect,
    kRunAwayEffect,
    kButtonEffect,
    kCasherEffect,
    kDamageEffect,
    kSelectEffect,
    kEffectCount,
};
static_assert(kEffectCount == kEffects.size(), "an effect without its name, or a name without");

void playEffect(Effect effect) {
    if (Helper::checkMuteSe()) return;
    eng::Audio::get().play2d(effectPath(effect), false, kFullVolume);
}

}  // namespace

bool Helper::checkMuteMe() {
    return readBool(key::kMuteMusic, false);
}

// Only saves the switch and hands the argument back; a track already playing is left to the caller
// to stop or pause.
bool Helper::setMuteMe(bool mute) {
    writeBool(key::kMuteMusic, mute);
    return mute;
}

bool Helper::checkMuteSe() {
    return readBool(key::kMuteEffects, false);
}

bool Helper::setMuteSe(bool mute) {
    writeBool(key::kMuteEffects, mute);
    return mute;
}

void Helper::saveCurrentBGM(int music) {
    writeInt(key::kCurrentBgm, music);
}
void Helper::saveCurrentSoundId(int soundId) {
    writeInt(key::kCurrentSoundId, soundId);
}

// The music number must not be kNoMusic: with nothing recorded the comparison would match, and the
// call would only resume.
void Helper::playBGM(std::string track, int music) {
    // Muted music is neither started nor recorded, so turning it back on
    // lets the next call start the track.
    if (checkMuteMe()) return;
    if (readInt(key::kCurrentBgm, kNoMusic) == music) {
        eng::Audio::get().resumeAll();
        return;
    }
    const std::string path = soundPath(track);
    const int playing = readInt(key::kCurrentSoundId, kNoSoundId);
    if (playing >= 0) eng::Audio::get().stop(playing);
    const int id = eng::Audio::get().play2d(path, true, kFullVolume);
    // The batch lives to the end of the function, so both writes fall within it. They belong
    // together: the next call compares the number and stops the id.
    SaveBatch batch(SaveGroup::Music);
    saveCurrentSoundId(id);
    saveCurrentBGM(music);
}

void Helper::playGameBGM() {
    playBGM(kRunTrack, kRunMusic);
}
void Helper::playMenuBGM() {
    playBGM(kMenuTrack, kMenuMusic);
}

// Clearing the number makes the next playBGM start its track anew, even the same one, instead of
// resuming.
void Helper::stopBGM() {
    const int playing = readInt(key::kCurrentSoundId, kNoSoundId);
    if (playing >= 0) eng::Audio::get().stop(playing);
    SaveBatch batch(SaveGroup::Music);
    saveCurrentSoundId(kNoSoundId);
    saveCurrentBGM(kNoMusic);
}

void Helper::pauseAllSound() {
    eng::Audio::get().pauseAll();
}

void Helper::resumeAllSound() {
    // Effects stay paused too: resuming is all or nothing.
    if (checkMuteMe()) return;
    eng::Audio::get().resumeAll();
}

void Helper::playSE(std::string effect) {
    if (checkMuteSe()) return;
    eng::Audio::get().play2d(soundPath(effect), false, kFullVolume);
}

void Helper::prepareAllSE() {
    for (const char* effect : kEffects) {
        // Joins to the same path soundPath makes, so the preloaded file is the one playEffect asks
        // for.
        eng::Audio::get().preload(formatText("%s%s.%s", "ogg/", effect, "ogg"));
    }
}

void Helper::playJump1() {
    playEffect(kJumpEffect);
}
void Helper::playGravity() {
    playEffect(kSpeedMoveEffect);
}
void Helper::playSpeedup() {
    playEffect(kSpeedUpEffect);
}
void Helper::playCoin() {
    playEffect(kCoinEffect);
}
void Helper::playStar() {
    playEffect(kStarEffect);
}
void Helper::playDead() {
    playEffect(kDeadEffect);
}
void Helper::playCountdown() {
    playEffect(kCountdownEffect);
}
void Helper::playCountdownend() {
    playEffect(kRunAwayEffect);
}
void Helper::playButton() {
    playEffect(kButtonEffect);
}
void Helper::playCasher() {
    playEffect(kCasherEffect);
}
void Helper::playDamage() {
    playEffect(kDamageEffect);
}
void Helper::playSelect() {
    playEffect(kSelectEffect);
}
