// The strings files "Localized_en" and "Localized_ja": every key
// the game looks up is defined in both, and every line reads as the strings
// reader reads it.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "asset_sources.h"

namespace tarvex_assets {
namespace {

// The reader's line rules, to the letter.
std::map<std::string, std::string> parse_strings(std::string text) {
    // The text ends at the first zero byte. Without one, find() gives npos and substr() keeps
    // everything.
    text = text.substr(0, text.find('\0'));
    std::map<std::string, std::string> table;
    size_t start = 0;
    // With <=, a text ending in a line feed yields one last empty line, which is dropped for
    // having no '='. start then becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // The marker may stand anywhere, even inside a quoted value, and the whole line goes. No
        // state is carried between lines, so lines between an opening and a closing marker are
        // still read as entries.
        if (line.size() >= 2 &&
            (line.find("/*") != std::string::npos || line.find("//") != std::string::npos ||
             line.find("*/") != std::string::npos))
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The key stops one character before '=', which normally drops the space there. In plain=
        // "x" the '=' is at 5, so the key is the first 4 characters, "plai". An '=' at 0 is
        // handled apart because eq - 1 would wrap round.
        std::string key = eq == 0 ? line : line.substr(0, eq - 1);
        std::string value = line.substr(eq + 1);
        // Removes spaces and tabs only, so a carriage return at the end of a line survives. A
        // string of nothing but blanks becomes empty.
        auto trim = [](std::string& s) {
            size_t a = s.find_first_not_of(" \t");
            size_t b = s.find_last_not_of(" \t");
            s = a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
        };
        trim(key);
        // Trimming comes before the quotes are peeled, because the loops below look only at the
        // outermost character. At the end of the value semicolons go first, then quotes; any other
        // last character stops both.
        trim(value);
        while (!key.empty() && key.front() == '"') key.erase(0, 1);
        while (!key.empty() && key.back() == '"') key.pop_back();
        while (!value.empty() && value.front() == '"') value.erase(0, 1);
        while (!value.empty() && value.back() == ';') value.pop_back();
        while (!value.empty() && value.back() == '"') value.pop_back();
        std::string unescaped;  // each backslash + "n", left to right, becomes a line feed
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
                unescaped += '\n';
                // Steps over the 'n' just consumed. Other escapes are not translated: a backslash
                // followed by 't' stays as two characters.
                ++i;
            } else {
                unescaped += value[i];
            }
        }
        value = unescaped;
        // emplace() does nothing when the key exists, so the first of two equal keys wins.
        table.emplace(key, value);
        if (end == text.size()) break;
    }
    return table;
}

// Every key the game looks up.
const std::set<std::string>& screen_keys() {
    // A key added here must then be present with a non-empty value in both strings files, or
    // EveryKeyTheScreensNeedIsDefined fails.
    static const std::set<std::string> keys = {
        // return reminders
        "PlayAgain3Day",
        "PlayAgain2Week",
        "PlayAgain1Month",
        // boot screen
        "consent_to_privacy_policy",
        "read_and_consent_to_policy",
        "privacy_policy_store",
        "whats_new",
        "update_info_android",
        "Thank_you_for_playing",
        "write_review",
        "Give_Stars",
        "Later",
        "no_thank_you",
        "OK",
        // the run
        "Flick_to_move_upward",
        "Flick_to_move_downward",
        // power-up descriptions
        "coinlevel_1",
        "coinlevel_2",
        "coinlevel_3",
        "coinlevel_4",
        "muchcoin_1",
        "muchcoin_2",
        "muchcoin_3",
        "muchcoin_4",
        "nohole_1",
        "nohole_2",
        "nohole_3",
        "nohole_4",
        "wing_1",
        "wing_2",
        "wing_3",
        "wing_4",
        "invincible_1",
        "invincible_2",
        "invincible_3",
        "invincible_4",
        "startdash_1",
        "startdash_2",
        "startdash_3",
        "startdash_4",
        "permanentlife_1",
        "permanentlife_2",
        "permanentlife_3",
        "permanentlife_4",
        "templife_1",
        "no_more_powerup",
        // title
        "app_name",
        "BEST",
        "START",
        "OtherWork",
        "Recommend",
        "to_store",
        "NewAppRelease",
        "NewAppNoticeContent1",
        "NewAppNoticeContent2",
        "ToStore",
        // menu scene
        "MENU",
        "powerup",
        "OTHER",
        "Setting",
        "Back",
        "Friends",
        "Ranking",
        // menu pages
        "GameStart",
        "PowerUp",
        "RECOM",
        "tracking_help",
        "get",
        "BGM",
        "SE",
        "WriteReview",
        "PrivacyPolicy",
        "bug_report",
        "write_bug_here",
        "OtherGamesCoinPresent",
        "Install",
        "GetCoins",
        "Play",
        // pause, exit and return dialog
        "ResumeGame",
        "ExitApp",
        "resume",
        "To_Course_Select",
        "restart",
        // share screen
        "share_game",
        "CopyStoreURL",
        "ShareApp",
        "share_string_2",
        "hashtag",
        "Copied_in_a_clip_board",
        // result screen
        "NewRecord",
        "GetCoinsByMovie",
        "powerup_tips_subject",
        "powerup_tips_body",
        "move_tips_subject",
        "move_tips_body",
        "share_string_0",
        "share_string_1",
        // privacy settings window
        "privacy_set_head",
        "privacy_policy",
        "consent_form",
        "recommend_track",
        "to_tracking",
        "privacy_data_deletion",
        "deletion_inst",
        "deletion_confirm",
        "request_deletion",
        "deletion_subject",
    };
    return keys;
}

