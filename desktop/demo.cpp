#include "desktop/demo.h"

#include <cstdio>
#include <filesystem>

#include "desktop/headless.h"
#include "desktop/session_setup.h"

namespace tarvex::desktop {

int runDemoCommand(const Options& options, const AppFactory& makeApp,
                   const std::string& defaultAssetDir, const std::string& demoScript) {
    Options o = options;
    const std::string base = (o.dataDir.empty() ? defaultDataDir() : o.dataDir) + "/demo";
    // A fresh player every time, kept apart from the player's own store.
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
    o.dataDir = base;
    if (o.dumpDir.empty()) o.dumpDir = base + "/screenshots";
    if (o.scriptFile.empty()) o.scriptFile = demoScript;
    if (!o.clock) o.clock = 1700000000;
    o.headless = true;
    std::printf(options.demo ? "tarvex: the headless demo session\n"
                             : "tarvex: no display found, so this is a headless demo session\n");
    const int status = runHeadlessCommand(o, makeApp, defaultAssetDir);
    if (status == 0) {
        std::printf("tarvex: screenshots: %s/frame-*.png (scene trees beside them as .json)\n",
                    o.dumpDir.c_str());
    }
    return status;
}

}  // namespace tarvex::desktop
