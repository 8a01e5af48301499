#pragma once
// Where the player finds its files. Built, it reads the build's asset folder
// and the source tree's gallery and demo script; installed (cmake --install,
// the Debian package, or that package unpacked anywhere) it reads
// <prefix>/share/tarvex/ beside its own <prefix>/bin/.
#include <string>

namespace tarvex::desktop {

struct PlayerFiles {
    std::string assets;
    std::string gallery;
    std::string demoScript;
};

// `installed` when <exeDir>/../share/tarvex/assets exists, else `built`.
PlayerFiles playerFiles(const std::string& exeDir, const PlayerFiles& built);

// The folder of the running program, empty when it cannot be told.
std::string programDir();

}  // namespace tarvex::desktop
