// Every image the game names exists, decodes, and has the size written in
// assets/art/manifest.tsv, which in turn fits the geometry of the screens that place them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "asset_sources.h"
#include "png_file.h"
#include "sprite_sheet.h"

namespace tarvex_assets {
namespace {

// Every packaged image (not sheet frame) that the game names, by screen.
const std::set<std::string>& named_images() {
    static const std::set<std::string> names = {
        // boot screen (with its preload list)
        "default_image.png",
        "square_16x16.png",
        "shadow.png",
        "hole.png",
        "hole2.png",
        "rock.png",
        "needle.png",
        "wall.png",
        "invincible.png",
        "wing.png",
        "nohole.png",
        "muchcoin.png",
        // run scene
        "back_sky_1.png",
        "back_sky_2.png",
        "back_sky_3.png",
        "back_sky_4.png",
        "back_bl_1.png",
        "back_bl_2.png",
        "pause_btn.png",
        "jump.png",
        "winglabel.png",
        "building.png",
        "window.png",
        "noholeroad.png",
        "swipe.png",
        "item_plate_disable.png",
        "item_plate.png",
        "startdash.png",
        "heart.png",
        // fall death
        "hole_r.png",
        // power-up pictures
        "coinlevel.png",
        // title
        "title_back3.png",
        "small_button.png",
        "new_icon.png",
        "notice_icon.png",
        // menu
        "menu_back2.png",
        "coin_icon.png",
        "menu_back_button.png",
        "setting.png",
        "share.png",
        "ranking.png",
        "button_select.png",
        "powerup_button.png",
        "coin_icon_s.png",
        "setting_button.png",
        "app_frame.png",
        "app_button.png",
        // dialogs and screens
        "link_tarvex.png",
        "basic_btn2.png",
        "big_button.png",
        "modal_back.png",
        "modal_button.png",
        "twitter.png",
        "movie_button.png",
        // privacy windows
        "blank_40x40_16.png",
        "head_40x40_16.png",
        "caution.png",
    };
    return names;
}

const std::map<std::string, ManifestRow>& manifest() {
    static const auto m = read_manifest();
    return m;
}

const Png& image(const std::string& name) {
    static std::map<std::string, Png> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, load_png(asset_dir() / name)).first;
    return it->second;
}

TEST(Images, EveryNamedImageIsInTheManifest) {
    for (const auto& name : named_images()) {
        auto it = manifest().find(name);
        ASSERT_NE(it, manifest().end()) << name << " is not in assets/art/manifest.tsv";
        EXPECT_EQ(it->second.sheet, "-") << name << " must be a file, not a sheet frame";
    }
    for (const auto& row : read_catalogue())
        EXPECT_EQ(manifest().count(row.icon), 1u) << row.icon << " (catalogue icon)";
}

TEST(Images, EveryManifestImageExistsWithItsSize) {
    int n = 0;
    for (const auto& [name, row] : manifest()) {
        if (row.sheet != "-") continue;
        const Png& p = image(name);
        ASSERT_TRUE(p.ok) << name << ": " << p.error;
        EXPECT_EQ(p.w, row.w) << name;
        EXPECT_EQ(p.h, row.h) << name;
        ++n;
    }
    EXPECT_GE(n, static_cast<int>(named_images().size() + read_catalogue().size()));
}

TEST(Images, SizesTheLayoutsRequire) {
    struct Want {
        const char* name;
        int w, h;  // 0: not fixed
    };
    const Want fixed[] = {
        {"small_button.png", 254, 104},  // texture rect (0, 0, 254, 104), caps (50, 50, 154, 4)
        {"blank_40x40_16.png", 40, 40},
        {"head_40x40_16.png", 40, 40},
        {"square_16x16.png", 16, 16},
        {"modal_back.png", 512, 0},  // panel 512 wide
        {"app_frame.png", 256, 0},   // card layout made for 256
        {"hole.png", 208, 0},
        {"hole2.png", 336, 0},            // w of the fall test
        {"basic_btn2.png", 0, 159},       // buttons stacked 159 + 20 apart
        {"big_button.png", 0, 218},       // fills the 218-unit pause band
        {"button_select.png", 500, 110},  // label at (250, 55), rows 140 apart
    };
    for (const auto& w : fixed) {
        const Png& p = image(w.name);
        ASSERT_TRUE(p.ok) << w.name;
        if (w.w) {
            EXPECT_EQ(p.w, w.w) << w.name;
        }
        if (w.h) {
            EXPECT_EQ(p.h, w.h) << w.name;
        }
    }
    // the modal panel leaves room for its title at y 376 and buttons at y 50
    EXPECT_GE(image("modal_back.png").h, 376 + 26);
    // skies cover at least 640 x 440 above y 520; strips tile across 640
    for (int i = 1; i <= 4; ++i) {
        const Png& p = image("back_sky_" + std::to_string(i) + ".png");
        EXPECT_GE(p.w, 640);
        EXPECT_GE(p.h, 440);
    }
    EXPECT_GE(image("back_bl_1.png").w, 640);
    EXPECT_GE(image("back_bl_2.png").w, 640);
    // hearts stand 50 apart; buttons in the 640-wide shop row fit before the scroll bar
    EXPECT_LE(image("heart.png").w, 50);
    EXPECT_LE(5 + image("item_plate.png").w + 10 + 358 + image("powerup_button.png").w, 608);
    // the building spans the screen; windows 130 apart leave a gap between them
    EXPECT_GE(image("building.png").w, 640);
    EXPECT_LT(image("window.png").w, 130);
    // the boot image covers the tallest design screen
    EXPECT_GE(image("default_image.png").w, 640);
    EXPECT_GE(image("default_image.png").h, 1252);
}

// Rows [y0, y1) and columns [x0, x1) of a nine-slice's centre must repeat
// exactly, so that stretching them shows no seam or smear.
void expect_nine_slice(const std::string& name, int cx, int cy, int cw, int ch) {
    const Png& p = image(name);
    ASSERT_TRUE(p.ok) << name;
    for (int y = 0; y < p.h; ++y)
        for (int x = cx + 1; x < cx + cw; ++x)
            ASSERT_EQ(0, std::memcmp(p.at(x, y), p.at(cx, y), 4))
                << name << ": column " << x << " differs from " << cx << " at row " << y;
    for (int y = cy + 1; y < cy + ch; ++y)
        for (int x = 0; x < p.w; ++x)
            ASSERT_EQ(0, std::memcmp(p.at(x, y), p.at(x, cy), 4))
                << name << ": row " << y << " differs from " << cy << " at column " << x;
}

TEST(Images, NineSlicesStretchCleanly) {
    expect_nine_slice("small_button.png", 50, 50, 154, 4);
    expect_nine_slice("blank_40x40_16.png", 16, 16, 8, 8);
    expect_nine_slice("head_40x40_16.png", 16, 16, 8, 8);
    expect_nine_slice("square_16x16.png", 4, 4, 8, 8);
}

TEST(Images, TintedImagesAreLight) {
    // images the code tints must be white or light grey where they are opaque
    for (const char* name : {"blank_40x40_16.png", "head_40x40_16.png", "square_16x16.png"}) {
        const Png& p = image(name);
        ASSERT_TRUE(p.ok) << name;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const uint8_t* px = p.at(x, y);
                if (px[3] > 0) {
                    ASSERT_EQ(px[0], 255) << name;
                    ASSERT_EQ(px[1], 255) << name;
                    ASSERT_EQ(px[2], 255) << name;
                }
            }
    }
    for (const char* name : {"jump.png", "setting_button.png"}) {
        const Png& p = image(name);
        ASSERT_TRUE(p.ok) << name;
        const uint8_t* c = p.at(p.w / 2, p.h / 2);
        EXPECT_GE(std::min({c[0], c[1], c[2]}), 230) << name << " centre is not light";
    }
    // the select-button and scroll-track images are fully opaque in the middle
    EXPECT_EQ(image("blank_40x40_16.png").at(20, 20)[3], 255);
}

