#pragma once
// The session `tarvex` runs when there is no display: the demo script
// (desktop/demo.script, with the store seed demo.store.json beside it) played
// headless in a data folder made afresh, writing its screenshots, a film of
// every 5th frame at a quarter size, a contact sheet of the screenshots and,
// with img2webp installed, an animated WebP of the film; it prints where
// they are.
#include <string>

#include "desktop/options.h"
#include "desktop/session.h"

namespace tarvex::desktop {

int runDemoCommand(const Options& options, const AppFactory& makeApp,
                   const std::string& defaultAssetDir, const std::string& demoScript);

}  // namespace tarvex::desktop
