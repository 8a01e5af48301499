#pragma once
// Glyph atlases: the glyphs of one font stack at one pixel size and outline,
// rasterised once into one texture. A label that changes often (a counter)
// draws its text from one glyph by glyph, so a new string draws no pixels.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/texture.h"

namespace eng {

struct FontFile;
struct LabelLayout;

// One glyph's coverage: where it lies from the pen on the baseline (label
// pixels, x right, y down) and where in the atlas texture.
struct AtlasImage {
    int left = 0, top = 0, width = 0, rows = 0;
    int atlasX = 0, atlasY = 0;
};
struct AtlasGlyph {
    AtlasImage fill, border;  // border: empty without an outline
};

class GlyphAtlas {
public:
    // Blank space around each glyph in the texture (texels): a quad drawn
    // one texel past the glyph samples only blank texels beyond it.
    static constexpr int kGap = 2;

    // The atlas of a font stack at `pixelsPerEm` with an outline
    // `strokePixels` wide (0: none); made on first use and kept for the
    // process. The caller holds the font library's lock.
    static GlyphAtlas& of(const std::vector<FontFile*>& fonts, float pixelsPerEm,
                          float strokePixels);
    // Adds every glyph of the layout the atlas lacks, redrawing its texture
    // (the only step that allocates). The caller holds the font library's lock.
    void add(const LabelLayout& layout);
    // Null when the glyph was never added.
    const AtlasGlyph* find(int font, unsigned index) const;
    Texture* texture() const { return texture_.get(); }

private:
    struct Stored {
        AtlasGlyph where;
        std::vector<std::uint8_t> fill, border;  // coverage, row by row
    };
    static std::uint64_t key(int font, unsigned index) {
        return (std::uint64_t(std::uint32_t(font)) << 32) | index;
    }
    void redraw();

    std::vector<FontFile*> fonts_;
    float pixels_ = 0, stroke_ = 0;
    std::unordered_map<std::uint64_t, Stored> glyphs_;
    RefPtr<Texture> texture_;
};

}  // namespace eng
