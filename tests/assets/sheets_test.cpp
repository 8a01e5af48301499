// The four sprite sheets: each property list parses,
// names exactly the frames the game asks for, and every frame is a
// rectangle inside its texture, apart from the others, at the manifest's size.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "asset_sources.h"
#include "png_file.h"
#include "sprite_sheet.h"

namespace tarvex_assets {
namespace {

// Compares separate descriptions of the same frames: a table built here from name patterns, the
// property list as read_sheet returns it, the manifest, and the decoded texture itself. The first
// test walks the table sheet by sheet, loads the texture the list names, then checks each
// rectangle and counts the solid pixels inside it. The second looks at where the runner's pixels
// reach the edges of its frames. The last feeds short literal texts to PlistReader and needs no
// packaged file. Each test reads what it needs itself, so their order does not matter.
std::vector<std::string> numbered(const std::string& prefix, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i) + ".png");
    return out;
}

// sheet -> the frames the game's code asks for
const std::map<std::string, std::vector<std::string>>& expected_sheets() {
    // Built on the first call and kept. s[...] creates a missing entry, so the nested loops can
    // simply append: wings ends with 2 * 4 = 8 names and coin_images with 3 * 4 = 12.
    static const std::map<std::string, std::vector<std::string>> m = [] {
        std::map<std::string, std::vector<std::string>> s;
        s["runner"] = numbered("runner_", 6);  // "runner_%d.png" 0 to 5
        s["runner"].push_back("runner_dead.png");
        for (const char* p : {"back_wing_", "front_wing_"})  // 0 to 3 each
            for (auto& f : numbered(p, 4)) s["wings"].push_back(f);
        for (const char* p : {"bronz_coin_", "silver_coin_", "gold_coin_"})  // "%s_%d.png"
            for (auto& f : numbered(p, 4)) s["coin_images"].push_back(f);
        s["bullet"] = numbered("bullet_", 2);
        return s;
    }();
    return m;
}

TEST(SpriteSheets, EachSheetNamesItsFramesInsideItsTexture) {
    auto manifest = read_manifest();
    for (const auto& [sheet, want] : expected_sheets()) {
        SCOPED_TRACE(sheet);
        Sheet s = read_sheet(asset_dir() / (sheet + ".plist"));
        // An ASSERT leaves the whole test, so the sheets after a broken one are not examined in
        // that run.
        ASSERT_TRUE(s.error.empty()) << s.error;
        EXPECT_EQ(s.format, 2);
        EXPECT_EQ(s.texture, sheet + ".png");
        Png tex = load_png(asset_dir() / s.texture);
        ASSERT_TRUE(tex.ok) << tex.error;
        // The bounds checks on frames below use the list's own size, so it is first tied to the
        // real size of the decoded texture.
        EXPECT_EQ(tex.w, s.w);
        EXPECT_EQ(tex.h, s.h);

        std::set<std::string> names;
        for (const auto& f : s.frames) names.insert(f.name);
        // Comparing sets ignores the order in the file but reports both missing and surplus names.
        // A set also swallows repeats, which is why the next line compares its size with the
        // number of frames read.
        EXPECT_EQ(names, std::set<std::string>(want.begin(), want.end()));
        EXPECT_EQ(names.size(), s.frames.size()) << "a frame is listed twice";

        for (size_t i = 0; i < s.frames.size(); ++i) {
            const Frame& f = s.frames[i];
            SCOPED_TRACE(f.name);
            EXPECT_FALSE(f.rotated);
            // Zero offsets, a source size equal to the frame and a source rectangle that starts at
            // (0, 0) together mean the frame was packed whole, with no transparent border trimmed
            // away.
            EXPECT_EQ(f.off_x, 0);
            EXPECT_EQ(f.off_y, 0);
            EXPECT_GT(f.frame.w, 0);
            EXPECT_GT(f.frame.h, 0);
            EXPECT_GE(f.frame.x, 0);
            EXPECT_GE(f.frame.y, 0);
            EXPECT_LE(f.frame.x + f.frame.w, s.w);
            EXPECT_LE(f.frame.y + f.frame.h, s.h);
            EXPECT_EQ(f.src_w, f.frame.w);
            EXPECT_EQ(f.src_h, f.frame.h);
            EXPECT_EQ(f.source_color.x, 0);
            EXPECT_EQ(f.source_color.y, 0);
            EXPECT_EQ(f.source_color.w, f.frame.w);
            EXPECT_EQ(f.source_color.h, f.frame.h);
            auto m = manifest.find(f.name);
            ASSERT_NE(m, manifest.end()) << "frame missing from the manifest";
            EXPECT_EQ(m->second.sheet, sheet);
            EXPECT_EQ(f.frame.w, m->second.w);
            EXPECT_EQ(f.frame.h, m->second.h);
            // 2 px apart from every other frame
            for (size_t j = i + 1; j < s.frames.size(); ++j) {
                const Rect& a = f.frame;
                const Rect& b = s.frames[j].frame;
                // A gap along one axis is enough. With a at x 0 and 30 wide, b at x 32 passes
                // because 0 + 30 + 2 <= 32; at x 31 the pair needs a vertical gap instead.
                bool apart = a.x + a.w + 2 <= b.x || b.x + b.w + 2 <= a.x || a.y + a.h + 2 <= b.y ||
                             b.y + b.h + 2 <= a.y;
                EXPECT_TRUE(apart) << "overlaps or touches " << s.frames[j].name;
            }
            // something is drawn in the frame
            int opaque = 0;
            for (int y = f.frame.y; y < f.frame.y + f.frame.h; ++y)
                for (int x = f.frame.x; x < f.frame.x + f.frame.w; ++x)
                    opaque += tex.at(x, y)[3] > 128;
            // More than a twentieth of the area must be over half opaque: a 40 x 50 frame needs at
            // least 101 such pixels, since 2000 / 20 = 100 does not pass.
            EXPECT_GT(opaque, f.frame.w * f.frame.h / 20) << "frame is (nearly) empty";
        }
    }
}

