#pragma once
// The session `tarvex` runs when there is no display: the demo script
// (desktop/demo.script) played headless in a data folder of its own, its
// screenshots written and their folder printed.
#include <string>

#include "desktop/options.h"
#include "desktop/session.h"

namespace tarvex::desktop {

int runDemoCommand(const Options& options, const AppFactory& makeApp,
                   const std::string& defaultAssetDir, const std::string& demoScript);

}  // namespace tarvex::desktop