TEST(Images, SkiesMeetTheirColourBlocks) {
    // a taller screen continues each sky with a block of this colour
    const int colours[4][3] = {{70, 190, 255}, {255, 102, 0}, {0, 0, 0}, {0, 255, 204}};
    for (int i = 0; i < 4; ++i) {
        const Png& p = image("back_sky_" + std::to_string(i + 1) + ".png");
        ASSERT_TRUE(p.ok);
        for (int x = 0; x < p.w; ++x) {
            const uint8_t* px = p.at(x, 0);
            ASSERT_EQ(px[0], colours[i][0]) << "sky " << i + 1 << " x " << x;
            ASSERT_EQ(px[1], colours[i][1]) << "sky " << i + 1 << " x " << x;
            ASSERT_EQ(px[2], colours[i][2]) << "sky " << i + 1 << " x " << x;
            ASSERT_EQ(px[3], 255);
        }
    }
}

TEST(Images, SkylineStripsTileWithTheirTwoUnitOverlap) {
    // the second copy is drawn at W - 2: columns 638, 639 of one
    // copy lie under columns 0, 1 of the next, so they must match
    for (const char* name : {"back_bl_1.png", "back_bl_2.png"}) {
        const Png& p = image(name);
        ASSERT_TRUE(p.ok) << name;
        int differ = 0;
        for (int y = 0; y < p.h; ++y)
            for (int k = 0; k < 2; ++k)
                for (int c = 0; c < 4; ++c)
                    differ += std::abs(p.at(p.w - 2 + k, y)[c] - p.at(k, y)[c]) > 8;
        EXPECT_LE(differ, p.h / 20) << name;
        // and the strip is opaque along its bottom, where it meets the roof
        for (int x = 0; x < p.w; ++x) ASSERT_EQ(p.at(x, p.h - 1)[3], 255) << name << " x " << x;
    }
}

