// UTF-8 <-> UTF-16, the conversion the JNI bridge relies on instead of JNI's
// modified UTF-8.
#include "app/utf16.h"

#include <gtest/gtest.h>

namespace tarvex {
namespace {

TEST(Utf16, WellFormedTextSurvivesBothWays) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    };
    // The emoji U+1F600 shows the pair arithmetic: less 0x10000 it is 0xF600, whose upper ten bits
    // 0x3D give D83D and lower ten bits 0x200 give DE00.
    const Case cases[] = {
        {"empty", "", u""},
        {"ASCII", "tarvex_play", u"tarvex_play"},
        {"two-byte", "\xC3\xA9", u"\u00E9"},
        {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", u"\u65E5\u672C\u8A9E"},
        {"outside the BMP", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"mixed", "a\xE3\x81\x82\xF0\x9F\x98\x80z", u"a\u3042\xD83D\xDE00z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(Utf16, MalformedUtf8BecomesOneReplacementPerBrokenPart) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    };
    // A cut-off but valid beginning counts as one broken part, so F0 9F 98 gives one replacement.
    // In E0 80 AF the 80 may not follow E0, so each of the three bytes gets its own.
    const Case cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"lead that never starts a sequence", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at the end", "ok\xF0\x9F\x98", u"ok\uFFFD"},
        {"truncated before ASCII", "\xE6\x97z", u"\uFFFDz"},
        {"modified UTF-8 of an emoji", "\xED\xA0\xBD\xED\xB8\x80",
         u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Checked in one direction only, as a replacement no longer tells which bytes it stood
        // for.
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(Utf16, LoneSurrogatesBecomeReplacements) {
    EXPECT_EQ(utf16ToUtf8(u"a\xD83Dz"), "a\xEF\xBF\xBDz");
    // Both halves are present but in the wrong order, so they do not form a pair.
    EXPECT_EQ(utf16ToUtf8(u"\xDE00\xD83D"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    // The view ends right after the high half, so the converter must not look for a partner beyond
    // its length.
    EXPECT_EQ(utf16ToUtf8(std::u16string_view(u"x\xD83D", 2)), "x\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tarvex
