#pragma once
// `tarvex` with a display: the game in a portrait window at 60 frames per
// second, the mouse as one finger, the keyboard mapped to touches, sound
// through the mixer, and the interactive desktop host.
#include <string>

#include "desktop/options.h"
#include "desktop/session.h"

namespace tarvex::desktop {

int runWindowCommand(const Options& options, const AppFactory& makeApp,
                     const std::string& defaultAssetDir);

// True when neither $DISPLAY nor $WAYLAND_DISPLAY names a display.
bool noDisplay();

}  // namespace tarvex::desktop
