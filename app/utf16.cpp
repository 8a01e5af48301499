/*
 * Converts between UTF-8 and UTF-16 without ever rejecting input: what is malformed becomes U+FFFD
 * and decoding goes on. Going to UTF-16, leadOf() classifies the first byte and the loop gathers
 * the continuation bytes into a code point. Going back, surrogate pairs are joined first and then
 * written as one to four bytes.
 */
#include "app/utf16.h"

#include <cstdint>

namespace tarvex {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Lead {
    int continuations;    // bytes that follow the lead
    std::uint8_t lo, hi;  // range of the first continuation byte
    char32_t bits;        // payload of the lead byte
};

// Well-formed sequences: the first continuation's range excludes overlong
// forms, surrogates (after ED) and code points above U+10FFFF (after F4).
bool leadOf(std::uint8_t b, Lead& out) {
    // Bytes that match no branch cannot start a sequence: 80 to BF are continuations, C0 and C1
    // would only begin overlong forms, and F5 upwards lies beyond Unicode.
    if (b >= 0xC2 && b <= 0xDF)
        out = {1, 0x80, 0xBF, char32_t(b & 0x1F)};
    else if (b == 0xE0)
        out = {2, 0xA0, 0xBF, char32_t(b & 0x0F)};
    else if (b == 0xED)
        out = {2, 0x80, 0x9F, char32_t(b & 0x0F)};
    else if (b >= 0xE1 && b <= 0xEF)
        out = {2, 0x80, 0xBF, char32_t(b & 0x0F)};
    else if (b == 0xF0)
        out = {3, 0x90, 0xBF, char32_t(b & 0x07)};
    else if (b == 0xF4)
        out = {3, 0x80, 0x8F, char32_t(b & 0x07)};
    else if (b >= 0xF1 && b <= 0xF3)
        out = {3, 0x80, 0xBF, char32_t(b & 0x07)};
    else
        return false;
    return true;
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    // The remaining 20 bits are split in two halves of ten. U+1F600 leaves 0xF600, which gives
    // D83D and DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // Four, six and six bits: U+20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input, since no sequence yields more units than it has bytes.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<std::uint8_t>(utf8[i++]);
        if (b < 0x80) {
            out.push_back(b);
            continue;
        }
        Lead lead;
        if (!leadOf(b, lead)) {
            appendUtf16(out, kReplacement);
            continue;
        }
        char32_t cp = lead.bits;
        int got = 0;
        std::uint8_t lo = lead.lo, hi = lead.hi;
        while (got < lead.continuations && i < utf8.size()) {
            const auto c = static_cast<std::uint8_t>(utf8[i]);
            // The byte is not consumed, so the outer loop reads it again as a lead: E2 82 41 gives
            // U+FFFD and then "A". Input that ends too early leaves got short in the same way.
            if (c < lo || c > hi) break;
            cp = (cp << 6) | (c & 0x3F);
            ++i;
            ++got;
            // Only the first continuation byte has a narrowed range.
            lo = 0x80, hi = 0xBF;
        }
        // A broken sequence is replaced once; the byte that broke it starts anew.
        appendUtf16(out, got == lead.continuations ? cp : kReplacement);
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // Three bytes per unit is the upper bound; a surrogate pair needs four for its two units.
    out.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        if (isHighSurrogate(u) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            // The increment skips the low half, which is used up here. D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = U+1F600.
            const char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (utf16[++i] - 0xDC00);
            appendUtf8(out, cp);
        } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
            // A surrogate without its partner has no UTF-8 form, so it is replaced, and the unit
            // after it is still read on its own.
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace tarvex
