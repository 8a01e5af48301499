/*
 * Runs the demo command once on a two-line script and then inspects the output tree and the
 * printed text. The store seed is not passed in, so the command has to find d.store.json from the
 * script's own path. One run feeds all the checks, so the status is asserted first and the printed
 * text goes along with a failure.
 */
#include "desktop/demo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "probe_app.h"
#include "temp_dir.h"

namespace tarvex::desktop {
namespace {

TEST(Demo, FreshFolderScreenshotsFilmContactSheetAndTheStoreBesideTheScript) {
    test::TempDir dir;
    const std::string script = dir.write("d.script", "at 3 dump\nat 12 dump\n");
    dir.write("d.store.json", R"({"coins": 5})");
    std::filesystem::create_directories(dir.file("data/demo"));
    // Planted before the run to show that the demo folder is emptied, not merged into.
    dir.write("data/demo/left-over", "from an earlier demo");
    Options o;
    o.dataDir = dir.file("data");
    o.demo = true;
    testing::internal::CaptureStdout();
    const int status = runDemoCommand(o, test::makeProbeApp, "", script);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << out;
    namespace fs = std::filesystem;
    EXPECT_FALSE(fs::exists(dir.file("data/demo/left-over")));
    // The film steps by five frames, giving 0, 5 and 10, and also holds frame 12, where the second
    // dump falls between steps.
    for (const char* f : {"screenshots/frame-000003.png", "screenshots/frame-000012.json",
                          "film/frame-000000.png", "film/frame-000005.png", "film/frame-000010.png",
                          "film/frame-000012.png", "contact-sheet.png"}) {
        EXPECT_TRUE(fs::exists(dir.file(std::string("data/demo/") + f))) << f;
    }
    EXPECT_TRUE(fs::exists(dir.file("data/demo/film/frame-000003.png")));  // a screenshot
    // Frame 4 is neither a multiple of five nor a dumped frame, so it shows the film is not simply
    // every frame.
    EXPECT_FALSE(fs::exists(dir.file("data/demo/film/frame-000004.png")));
    EXPECT_NE(test::readFile(dir.file("data/demo/screenshots/store.json")).find("\"coins\": 5"),
              std::string::npos);
    EXPECT_NE(out.find("contact sheet: " + dir.file("data/demo/contact-sheet.png")),
              std::string::npos)
        << out;
    // The animation needs its tool; either way the output says where to look.
    const bool animated = fs::exists(dir.file("data/demo/demo.webp"));
    EXPECT_NE(out.find(animated ? "animation: " : "no animation"), std::string::npos) << out;
}

}  // namespace
}  // namespace tarvex::desktop