TEST(SpriteSheets, RunnerStandsOnItsRightFoot) {
    // the runner's anchor is (1, 0): its foot must reach the frame's bottom
    // right in the contact frames, and every frame must touch the bottom
    Sheet s = read_sheet(asset_dir() / "runner.plist");
    ASSERT_TRUE(s.error.empty()) << s.error;
    Png tex = load_png(asset_dir() / "runner.png");
    ASSERT_TRUE(tex.ok);
    int reach_right = 0;
    for (const auto& f : s.frames) {
        // The dead pose is not part of the run, so it owes no ground contact.
        if (f.name == "runner_dead.png") continue;
        SCOPED_TRACE(f.name);
        // Takes coordinates local to the frame and adds the frame's corner, because at() addresses
        // the whole texture.
        auto opaque = [&](int x, int y) { return tex.at(f.frame.x + x, f.frame.y + y)[3] > 128; };
        bool bottom = false, right = false;
        // One solid pixel in the last 3 rows counts as touching the ground. The corner test after
        // it takes the last 4 columns of the last 20 rows, so a frame must be at least 4 wide and
        // 20 high.
        for (int x = 0; x < f.frame.w; ++x)
            for (int y = f.frame.h - 3; y < f.frame.h; ++y) bottom |= opaque(x, y);
        for (int y = f.frame.h - 20; y < f.frame.h; ++y)
            for (int x = f.frame.w - 4; x < f.frame.w; ++x) right |= opaque(x, y);
        EXPECT_TRUE(bottom) << "no foot on the ground";
        // The bool adds 0 or 1, giving the number of frames that reach the corner. Only two have
        // to, as the leading foot is off the ground or further back in the rest of the stride.
        reach_right += right;
    }
    EXPECT_GE(reach_right, 2) << "the leading foot never reaches the bottom-right corner";
}

TEST(SpriteSheets, MalformedListsAreRefused) {
    // After the key the reader wants a value, meets the closing dict tag instead and gives up.
    EXPECT_EQ(PlistReader("<plist version=\"1.0\"><dict><key>a</key></dict></plist>").read(),
              nullptr);
    // The first '>' here ends the ENTITY declaration, and the text before it already holds the '['
    // that makes the reader refuse.
    EXPECT_EQ(PlistReader("<!DOCTYPE plist [<!ENTITY a \"b\">]><plist version=\"1.0\"><dict>"
                          "</dict></plist>")
                  .read(),
              nullptr);
    EXPECT_NE(PlistReader("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key>"
                          "<string>v</string></dict></plist>")
                  .read(),
              nullptr);
}

}  // namespace
}  // namespace tarvex_assets