// Keys the game leaves in fixed English but that the files carry
// too, translated, for a version that looks them up.
const std::set<std::string>& fixed_english_keys() {
    static const std::set<std::string> keys = {
        "ccpa_heading",      "ccpa_explanation",  "ccpa_toggle",
        "ccpa_tools",        "ccpa_save",         "ccpa_confirm_warning",
        "ccpa_confirm_sure", "ccpa_confirm_back", "ccpa_confirm_ok"};
    return keys;
}

// The raw bytes are kept beside the parsed table because parsing loses what some tests look for,
// such as repeated keys and skipped lines.
struct StringsFile {
    std::string name;
    std::string bytes;
    std::map<std::string, std::string> table;
};

// Both files are read once, on the first call, and shared by the tests that follow. The order
// matters: tests take index 0 as English and index 1 as Japanese.
const std::vector<StringsFile>& files() {
    static const std::vector<StringsFile> f = [] {
        std::vector<StringsFile> out;
        for (const char* name : {"Localized_en", "Localized_ja"}) {
            std::string bytes = read_file(asset_dir() / name);
            out.push_back({name, bytes, parse_strings(bytes)});
        }
        return out;
    }();
    return f;
}

TEST(StringsFiles, ReaderFollowsTheLineRules) {
    // In these literals \\n reaches the parser as a backslash and an 'n', while \n really ends a
    // line.
    auto t = parse_strings(
        "\"a\" = \"one\\ntwo\";\n"
        "\"url\" = \"see https://example.org\";\n"
        "plain= \"x\";\n"
        "\"a\" = \"second\";\n"
        "\"cr\" = \"v\";\r\n"
        "no equals here\n");
    EXPECT_EQ(t.at("a"), "one\ntwo");
    EXPECT_EQ(t.count("url"), 0u);
    EXPECT_EQ(t.at("plai"), "x");
    // The line ends in a carriage return, so neither the semicolon nor the quote before it is the
    // last character and both remain in the value.
    EXPECT_EQ(t.at("cr"), "v\";\r");
    // Six lines leave three entries: the one with "//" is skipped, the second "a" is ignored and
    // the last has no '='.
    EXPECT_EQ(t.size(), 3u);
}

TEST(StringsFiles, EveryLineIsAnEntryInTheUsualForm) {
    // Demands exactly one space before '=', which the parser's habit of cutting one character
    // there relies on. The value may hold a semicolon but no quote.
    const std::regex entry(R"re(^"([A-Za-z0-9_]+)" = "([^"]*)";$)re");
    for (const auto& f : files()) {
        ASSERT_FALSE(f.bytes.empty()) << f.name << " is missing or empty";
        EXPECT_EQ(f.bytes.find('\r'), std::string::npos) << f.name << " has carriage returns";
        // A zero byte would end the table early and silently lose the keys after it.
        EXPECT_EQ(f.bytes.find('\0'), std::string::npos) << f.name << " has a zero byte";
        std::istringstream in(f.bytes);
        int entries = 0;
        std::set<std::string> seen;
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) continue;
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, entry)) << f.name << ": " << line;
            // a line the reader would skip silently loses its key
            EXPECT_EQ(line.find("//"), std::string::npos) << f.name << ": " << line;
            EXPECT_EQ(line.find("/*"), std::string::npos) << f.name << ": " << line;
            EXPECT_EQ(line.find("*/"), std::string::npos) << f.name << ": " << line;
            // insert() reports false for a key already seen. The parser would drop the repeat
            // without a word, so it has to be caught on the raw lines.
            EXPECT_TRUE(seen.insert(m[1]).second) << f.name << ": duplicate key " << m[1];
            ++entries;
        }
        // Ties the strict pattern to the lenient parser: if it skipped a line or merged two keys,
        // the table would be smaller than the count.
        EXPECT_EQ(static_cast<size_t>(entries), f.table.size()) << f.name;
    }
}

