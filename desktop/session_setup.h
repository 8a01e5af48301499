#pragma once
// From the command line to a session's configuration: files read, defaults
// filled in, the data folder made.
#include <string>

#include "desktop/options.h"
#include "desktop/parsed.h"
#include "desktop/session.h"

namespace tarvex::desktop {

// $XDG_DATA_HOME/tarvex, else ~/.local/share/tarvex.
std::string defaultDataDir();

// interactive: a window (the host acts on its own, the seed follows the time
// when none is given).
Parsed<SessionConfig> sessionConfigFrom(const Options& options, bool interactive,
                                        const std::string& defaultAssetDir);

}  // namespace tarvex::desktop
