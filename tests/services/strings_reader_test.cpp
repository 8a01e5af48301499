/*
 * Pins down how a strings file is read and how the tables built from it answer. The parameterised
 * cases feed text straight to readStrings() and compare the whole map, while the StringTable tests
 * write files into the fixture's asset folder and look keys up. A table loads at the first lookup
 * that finds entries, so the order of writing files, setting the language and looking up decides
 * what a test sees.
 */
#include "services/strings_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/application.h"
#include "services/localized_string.h"
#include "tests/services/service_fixture.h"

namespace tarvex {
namespace {

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct LineCase {
    const char* name;
    std::string text;
    StringMap expected;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class StringsLineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(StringsLineRules, ReadsTheFileFormat) {
    EXPECT_EQ(readStrings(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Quirks, StringsLineRules,
    ::testing::Values(
        LineCase{"plain", "\"start\" = \"START\";\n", {{"start", "START"}}},
        LineCase{"escaped_line_feed", "\"two\" = \"one\\nword\";", {{"two", "one\nword"}}},
        LineCase{"only_backslash_n_is_an_escape", "\"k\" = \"a\\tb\\\\n\";", {{"k", "a\\tb\\\n"}}},
        LineCase{"web_address_line_skipped",
                 "\"site\" = \"https://example.org\";\n\"kept\" = \"yes\";",
                 {{"kept", "yes"}}},
        LineCase{"block_comment_markers_skip_only_their_lines",
                 "/* start\n\"inside\" = \"read\";\nend */\n",
                 {{"inside", "read"}}},
        LineCase{"unquoted_key_loses_its_last_letter", "hello= \"x\";", {{"hell", "x"}}},
        LineCase{"carriage_return_stays_with_quote_and_semicolon",
                 "\"a\" = \"A\";\r\n\"b\" = \"B\";\r\n",
                 {{"a", "A\";\r"}, {"b", "B\";\r"}}},
        LineCase{"first_occurrence_wins",
                 "\"dup\" = \"first\";\n\"dup\" = \"second\";",
                 {{"dup", "first"}}},
        LineCase{"value_may_hold_equals", "\"eq\" = \"a=b\";", {{"eq", "a=b"}}},
        LineCase{"line_starting_with_equals_is_its_own_key", "= \"v\";", {{"= \"v\";", "v"}}},
        LineCase{"no_equals_no_entry", "\"lonely\" \"value\";\n\n", {}},
        LineCase{"tabs_and_spaces_trimmed", "\t \"k\"\t= \t\"v\"; \t", {{"k", "v"}}},
        LineCase{"all_quotes_and_semicolons_trimmed", "\"\"k\"\" = \"\"v\"\";;", {{"k", "v"}}},
        LineCase{"last_line_without_line_feed",
                 "\"a\" = \"1\";\n\"b\" = \"2\";",
                 {{"a", "1"}, {"b", "2"}}},
        LineCase{"japanese_text", "\"hi\" = \"こんにちは\";", {{"hi", "こんにちは"}}}),
    [](const auto& param) { return std::string(param.param.name); });

class StringTableTest : public test::ServiceTest {
protected:
    // Other tests in the process expect English, so a test that switches the language must not
    // leave it switched.
    ~StringTableTest() override { eng::setCurrentLanguage(eng::Language::English); }
};

TEST_F(StringTableTest, MissingKeyAnswersTheSamePointer) {
    assets.write("Localized_en", "\"known\" = \"Known\";\n");
    StringTable table;
    const char* key = "unknown";
    // EXPECT_EQ on two char pointers compares addresses, EXPECT_STREQ compares the text.
    EXPECT_EQ(table.lookup(key), key);
    EXPECT_STREQ(table.lookup("known"), "Known");
}

TEST_F(StringTableTest, RetriesWhileEmptyThenLoadsOnce) {
    StringTable table;
    const char* key = "title";
    EXPECT_EQ(table.lookup(key), key);  // no file yet
    assets.write("Localized_en", "// only a comment\nno equals here\n");
    EXPECT_EQ(table.lookup(key), key);  // a file with no entry leaves it empty
    EXPECT_EQ(table.size(), 0u);
    assets.write("Localized_en", "\"title\" = \"Tarvex\";\n");
    const char* loaded = table.lookup(key);
    EXPECT_STREQ(loaded, "Tarvex");
    assets.write("Localized_en", "\"title\" = \"Changed\";\n");
    EXPECT_EQ(table.lookup("title"), loaded);  // filled once, never reloaded
}

TEST_F(StringTableTest, StopsAtTheFirstZeroByte) {
    constexpr char kText[] = "\"a\" = \"A\";\n\0\"b\" = \"B\";\n";
    // The explicit length of 23 bytes keeps the zero at index 11 and the entry behind it; building
    // from the bare pointer would cut the text there and the test would prove nothing.
    assets.write("Localized_en", std::string(kText, sizeof kText - 1));
    StringTable table;
    EXPECT_STREQ(table.lookup("a"), "A");
    const char* b = "b";
    EXPECT_EQ(table.lookup(b), b);
}

TEST_F(StringTableTest, JapaneseDeviceReadsTheJapaneseFile) {
    assets.write("Localized_en", "\"start\" = \"START\";\n");
    assets.write("Localized_ja", "\"start\" = \"スタート\";\n");
    eng::setCurrentLanguage(eng::Language::Japanese);
    StringTable japanese;
    EXPECT_STREQ(japanese.lookup("start"), "スタート");
    // A filled table keeps its texts, so the next language needs a new one; Other falls back to
    // the English file.
    eng::setCurrentLanguage(eng::Language::Other);
    StringTable other;
    EXPECT_STREQ(other.lookup("start"), "START");
}

TEST(LocalizedStringTest, AnswersFromTheProcessTable) {
    // The executable's environment loaded its fixture file at start.
    EXPECT_STREQ(LocalizedString("nohole_1", "ignored comment"), "Covers holes");
    const char* key = "never_defined";
    EXPECT_EQ(LocalizedString(key, ""), key);
    EXPECT_EQ(LocalizedString(nullptr, ""), nullptr);
}

TEST_F(StringTableTest, LocalizedStringFollowsALanguageChange) {
    // A second start of the game in the same process (the desktop gallery
    // renders each language in turn) reads the new language's file, and the
    // texts handed out before stay valid.
    const char* english = LocalizedString("nohole_1", "");
    ASSERT_STREQ(english, "Covers holes");
    // No English file is written to this folder, so the equal pointer below shows that the first
    // table was kept.
    assets.write("Localized_ja", "\"nohole_1\" = \"穴をふさぐ\";\n");
    eng::setCurrentLanguage(eng::Language::Japanese);
    EXPECT_STREQ(LocalizedString("nohole_1", ""), "穴をふさぐ");
    eng::setCurrentLanguage(eng::Language::English);
    EXPECT_EQ(LocalizedString("nohole_1", ""), english);
    EXPECT_STREQ(english, "Covers holes");
}

}  // namespace
}  // namespace tarvex