TEST(Images, HolesAreOpenWhereTheRunnerFalls) {
    // the runner falls when its foot is between hole x + 90 + 28 L and
    // hole x + w - 70 + 28 L: the road there must be the gap (dark
    // and opaque) on each lane's baseline, y 380 + 56 L in a 320-high image
    // whose top is at y 520
    for (auto [name, w] : {std::pair{"hole.png", 208}, std::pair{"hole2.png", 336}}) {
        const Png& p = image(name);
        ASSERT_TRUE(p.ok) << name;
        for (int lane = 0; lane < 3; ++lane) {
            int y = 520 - (380 + 56 * lane);
            for (int x = 90 + 28 * lane + 4; x < w - 70 + 28 * lane - 4; x += 2) {
                if (x >= p.w) break;
                const uint8_t* px = p.at(x, y);
                EXPECT_EQ(px[3], 255) << name << " lane " << lane << " x " << x;
                EXPECT_LT(px[0] + px[1] + px[2], 3 * 110) << name << " lane " << lane << " x " << x;
            }
            // and solid road (transparent here, the building shows) well before it
            EXPECT_EQ(p.at(20 + 28 * lane, y)[3], 0) << name << " lane " << lane;
        }
    }
}

TEST(Images, EveryImageTheCodeNamesExists) {
    // literal "name.png" / "name.plist" in the game's sources (format strings
    // such as "runner_%d.png" are checked through their sheets)
    const std::regex literal(R"re("([A-Za-z0-9_]+\.(?:png|plist))")re");
    std::set<std::string> frames;
    for (const char* sheet : {"runner", "wings", "coin_images", "bullet"}) {
        Sheet s = read_sheet(asset_dir() / (std::string(sheet) + ".plist"));
        for (const auto& f : s.frames) frames.insert(f.name);
    }
    for (const auto& name : scan_sources(literal)) {
        bool file = std::filesystem::exists(asset_dir() / name);
        EXPECT_TRUE(file || frames.count(name)) << name << " is named by the code but not packaged";
    }
}

}  // namespace
}  // namespace tarvex_assets
