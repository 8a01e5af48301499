/*
 * Checks two things about desktop sound: the guess whether a device could exist, and the backend
 * that opens when one does. The first test builds folders with marker files and passes their paths
 * with driver and server settings, so the machine's own devices play no part. The second opens the
 * backend on a dummy driver, plays and stops sounds, then compares ids and stderr text. It changes
 * the process environment, so the old value is saved first and put back before the assertions.
 */
#include "desktop/mixer_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/engine.h"
#include "temp_dir.h"

namespace tarvex::desktop {
namespace {

TEST(SoundPlaces, ADeviceIsTriedOnlyWhereOneCouldBe) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("empty-snd"));
    std::filesystem::create_directories(dir.file("snd"));
    dir.write("snd/pcmC0D0p", "");
    std::filesystem::create_directories(dir.file("run-pulse/pulse"));
    dir.write("run-pulse/pulse/native", "");
    std::filesystem::create_directories(dir.file("run-pipewire"));
    dir.write("run-pipewire/pipewire-0", "");
    struct Case {
        const char* driver;
        const char* pulse;
        std::string runtime;
        std::string alsa;
        bool expected;
    };
    // Never created, so a row using this path gets no hint from the device folder and its result
    // rests on the other fields.
    const std::string none = dir.file("no-such-folder");
    // Empty strings count like null ones, and folders that exist without a socket or device file
    // are not enough. Each row expecting true carries a single hint.
    const Case cases[] = {
        {nullptr, nullptr, "", none, false},
        {nullptr, nullptr, dir.path(), dir.file("empty-snd"), false},
        {"", "", "", none, false},
        {"alsa", nullptr, "", none, true},
        {nullptr, "tcp:localhost", "", none, true},
        {nullptr, nullptr, dir.file("run-pulse"), none, true},
        {nullptr, nullptr, dir.file("run-pipewire"), none, true},
        {nullptr, nullptr, "", dir.file("snd"), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mightHaveSoundDevice({c.driver, c.pulse, c.runtime, c.alsa}), c.expected)
            << (c.driver ? c.driver : "-") << " " << (c.pulse ? c.pulse : "-") << " " << c.runtime
            << " " << c.alsa;
    }
}

// The mixer is loaded only when sound opens: on SDL's dummy device it must
// come up whole (every entry found) and load the packaged sounds.
TEST(MixerAudio, OpensTheRunTimeLoadedMixerAndPlaysPackagedSounds) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::EngineConfig config;
    config.assetRoot = TARVEX_ASSET_DIR;
    eng::Engine engine(config);  // the packaged files the sounds are found among

    testing::internal::CaptureStderr();
    std::string why;
    std::unique_ptr<eng::AudioBackend> audio = MixerAudio::open(false, &why);
    // The cast tells the mixer from another backend or a null pointer; in those cases nothing is
    // played.
    const bool mixer = dynamic_cast<MixerAudio*>(audio.get()) != nullptr;
    int ids[4] = {};
    if (mixer) {
        ids[0] = audio->play("ogg/coin.ogg", false, 1.f);
        ids[1] = audio->play("ogg/menu.ogg", true, 0.5f);
        audio->stop(ids[1]);
        // A missing file still uses up an id, which is why the next sound gets 4.
        ids[2] = audio->play("ogg/no-such-sound.ogg", false, 1.f);
        ids[3] = audio->play("ogg/jump02.ogg", false, 0.25f);
        audio->end();
    }
    const std::string err = testing::internal::GetCapturedStderr();

    // Restored before the ASSERT below, which would leave the test at once on failure.
    if (before) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    ASSERT_TRUE(mixer) << why;
    EXPECT_EQ(why, "");
    EXPECT_EQ(std::vector<int>(std::begin(ids), std::end(ids)), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(err, "sound: no packaged file ogg/no-such-sound.ogg\n");
}

}  // namespace
}  // namespace tarvex::desktop
