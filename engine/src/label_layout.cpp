#include "label_layout.h"

#include <algorithm>

#include "font_library.h"
#include "utf8.h"

namespace eng {
namespace {

// Stand-in metrics when no font file can be read, so layouts still work.
constexpr float kFallbackAdvance = 0.6f;  // × font size per character
constexpr float kFallbackLine = 1.2f;     // × font size per line

class StackMetrics final : public GlyphMetrics {
public:
    StackMetrics(const std::vector<FontFile*>& fonts, float size) : fonts_(fonts), size_(size) {}

    GlyphInfo glyph(char32_t cp) override {
        GlyphInfo info;
        if (fonts_.empty()) {
            info.advance = kFallbackAdvance * size_;
            return info;
        }
        // The first font that has the character, else the first font's
        // "missing" box.
        std::size_t use = 0;
        for (std::size_t i = 0; i < fonts_.size(); ++i) {
            if (fonts_[i]->glyph(cp).index != 0) {
                use = i;
                break;
            }
        }
        FontFile* f = fonts_[use];
        const FontFile::Glyph& g = f->glyph(cp);
        info.font = int(use);
        info.index = g.index;
        info.advance = g.advance * size_ / f->unitsPerEm;
        return info;
    }

    float kerning(const GlyphInfo& left, const GlyphInfo& right) override {
        if (left.font < 0 || left.font != right.font) return 0;
        FontFile* f = fonts_[std::size_t(left.font)];
        return f->kerning(left.index, right.index) * size_ / f->unitsPerEm;
    }

private:
    const std::vector<FontFile*>& fonts_;
    float size_;
};

}  // namespace

void measureLabel(LabelLayout& out, const std::string& text, const std::vector<FontFile*>& fonts,
                  float fontSize, Size dimensions) {
    out.fonts = fonts;
    out.fontSize = std::max(0.f, fontSize);
    out.maxWidth = 0;
    if (out.fonts.empty()) {
        out.lineHeight = kFallbackLine * out.fontSize;
        out.ascender = 0.8f * out.lineHeight;
        out.descender = -0.2f * out.lineHeight;
    } else {
        const FontFile& f = *out.fonts.front();
        const float k = out.fontSize / f.unitsPerEm;
        out.lineHeight = f.height * k;
        out.ascender = f.ascender * k;
        out.descender = f.descender * k;
    }
    StackMetrics metrics(out.fonts, out.fontSize);
    // Guarded by the font library's lock, as the layout's own scratch.
    static std::u32string decoded;
    decodeUtf8(text, decoded);
    layoutText(decoded, dimensions.width, metrics, out.lines);
    for (const LaidLine& line : out.lines) out.maxWidth = std::max(out.maxWidth, line.width);
    out.content.width = dimensions.width > 0 ? dimensions.width : out.maxWidth;
    out.content.height = dimensions.height > 0 ? dimensions.height : out.textHeight();
}

float LabelLayout::lineX(std::size_t i, Size box, TextHAlign h) const {
    const float w = lines[i].width;
    switch (h) {
        case TextHAlign::Left:
            return 0;
        case TextHAlign::Center:
            return (box.width - w) * 0.5f;
        case TextHAlign::Right:
            return box.width - w;
    }
    return 0;
}

float LabelLayout::lineTop(std::size_t i, Size box, TextVAlign v) const {
    // Text taller than a fixed box overflows it: below a top-aligned box,
    // on both sides of a centred one, above a bottom-aligned one.
    float top = box.height;
    if (v == TextVAlign::Center) top = (box.height + textHeight()) * 0.5f;
    if (v == TextVAlign::Bottom) top = textHeight();
    return top - lineHeight * float(i);
}

float LabelLayout::baseline(std::size_t i, Size box, TextVAlign v) const {
    // The line gap is shared above and below, so a line's ink sits centred.
    const float gap = lineHeight - (ascender - descender);
    return lineTop(i, box, v) - gap * 0.5f - ascender;
}

}  // namespace eng
