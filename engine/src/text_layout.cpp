#include "text_layout.h"

#include <algorithm>

namespace eng {
namespace {

// Layout sums floats; a line exactly as wide as the wrap width must fit.
constexpr float kWrapSlack = 1e-3f;

bool isSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == 0x3000;
}

// Closing marks and small kana that a Japanese line never starts with.
bool cannotStartLine(char32_t cp) {
    static constexpr char32_t kMarks[] = {
        U'、', U'。', U'，', U'．', U'！', U'？', U'）', U'」', U'』', U'】', U'〕',
        U'〉', U'》', U'ー', U'…',  U'・', U'：', U'；', U'ぁ', U'ぃ', U'ぅ', U'ぇ',
        U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ',
        U'ャ', U'ュ', U'ョ', U'!',  U'?',  U'.',  U',',  U')',  U':',  U';'};
    return std::find(std::begin(kMarks), std::end(kMarks), cp) != std::end(kMarks);
}

// Opening marks that never end a line.
bool cannotEndLine(char32_t cp) {
    static constexpr char32_t kMarks[] = {U'（', U'「', U'『', U'【', U'〔', U'〈', U'《', U'('};
    return std::find(std::begin(kMarks), std::end(kMarks), cp) != std::end(kMarks);
}

bool breakBetween(char32_t left, char32_t right) {
    if (!isCjk(left) && !isCjk(right)) return false;
    return !cannotStartLine(right) && !cannotEndLine(left);
}

struct Measured {
    char32_t cp;
    GlyphInfo info;
};

// Lines laid so far, over a vector whose further entries are kept only for
// their storage.
struct LineSink {
    std::vector<LaidLine>& lines;
    std::size_t used = 0;

    LaidLine& next() {
        if (used == lines.size()) lines.emplace_back();
        LaidLine& line = lines[used++];
        line.glyphs.clear();
        line.width = 0;
        return line;
    }
};

void finishLine(LineSink& sink, const std::vector<Measured>& chars, std::size_t begin,
                std::size_t end, GlyphMetrics& metrics) {
    while (end > begin && isSpace(chars[end - 1].cp)) --end;
    LaidLine& line = sink.next();
    line.glyphs.reserve(end - begin);
    float pen = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin) pen += metrics.kerning(chars[i - 1].info, chars[i].info);
        line.glyphs.push_back({chars[i].cp, chars[i].info, pen});
        pen += chars[i].info.advance;
    }
    line.width = pen;
}

void layoutParagraph(const std::vector<Measured>& chars, float wrapWidth, LineSink& lines,
                     GlyphMetrics& metrics) {
    std::size_t start = 0;
    const std::size_t n = chars.size();
    if (n == 0) {
        lines.next();
        return;
    }
    while (start < n) {
        float pen = 0;
        std::size_t breakAt = start;  // a line may end before this index
        std::size_t i = start;
        std::size_t end = n;
        for (; i < n; ++i) {
            const char32_t cp = chars[i].cp;
            if (i > start) {
                // After a run of spaces; the spaces are trimmed off the line.
                if (!isSpace(cp) && isSpace(chars[i - 1].cp)) breakAt = i;
                if (breakBetween(chars[i - 1].cp, cp)) breakAt = i;
            }
            float next = pen +
                         (i > start ? metrics.kerning(chars[i - 1].info, chars[i].info) : 0.f) +
                         chars[i].info.advance;
            // Spaces may hang past the edge; they are dropped at the break.
            if (wrapWidth > 0 && !isSpace(cp) && i > start && next > wrapWidth + kWrapSlack) {
                end = breakAt > start ? breakAt : i;
                break;
            }
            pen = next;
        }
        if (i == n) end = n;
        finishLine(lines, chars, start, end, metrics);
        start = end;
        while (start < n && isSpace(chars[start].cp)) ++start;
    }
}

}  // namespace

bool isCjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x2FDF) ||  // radicals
           (cp >= 0x3000 && cp <= 0x30FF) ||  // CJK punctuation, kana
           (cp >= 0x3100 && cp <= 0x31FF) ||  // bopomofo, kana extensions
           (cp >= 0x3400 && cp <= 0x4DBF) ||  // ideographs extension A
           (cp >= 0x4E00 && cp <= 0x9FFF) ||  // unified ideographs
           (cp >= 0xAC00 && cp <= 0xD7AF) ||  // Hangul syllables
           (cp >= 0xF900 && cp <= 0xFAFF) ||  // compatibility ideographs
           (cp >= 0xFF00 && cp <= 0xFFEF) ||  // full-width and half-width forms
           (cp >= 0x20000 && cp <= 0x3FFFF);  // supplementary ideographs
}

std::vector<LaidLine> layoutText(const std::u32string& text, float wrapWidth,
                                 GlyphMetrics& metrics) {
    std::vector<LaidLine> lines;
    layoutText(text, wrapWidth, metrics, lines);
    return lines;
}

void layoutText(const std::u32string& text, float wrapWidth, GlyphMetrics& metrics,
                std::vector<LaidLine>& out) {
    LineSink lines{out};
    // Layout runs under the font library's lock, which guards this scratch
    // buffer; it keeps its storage from one label to the next. Not a
    // thread_local: registering its destructor would take the dynamic
    // loader's lock, which a GL driver's loading holds for tens of ms.
    static std::vector<Measured> chars;
    std::size_t i = 0;
    while (!text.empty()) {
        std::size_t feed = text.find(U'\n', i);
        std::size_t end = feed == std::u32string::npos ? text.size() : feed;
        chars.clear();
        for (std::size_t k = i; k < end; ++k) {
            char32_t cp = text[k];
            if (cp == U'\r') continue;
            chars.push_back({cp, metrics.glyph(cp)});
        }
        layoutParagraph(chars, wrapWidth, lines, metrics);
        if (feed == std::u32string::npos) break;
        i = feed + 1;
    }
    out.resize(lines.used);
}

}  // namespace eng
