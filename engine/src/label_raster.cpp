/*
 * Renders a measured label into a straight-alpha RGBA bitmap. Glyphs, outlines and underlines are
 * first collected as pieces in whole pixels, which settles how large the bitmap must be. The
 * pieces are then merged into separate coverage maps for fill and outline, and these are coloured
 * and combined pixel by pixel. Pieces borrow their pixels from the fonts' caches, so the caller's
 * lock has to last for the whole call.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "font_library.h"
#include "label_layout.h"

namespace eng {
namespace {

// A coverage bitmap placed in label pixel space (x right, y down, origin at
// the node's (0, 0)); the glyph bitmaps stay in the font's cache.
struct Piece {
    int left = 0, top = 0, width = 0, rows = 0;
    const std::uint8_t* alpha = nullptr;  // null: solid (underline)
    bool border = false;
};

void place(const FontFile::Bitmap& bm, int penX, int baseY, bool border, std::vector<Piece>& out) {
    // Glyphs without ink add no piece, so they cannot widen the bounds.
    if (bm.width <= 0 || bm.rows <= 0) return;
    out.push_back({penX + bm.left, baseY + bm.top, bm.width, bm.rows, bm.alpha.data(), border});
}

std::uint8_t mul255(unsigned a, unsigned b) {
    // Adding 127 rounds to nearest: 100 * 150 / 255 is 58.8 and gives 59, where plain division
    // would give 58.
    return std::uint8_t((a * b + 127) / 255);
}

}  // namespace

bool rasteriseLabel(const LabelLayout& layout, const LabelStyle& style, float scale,
                    LabelBitmap& out) {
    // Cleared first, so each failing return leaves an empty bitmap behind.
    out = LabelBitmap();
    if (layout.missingFont() || scale <= 0) return false;
    const Size box = layout.content;
    const float pixelsPerEm = layout.fontSize * scale;
    if (pixelsPerEm <= 0) return false;
    const bool outlined = style.outlineWidth > 0;
    const float stroke = outlined ? style.outlineWidth * scale : 0.f;
    // Must come before any piece is collected, because pieces point into the rendered bitmaps that
    // trimming may drop.
    for (FontFile* f : layout.fonts) f->trimRendered();

    std::vector<Piece> pieces;
    const FontFile& primary = *layout.fonts.front();
    const float emToPx = pixelsPerEm / primary.unitsPerEm;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const LaidLine& line = layout.lines[i];
        const float x0 = layout.lineX(i, box, style.hAlign);
        // Node space grows upwards and pixel rows downwards, hence the minus: a baseline at 10
        // with scale 2 lands on row -20. Rounding once per line keeps its glyphs level.
        const int baseY = int(std::lround(-layout.baseline(i, box, style.vAlign) * scale));
        for (const LaidGlyph& g : line.glyphs) {
            if (g.cp <= U' ' || g.info.font < 0) continue;
            const int penX = int(std::lround((x0 + g.x) * scale));
            const FontFile::Rendered& r =
                layout.fonts[std::size_t(g.info.font)]->render(g.info.index, pixelsPerEm, stroke);
            if (outlined) place(r.border, penX, baseY, true, pieces);
            place(r.fill, penX, baseY, false, pieces);
        }
        if (style.underline && line.width > 0) {
            // At least one pixel, so the underline does not vanish at small sizes.
            const int thick = std::max(1, int(std::lround(primary.underlineThickness * emToPx)));
            // A negative font position lies below the baseline, and subtracting it moves the line
            // down the rows.
            const int centre = baseY - int(std::lround(primary.underlinePosition * emToPx));
            const int left = int(std::lround(x0 * scale));
            const int right = int(std::lround((x0 + line.width) * scale));
            if (right > left) pieces.push_back({left, centre - thick / 2, right - left, thick});
        }
    }

    // Bounds: the content box, grown to hold every piece of ink.
    int minX = 0, minY = int(std::floor(-box.height * scale));
    // Rounded outwards so a partly covered pixel still fits: 10.2 units at scale 2 is 20.4 pixels
    // and takes 21.
    int maxX = int(std::ceil(box.width * scale)), maxY = 0;
    for (const Piece& p : pieces) {
        minX = std::min(minX, p.left);
        minY = std::min(minY, p.top);
        maxX = std::max(maxX, p.left + p.width);
        maxY = std::max(maxY, p.top + p.rows);
    }
    const int w = maxX - minX, h = maxY - minY;
    if (w <= 0 || h <= 0) return false;

    std::vector<std::uint8_t> fill(std::size_t(w) * std::size_t(h), 0);
    std::vector<std::uint8_t> border(outlined ? fill.size() : 0, 0);
    for (const Piece& p : pieces) {
        std::vector<std::uint8_t>& target = p.border ? border : fill;
        for (int y = 0; y < p.rows; ++y) {
            // Pieces may start at negative coordinates; subtracting the minimum turns them into
            // bitmap rows and columns.
            std::uint8_t* row = &target[std::size_t(p.top - minY + y) * std::size_t(w)];
            for (int x = 0; x < p.width; ++x) {
                const std::uint8_t a =
                    p.alpha ? p.alpha[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] : 255;
                std::uint8_t& d = row[p.left - minX + x];
                // The larger coverage wins, so overlaps of neighbouring glyphs do not add up: 200
                // over 100 stays 200.
                d = std::max(d, a);
            }
        }
    }

    out.width = w;
    out.height = h;
    out.rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    const Color4B tc = style.text, oc = style.outline;
    for (std::size_t p = 0; p < fill.size(); ++p) {
        const unsigned fa = mul255(fill[p], tc.a);
        const unsigned oa = border.empty() ? 0 : mul255(border[p], oc.a);
        // Glyph over outline, straight alpha.
        const unsigned under = oa * (255 - fa) / 255;
        const unsigned a = fa + under;
        // Skips the division by zero below and leaves the pixel fully transparent.
        if (a == 0) continue;
        std::uint8_t* px = &out.rgba[p * 4];
        px[0] = std::uint8_t((tc.r * fa + oc.r * under) / a);
        px[1] = std::uint8_t((tc.g * fa + oc.g * under) / a);
        px[2] = std::uint8_t((tc.b * fa + oc.b * under) / a);
        px[3] = std::uint8_t(a);
    }
    // Flips back to node space, where the lowest row becomes the origin. Rows -40 to 4 at scale 2
    // give y = -2 and height 22.
    out.nodeRect =
        Rect(float(minX) / scale, float(-maxY) / scale, float(w) / scale, float(h) / scale);
    return true;
}

}  // namespace eng
