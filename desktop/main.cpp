// tarvex: the desktop player. See desktop/README.md.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/app_shell.h"
#include "desktop/demo.h"
#include "desktop/gallery.h"
#include "desktop/headless.h"
#include "desktop/install_layout.h"
#include "desktop/options.h"
#include "desktop/quick_exit.h"
#include "desktop/window_player.h"

#ifndef TARVEX_ASSET_DIR
// Used when the build defines no folder of its own; being relative, these paths depend on the
// directory the player is started from.
#define TARVEX_ASSET_DIR "assets"
#endif
#ifndef TARVEX_GALLERY_DIR
#define TARVEX_GALLERY_DIR "desktop/gallery"
#endif
#ifndef TARVEX_DEMO_SCRIPT
#define TARVEX_DEMO_SCRIPT "desktop/demo.script"
#endif
#ifndef TARVEX_VERSION
#define TARVEX_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    using namespace tarvex::desktop;
    auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed) {
        std::fprintf(stderr, "tarvex: %s\n", parsed.error().c_str());
        // 2 for a bad command line, the status runHeadlessCommand also gives for a bad script; a
        // session that fails gives 1 there.
        return 2;
    }
    const Options& o = parsed.value();
    if (o.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("tarvex %s\n", TARVEX_VERSION);
        return 0;
    }
    // Builds nothing yet: each call makes a fresh AppShell for the command that asks.
    const AppFactory makeApp = [] { return std::make_unique<AppShell>(); };
    const PlayerFiles files =
        playerFiles(programDir(), {TARVEX_ASSET_DIR, TARVEX_GALLERY_DIR, TARVEX_DEMO_SCRIPT});
    // The order decides when several modes are given: the gallery comes before --headless, and
    // both come before the display check, so neither turns into the demo on a machine without a
    // display.
    if (!o.galleryDir.empty()) {
        return runGalleryCommand(o, makeApp, files.assets, files.gallery);
    }
    // Everything a headless session writes is closed by now.
    if (o.headless) exitWithoutTeardown(runHeadlessCommand(o, makeApp, files.assets));
    if (o.demo || noDisplay()) return runDemoCommand(o, makeApp, files.assets, files.demoScript);
    return runWindowCommand(o, makeApp, files.assets);
}
