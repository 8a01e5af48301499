// The font behind the game's system-font path ("/system/fonts/DroidSans.ttf",
// mapped by the engine to fonts/system.ttf): one file with Latin letters,
// digits and Japanese, shipped with its licence.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>

#include "asset_sources.h"

namespace tarvex_assets {
namespace {

TEST(Font, SystemFontHasLatinAndJapanese) {
    std::string path = (asset_dir() / "fonts" / "system.ttf").string();
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, path.c_str(), 0, &face), 0) << path;
    // every character of both strings files must have a glyph
    for (const char* file : {"Localized_en", "Localized_ja"}) {
        std::string text = read_file(asset_dir() / file);
        for (size_t i = 0; i < text.size();) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            char32_t cp;
            int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            cp = len == 1 ? c : c & (0xFF >> (len + 1));
            for (int k = 1; k < len; ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
            i += len;
            if (cp < 0x20) continue;
            EXPECT_NE(FT_Get_Char_Index(face, cp), 0u)
                << file << ": no glyph for U+" << std::hex << static_cast<unsigned>(cp);
        }
    }
    for (char32_t cp : {U'A', U'z', U'0', U'm', U'あ', U'ア', U'漢', U'×', U'ー'})
        EXPECT_NE(FT_Get_Char_Index(face, cp), 0u) << std::hex << static_cast<unsigned>(cp);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

TEST(Font, LicenceIsBesideIt) {
    std::string text = read_file(asset_dir() / "fonts" / "system.ttf.LICENSE.txt");
    EXPECT_NE(text.find("IPA Font License Agreement v1.0"), std::string::npos);
}

}  // namespace
}  // namespace tarvex_assets
