/*
 * Checks how eng::Files turns asset names into paths under one asset root, with a temporary
 * directory tree as the root. Names that climb out of the root, are absolute or name no file give
 * an empty path and no data, while font requests fall back to a default font. Each test writes its
 * files, sets the root and then asks.
 */
#include <gtest/gtest.h>

#include "engine/resources.h"
#include "harness/temp_dir.h"

namespace tvx::test {
namespace {

TEST(Files, ReadsOnlyRelativeNamesInsideTheAssetFolder) {
    TempDir dir;
    dir.write("assets/ogg/coin.ogg", std::string("OggS"));
    dir.write("assets/a..b.txt", std::string("dots in a name"));
    dir.write("secret.txt", std::string("outside"));
    eng::Files files;
    files.setAssetRoot(dir.file("assets") + "/");
    EXPECT_EQ(files.readText("ogg/coin.ogg"), "OggS");
    EXPECT_EQ(files.readBytes("ogg/coin.ogg")->size(), 4u);
    EXPECT_EQ(files.fullPath("ogg/coin.ogg"), dir.file("assets/ogg/coin.ogg"));
    // The check has to work on whole path components: this name contains two dots but climbs
    // nowhere.
    EXPECT_EQ(files.readText("a..b.txt"), "dots in a name");
    // One entry climbs out after first going down, ogg/.. ends on the root itself, and plain ogg
    // is a directory rather than a file.
    const char* refused[] = {"../secret.txt",  "ogg/../../secret.txt", "..", "ogg/..",
                             "..\\secret.txt", "/ogg/coin.ogg",        "",   "ogg"};
    for (const char* name : refused) {
        EXPECT_FALSE(files.exists(name)) << name;
        EXPECT_EQ(files.fullPath(name), "") << name;
        EXPECT_FALSE(files.readBytes(name)) << name;
    }
    EXPECT_FALSE(files.readText(dir.file("secret.txt")));  // absolute, though it exists
    EXPECT_FALSE(files.exists("missing.png"));
}

TEST(Files, SystemFontPathsResolveToShippedFonts) {
    TempDir dir;
    dir.write("fonts/system.ttf", std::string("default"));
    dir.write("fonts/Shipped.ttf", std::string("shipped"));
    eng::Files files;
    files.setAssetRoot(dir.path());
    // A system path finds a shipped font of the same file name. The climbing name gets the
    // default, although its last part matches a shipped file.
    const struct {
        const char* asked;
        const char* resolves;
    } cases[] = {
        {"/system/fonts/Shipped.ttf", "fonts/Shipped.ttf"},
        {"/system/fonts/DroidSans.ttf", "fonts/system.ttf"},
        {"fonts/Shipped.ttf", "fonts/Shipped.ttf"},
        {"Missing.ttf", "fonts/system.ttf"},
        {"", "fonts/system.ttf"},
        {"../fonts/Shipped.ttf", "fonts/system.ttf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files.resolveFont(c.asked), dir.file(c.resolves)) << c.asked;

    TempDir empty;
    // Without even a default font the answer is an empty string, which callers have to handle.
    files.setAssetRoot(empty.path());
    EXPECT_EQ(files.resolveFont("/system/fonts/DroidSans.ttf"), "");
}

TEST(Files, FallbackFontsListOnlyShippedOnes) {
    TempDir dir;
    dir.write("fonts/fallback.ttf", std::string("x"));
    dir.write("fonts/cjk.ttf", std::string("x"));
    eng::Files files;
    files.setAssetRoot(dir.path());
    // cjk.ttf is on disk but stays out until it is named below; that call replaces the list, so
    // fallback.ttf then drops out.
    EXPECT_EQ(files.fallbackFontPaths(), std::vector<std::string>{dir.file("fonts/fallback.ttf")});
    files.setFallbackFonts({"fonts/none.ttf", "fonts/cjk.ttf"});
    EXPECT_EQ(files.fallbackFontPaths(), std::vector<std::string>{dir.file("fonts/cjk.ttf")});
}

}  // namespace
}  // namespace tvx::test
