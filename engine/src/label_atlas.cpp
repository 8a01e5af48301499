/*
 * Keeps glyph images that are rendered once and packed into one texture, so changing text can be
 * drawn as quads. GlyphAtlas::of picks or makes the atlas, add copies in the coverage of glyphs it
 * lacks, and find tells where each lies. An add that brings in a new glyph repacks the whole
 * texture, so positions read through find before it can be out of date afterwards.
 */
#include "label_atlas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "font_library.h"
#include "label_layout.h"

namespace eng {
namespace {

// Wide enough for a few dozen glyphs a row at counter sizes.
constexpr int kAtlasWidth = 512;  // texels

using AtlasKey = std::tuple<std::vector<FontFile*>, long, long>;

void copyImage(const FontFile::Bitmap& bm, AtlasImage& where, std::vector<std::uint8_t>& out) {
    where.left = bm.left;
    where.top = bm.top;
    where.width = bm.width;
    where.rows = bm.rows;
    out = bm.alpha;
}

}  // namespace

GlyphAtlas& GlyphAtlas::of(const std::vector<FontFile*>& fonts, float pixelsPerEm,
                           float strokePixels) {
    static std::map<AtlasKey, std::unique_ptr<GlyphAtlas>> atlases;
    // Sizes are compared in steps of 1/64 pixel so that float noise does not split atlases: 24.005
    // gives 1536, the same as 24, while 24.01 gives 1537 and its own atlas. The first caller's
    // exact sizes are the ones kept.
    AtlasKey k{fonts, std::lround(pixelsPerEm * 64.f), std::lround(strokePixels * 64.f)};
    // A new key inserts a null pointer here, and the reference lets the block below fill that same
    // slot.
    std::unique_ptr<GlyphAtlas>& atlas = atlases[k];
    if (!atlas) {
        atlas = std::make_unique<GlyphAtlas>();
        atlas->fonts_ = fonts;
        atlas->pixels_ = pixelsPerEm;
        atlas->stroke_ = strokePixels;
    }
    return *atlas;
}

// Entries are never erased and the map does not move them, so the pointer stays good, but redraw
// rewrites the atlas position behind it.
const AtlasGlyph* GlyphAtlas::find(int font, unsigned index) const {
    const auto it = glyphs_.find(key(font, index));
    return it == glyphs_.end() ? nullptr : &it->second.where;
}

void GlyphAtlas::add(const LabelLayout& layout) {
    bool added = false;
    for (FontFile* f : fonts_) f->trimRendered();
    for (const LaidLine& line : layout.lines) {
        for (const LaidGlyph& g : line.glyphs) {
            // Spaces and control characters have no ink to store, and a negative font marks a
            // glyph no font supplied.
            if (g.cp <= U' ' || g.info.font < 0) continue;
            if (std::size_t(g.info.font) >= fonts_.size()) continue;
            auto [it, fresh] = glyphs_.try_emplace(key(g.info.font, g.info.index));
            if (!fresh) continue;
            const FontFile::Rendered& r =
                fonts_[std::size_t(g.info.font)]->render(g.info.index, pixels_, stroke_);
            // The coverage is copied out because redraw needs it again whenever a later glyph
            // joins.
            copyImage(r.fill, it->second.where.fill, it->second.fill);
            if (stroke_ > 0) copyImage(r.border, it->second.where.border, it->second.border);
            added = true;
        }
    }
    if (added) redraw();
}

void GlyphAtlas::redraw() {
    // Shelves left to right, top to bottom, in a fixed order (by key) so that
    // the same glyphs always give the same texture.
    std::vector<std::pair<std::uint64_t, Stored*>> order;
    order.reserve(glyphs_.size());
    for (auto& [k, stored] : glyphs_) order.emplace_back(k, &stored);
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    int x = 0, y = 0, shelf = 0;
    auto placeImage = [&](AtlasImage& image) {
        if (image.width <= 0 || image.rows <= 0) return;
        // A 20 by 30 image takes a 24 by 34 cell. After 21 of them x is 504, and 504 + 24 passes
        // 512, so the next starts a shelf at y 34 and its ink lies at (2, 36).
        const int w = image.width + 2 * kGap, h = image.rows + 2 * kGap;
        if (x + w > kAtlasWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        image.atlasX = x + kGap;
        image.atlasY = y + kGap;
        x += w;
        shelf = std::max(shelf, h);
    };
    for (auto& [k, stored] : order) {
        placeImage(stored->where.fill);
        placeImage(stored->where.border);
    }
    // Glyphs without ink take no room, so the height can come out as 0; one row keeps the texture
    // from being empty.
    const int height = std::max(1, y + shelf);
    // White where there is ink, so the quad's colour is the glyph's; blank
    // texels stay black, as in a label's own picture.
    std::vector<std::uint8_t> rgba(std::size_t(kAtlasWidth) * std::size_t(height) * 4, 0);
    auto blit = [&](const AtlasImage& image, const std::vector<std::uint8_t>& alpha) {
        for (int row = 0; row < image.rows; ++row) {
            for (int col = 0; col < image.width; ++col) {
                const std::uint8_t a =
                    alpha[std::size_t(row) * std::size_t(image.width) + std::size_t(col)];
                if (a == 0) continue;
                std::uint8_t* px = &rgba[(std::size_t(image.atlasY + row) * kAtlasWidth +
                                          std::size_t(image.atlasX + col)) *
                                         4];
                px[0] = px[1] = px[2] = 255;
                px[3] = a;
            }
        }
    };
    for (auto& [k, stored] : order) {
        blit(stored->where.fill, stored->fill);
        blit(stored->where.border, stored->border);
    }
    // Later redraws fill the same Texture object, so pointers from texture() still hold. The
    // height may differ, which changes coordinates taken as a fraction of it.
    if (texture_) {
        texture_->replacePixels(kAtlasWidth, height, std::move(rgba));
    } else {
        texture_.reset(
            Texture::createFromPixels(kAtlasWidth, height, std::move(rgba), "label-atlas"));
    }
}

}  // namespace eng