// Only the keys are compared, so a translation added to one file alone fails here even when no
// screen uses it yet.
TEST(StringsFiles, BothFilesDefineTheSameKeys) {
    std::set<std::string> en, ja;
    for (const auto& [k, v] : files()[0].table) en.insert(k);
    for (const auto& [k, v] : files()[1].table) ja.insert(k);
    EXPECT_EQ(en, ja);
}

TEST(StringsFiles, EveryKeyTheScreensNeedIsDefined) {
    for (const auto& f : files()) {
        for (const auto& key : screen_keys()) {
            auto it = f.table.find(key);
            // This has to be an ASSERT: the next line reads through the iterator, which must not
            // be end(). It also means the test stops at the first missing key.
            ASSERT_NE(it, f.table.end()) << f.name << " lacks \"" << key << "\"";
            EXPECT_FALSE(it->second.empty()) << f.name << ": \"" << key << "\" is empty";
        }
        // These need only be present; unlike the screen keys, their values are not tested for
        // being empty here.
        for (const auto& key : fixed_english_keys())
            EXPECT_EQ(f.table.count(key), 1u) << f.name << " lacks \"" << key << "\"";
    }
}

TEST(StringsFiles, EveryKeyTheCodeLooksUpIsDefined) {
    // LocalizedString("key", ...) with a literal key anywhere in the game.
    const std::regex call(R"re(LocalizedString\s*\(\s*"([^"]*)")re");
    // Only calls with a quoted key match the pattern. A key put together at run time is not found
    // this way and has to be listed in screen_keys() to be checked.
    std::set<std::string> keys = scan_sources(call);
    keys.erase("");  // the boot screen's call that only loads the table
    for (const auto& f : files())
        for (const auto& key : keys)
            EXPECT_EQ(f.table.count(key), 1u)
                << f.name << " lacks \"" << key << "\", which the code looks up";
    // Puts the number of keys found into the test report. With no keys the loops above would pass
    // without checking anything, and this figure shows it.
    RecordProperty("keys_in_code", static_cast<int>(keys.size()));
}

TEST(StringsFiles, EveryCatalogueAppHasItsName) {
    auto rows = read_catalogue();
    // The count must change together with the catalogue. As an ASSERT it also keeps a short or
    // empty catalogue from passing through the loops unnoticed.
    ASSERT_EQ(rows.size(), 25u);
    for (const auto& f : files())
        for (const auto& row : rows)
            EXPECT_EQ(f.table.count(row.name_key), 1u)
                << f.name << " lacks \"" << row.name_key << "\" (catalogue)";
}

TEST(StringsFiles, TheCaliforniaTextIsVerbatim) {
    // at() throws when a key is missing, which fails the test, so no separate check for presence
    // is needed.
    const auto& en = files()[0].table;
    EXPECT_EQ(en.at("ccpa_heading"),
              "(California Residents Only) Do Not Sell My Personal Information");
    const std::string& e = en.at("ccpa_explanation");
    // rfind() with position 0 can only match at the very start, so this tests that the text begins
    // with the sentence.
    EXPECT_EQ(e.rfind("This game is funded by advertising revenue displayed in the game.", 0), 0u);
    // The table holds values after unescaping, so the blank line is searched for as two real line
    // feeds, not as backslash and 'n' pairs.
    EXPECT_NE(e.find("turn on the toggle below. As a result, it will support the developer.\n\n"
                     "If you wish 'Do Not Sell My Personal Information', please turn off"),
              std::string::npos);
    EXPECT_NE(e.find("Also, don't forget to read the privacy policy for more detail."),
              std::string::npos);
}

TEST(StringsFiles, JapaneseIsJapanese) {
    // Proper nouns and a few short labels may stay in Latin letters.
    const std::set<std::string> latin_ok = {"app_name", "OK", "hashtag", "BGM"};
    const auto& ja = files()[1].table;
    for (const auto& [key, value] : ja) {
        // Walks the whole table, not just the screen keys, so a new Latin-only value has to be
        // translated or added to the exceptions.
        if (latin_ok.count(key)) continue;
        // One byte of 0x80 or more is enough, since in UTF-8 such bytes occur only in characters
        // outside ASCII; a mixed text passes and an empty one fails. The cast is needed because
        // char may be signed and then never reaches 0x80.
        bool non_ascii = std::any_of(value.begin(), value.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        EXPECT_TRUE(non_ascii) << "Localized_ja: \"" << key << "\" = \"" << value << "\"";
    }
}

// Searches all values of both tables, not the share texts alone. A line with "//" has no entry in
// the table, so what can still turn up here is "http" without the slashes.
TEST(StringsFiles, ShareTextsCarryNoAddress) {
    // the share link is added by the code; a value with "//" would be skipped
    for (const auto& f : files())
        for (const auto& [k, v] : f.table) EXPECT_EQ(v.find("http"), std::string::npos) << k;
}

}  // namespace
}  // namespace tarvex_assets
