#pragma once
// FreeType faces shared by every label: one file in memory per font path,
// an unsized face for metrics (font units, scaled by the caller) and sized
// faces for rasterising. Guarded by one lock: labels may be made off the
// engine thread (host text results).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

struct FontFile {
    std::string path;
    std::vector<unsigned char> bytes;  // FreeType reads the faces from here
    FT_Face metrics = nullptr;         // unsized: advances in font units
    float unitsPerEm = 1000.f;
    float ascender = 0, descender = 0, height = 0;  // font units
    float underlinePosition = 0, underlineThickness = 0;
    bool hasKerning = false;
    struct Glyph {
        unsigned index = 0;
        float advance = 0;  // font units
    };
    std::unordered_map<char32_t, Glyph> glyphs;
    std::map<long, FT_Face> sized;  // by char size in 26.6 pixels

    // A rendered glyph: 8-bit coverage placed relative to the pen position
    // on the baseline (x right, y down).
    struct Bitmap {
        int left = 0, top = 0, width = 0, rows = 0;
        std::vector<std::uint8_t> alpha;
    };
    struct Rendered {
        Bitmap fill;
        Bitmap border;  // glyph grown by the stroke radius; empty without one
    };
    // Rendered glyphs by size, stroke and index: counters that change every
    // frame re-use their digits instead of rasterising them again.
    std::unordered_map<std::uint64_t, Rendered> rendered;

    ~FontFile();
    // The glyph for cp, index 0 when the font lacks it.
    const Glyph& glyph(char32_t cp);
    float kerning(unsigned left, unsigned right);
    // A face set to `pixels` per em (rasterising), or null.
    FT_Face sizedFace(float pixels);
    // The glyph rendered at `pixels` per em, with a border `strokePixels`
    // wide when positive. Valid until the next trimRendered().
    const Rendered& render(unsigned index, float pixels, float strokePixels);
    // Bounds the cache; call before a label takes references into it.
    void trimRendered();
};

class FontLibrary {
public:
    static FontLibrary& get();
    // Null when the file is missing or not a font (the caller logs).
    FontFile* font(const std::string& path);
    FT_Library library() const { return library_; }
    std::mutex& mutex() { return mutex_; }

private:
    FontLibrary();
    ~FontLibrary();
    FT_Library library_ = nullptr;
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<FontFile>> fonts_;  // null entry: unusable
};

}  // namespace eng
