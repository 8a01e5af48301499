/*
 * Checks the UTF-8 scanner, the JSON writer and reader, and the quoting of script texts, with
 * nlohmann's library as the reference for several results. Bytes that are not UTF-8 are treated in
 * three ways: jsonText replaces them, quoteScriptText keeps them as \x escapes that
 * unquoteScriptText turns back, and parseJsonText refuses them.
 */
#include "desktop/json_text.h"

#include <gtest/gtest.h>

namespace tarvex::desktop {
namespace {

TEST(JsonText, Utf8SequencesAreTheWellFormedOnesOnly) {
    struct Case {
        std::string bytes;
        std::size_t length;  // of the sequence at its start, 0 for none
    };
    const Case cases[] = {
        {"a", 1},
        {std::string(1, '\0'), 1},
        {"\x7f", 1},
        {"\x80", 0},      // a lone continuation byte
        {"\xc1\xbf", 0},  // overlong
        {"\xc2\x80", 2},
        {"\xdf\xbf", 2},
        {"\xc2", 0},          // cut off
        {"\xe0\x9f\xbf", 0},  // overlong
        {"\xe0\xa0\x80", 3},
        {"\xed\x9f\xbf", 3},      // U+D7FF
        {"\xed\xa0\x80", 0},      // a surrogate
        {"\xef\xbf\xbd", 3},      // U+FFFD
        {"\xe3\x81", 0},          // cut off
        {"\xf0\x8f\xbf\xbf", 0},  // overlong
        {"\xf0\x90\x80\x80", 4},
        {"\xf4\x8f\xbf\xbf", 4},  // U+10FFFF
        {"\xf4\x90\x80\x80", 0},  // past U+10FFFF
        {"\xf5\x80\x80\x80", 0},
        {"\xff", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8SequenceAt(c.bytes, 0), c.length) << testing::PrintToString(c.bytes);
        // nlohmann's reader agrees on what is UTF-8.
        const bool json =
            !nlohmann::json::parse("\"" + c.bytes + "\"", nullptr, false).is_discarded() ||
            c.bytes[0] == '\0';
        // The parser accepts the quoted bytes just when one sequence spans them all. NUL is exempt
        // above because JSON forbids raw control characters in strings, although it is valid
        // UTF-8.
        EXPECT_EQ(json, c.length == c.bytes.size()) << testing::PrintToString(c.bytes);
    }
    // Each of the two characters takes three bytes, so the stray byte is at offset 6.
    EXPECT_EQ(firstNonUtf8Byte("日本\xffx"), 6u);
    EXPECT_TRUE(isUtf8(""));
}

TEST(JsonText, WritersNeverFailAndShowStrayBytesAsReplacementCharacters) {
    // The cut-off sequence E3 81 becomes one replacement character, not one for each byte, and
    // keys are repaired like values.
    const nlohmann::ordered_json j = {{"k\xff", "a\xe3\x81"}, {"ok", "日本"}};
    EXPECT_EQ(jsonText(j), "{\"k\xEF\xBF\xBD\":\"a\xEF\xBF\xBD\",\"ok\":\"日本\"}");
    EXPECT_EQ(jsonText(nlohmann::json("\xff"), 2), "\"\xEF\xBF\xBD\"");
}

TEST(JsonText, QuotedTextsOfUtf8AreJsonStringsAndAnyBytesReadBack) {
    const std::string texts[] = {
        "", "Sky Hop", "a\"b\\c/d", "tab\tnew\nline\r\b\f", std::string("\0\x1f\x7f", 3), "日本 😀"};
    for (const std::string& text : texts) {
        EXPECT_EQ(quoteScriptText(text), nlohmann::json(text).dump()) << text;
        const auto back = unquoteScriptText(quoteScriptText(text));
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(back.value(), text);
    }
    // The backslash before x41 is real text: it must be doubled when quoted, or reading back would
    // turn \x41 into the letter A.
    const std::string bytes = "\xff\\x41\xc3\xa9\xe3\x81\"";
    EXPECT_EQ(quoteScriptText(bytes), R"("\xff\\x41é\xe3\x81\"")");
    const auto back = unquoteScriptText(quoteScriptText(bytes));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value(), bytes);
}

TEST(JsonText, ReadJsonSaysWhereItIsBad) {
    EXPECT_TRUE(parseJsonText(R"({"a": [1, "日本"]})"));
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"{\"a\": \"\xe3\x81\"}", "not UTF-8 (byte 0xE3 at offset 7)"},
        {"{\n  \"a\": tru\n}", "not valid JSON: parse error at line 3, column 0: syntax error"},
        {"", "not valid JSON"},
        {"[1] [2]", "not valid JSON"},
        {"[-1e400]", "number overflow"},
    };
    for (const Case& c : cases) {
        const auto r = parseJsonText(c.text);
        ASSERT_FALSE(r) << c.text;
        // Only a part of the message is compared, so the rest of the library's wording may vary.
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.text << " -> " << r.error();
    }
}

}  // namespace
}  // namespace tarvex::desktop
