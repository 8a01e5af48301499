/*
 * Checks how playerFiles picks between the paths of an installed player and the ones built in.
 * With an assets folder under ../share/tarvex, all three paths come from there; otherwise the
 * built-in ones are returned.
 */
#include "desktop/install_layout.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"

namespace tarvex::desktop {
namespace {

TEST(InstallLayout, AnInstalledPlayerReadsTheShareFolderBesideItsBin) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("usr/bin"));
    std::filesystem::create_directories(dir.file("usr/share/tarvex/assets"));
    std::filesystem::create_directories(dir.file("build/desktop"));
    // Neither the gallery nor the demo script is created under usr/share, so the installed paths
    // below are expected without those two existing.
    const PlayerFiles built{"/b/assets", "/s/gallery", "/s/demo.script"};

    const PlayerFiles installed = playerFiles(dir.file("usr/bin"), built);
    EXPECT_EQ(installed.assets, dir.file("usr/share/tarvex/assets"));
    EXPECT_EQ(installed.gallery, dir.file("usr/share/tarvex/gallery"));
    EXPECT_EQ(installed.demoScript, dir.file("usr/share/tarvex/demo.script"));

    for (const std::string& exeDir : {dir.file("build/desktop"), std::string()}) {
        const PlayerFiles f = playerFiles(exeDir, built);
        EXPECT_EQ(f.assets, built.assets) << exeDir;
        EXPECT_EQ(f.demoScript, built.demoScript) << exeDir;
    }
}

}  // namespace
}  // namespace tarvex::desktop
