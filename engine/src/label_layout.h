#pragma once
// A label's measured text and its rasterisation, shared by label.cpp and
// label_raster.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/label.h"
#include "text_layout.h"

namespace eng {

struct FontFile;

struct LabelLayout {
    std::vector<LaidLine> lines;
    std::vector<FontFile*> fonts;  // the label's font, then fallbacks; empty: none found
    float fontSize = 0;
    float lineHeight = 0;  // design units
    float ascender = 0;    // above the baseline, design units
    float descender = 0;   // below the baseline (negative), design units
    float maxWidth = 0;
    Size content;

    bool missingFont() const { return fonts.empty(); }
    float textHeight() const { return lineHeight * float(lines.size()); }
    // Node-space placement of line i inside a box of `box` with the given
    // alignment: x of its start and y of its top.
    float lineX(std::size_t i, Size box, TextHAlign h) const;
    float lineTop(std::size_t i, Size box, TextVAlign v) const;
    float baseline(std::size_t i, Size box, TextVAlign v) const;
};

// Lines and metrics of `text` in the font stack; never touches pixels.
// Reuses `out`'s storage, so a changed text of a similar length is measured
// without allocating. Callers hold the font library's lock.
void measureLabel(LabelLayout& out, const std::string& text, const std::vector<FontFile*>& fonts,
                  float fontSize, Size dimensions);

struct LabelStyle {
    Color4B text;
    Color4B outline;
    float outlineWidth = 0;  // design units; 0: none
    bool underline = false;
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
};

struct LabelBitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Rect nodeRect;  // where the bitmap lies in the label's node space
};

// Renders the laid-out text at `scale` pixels per design unit. The bitmap
// covers the content box and any ink (outline, overflow) outside it.
// Caller holds the font library's lock.
bool rasteriseLabel(const LabelLayout& layout, const LabelStyle& style, float scale,
                    LabelBitmap& out);

}  // namespace eng
