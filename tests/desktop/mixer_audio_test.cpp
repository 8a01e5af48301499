/*
 * Checks the guess whether opening a sound device is worth trying, made from a driver name, a
 * Pulse server setting, a runtime folder and an ALSA device folder.
 */
#include "desktop/mixer_audio.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"

namespace tarvex::desktop {
namespace {

TEST(SoundPlaces, ADeviceIsTriedOnlyWhereOneCouldBe) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("empty-snd"));
    std::filesystem::create_directories(dir.file("snd"));
    // Empty plain files stand in for the device node and the sockets, as finding the name is
    // enough.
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
    const std::string none = dir.file("no-such-folder");
    // Each row that expects true offers a single clue, so every clue must suffice alone. Empty
    // strings count like unset ones, and the folders in the second row exist but hold no socket or
    // device directly.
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

}  // namespace
}  // namespace tarvex::desktop
