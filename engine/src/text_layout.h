#pragma once
// Line breaking and glyph placement, independent of any font library.
#include <string>
#include <vector>

namespace eng {

struct GlyphInfo {
    int font = -1;       // index in the font stack; -1 when no font is loaded
    unsigned index = 0;  // glyph index in that font
    float advance = 0;   // design units at the layout's font size
};

class GlyphMetrics {
public:
    virtual GlyphInfo glyph(char32_t cp) = 0;
    // Extra advance between two consecutive glyphs (kerning), design units.
    virtual float kerning(const GlyphInfo& left, const GlyphInfo& right) = 0;

protected:
    ~GlyphMetrics() = default;
};

struct LaidGlyph {
    char32_t cp = 0;
    GlyphInfo info;
    float x = 0;  // pen position from the line's start
};

struct LaidLine {
    std::vector<LaidGlyph> glyphs;
    float width = 0;  // ink advance, trailing spaces excluded
};

// Characters between which a line may break with no space (Han, kana,
// Hangul, full-width forms).
bool isCjk(char32_t cp);

// Breaks `text` at line feeds, and, when wrapWidth > 0, wherever a line
// would exceed it: at spaces, between CJK characters, and inside a word
// that is wider than a whole line. Spaces at a wrap point are dropped.
// Empty text gives no lines; a trailing line feed gives an empty last line.
std::vector<LaidLine> layoutText(const std::u32string& text, float wrapWidth,
                                 GlyphMetrics& metrics);
// The same into `lines`, reusing the storage of the lines already there, so
// that laying out a changed text of a similar length allocates nothing.
// Both share one scratch buffer: callers hold the font library's lock.
void layoutText(const std::u32string& text, float wrapWidth, GlyphMetrics& metrics,
                std::vector<LaidLine>& lines);

}  // namespace eng
