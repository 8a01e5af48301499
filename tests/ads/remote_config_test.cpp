#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/store.h"
#include "services/helper.h"
#include "tests/services/service_fixture.h"

namespace tarvex {
namespace {

struct Value {
    int kind;
    const char* text;  // may be null
};

struct NewsState {
    std::string id;
    std::string name;
    bool web;
    bool store;
    std::optional<int> popup;  // "popup_new_app" as stored; nullopt = never written
    // Compares every member, so a single EXPECT_EQ covers the whole state, including whether the
    // counter was ever written.
    bool operator==(const NewsState&) const = default;
};

// Has to stay in the namespace of NewsState, where the test library finds it by argument lookup
// when it prints a failed comparison.
std::ostream& operator<<(std::ostream& out, const NewsState& s) {
    return out << "{id " << s.id << ", name " << s.name << ", web " << s.web << ", store "
               << s.store << ", popup " << (s.popup ? std::to_string(*s.popup) : "unset") << "}";
}

struct Sequence {
    const char* name;
    std::vector<Value> values;
    NewsState expected;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const Sequence& c, std::ostream* os) {
    *os << c.name;
}

class RemoteConfigSequence : public test::ServiceTest,
                             public ::testing::WithParamInterface<Sequence> {};

NewsState current() {
    std::optional<int> popup;
    // The key's presence is asked first, because a read with a default cannot tell a missing value
    // from a stored one that equals the default.
    if (eng::Store::get().find("popup_new_app")) {
        popup = eng::Store::get().getIntegerForKey("popup_new_app", -1);
    }
    return {Helper::getNewAppId(), Helper::getNewAppName(), Helper::shouldCheckNewAppAtWeb(),
            Helper::shouldCheckNewAppAtStore(), popup};
}

TEST_P(RemoteConfigSequence, EndsInState) {
    // The values arrive in order against the same store and only the final state is compared, so a
    // row describes the sum of its steps.
    for (const Value& v : GetParam().values) Helper::processRemoteConfig(v.kind, v.text);
    EXPECT_EQ(current(), GetParam().expected);
}

// In the expected states the id "-" means that none is saved, and nullopt means that no news was
// ever raised, unlike the 0 that news writes. In "different_id_raises_both_flags" catcafe is
// merely kept as the first identifier; spacemine then differs from it, which gives both flags and
// the 0. The case names become part of the test names, so they must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sequences, RemoteConfigSequence,
    ::testing::Values(
        Sequence{"first_id_is_silent",
                 {{1, "com.velmorak.catcafe"}},
                 {"com.velmorak.catcafe", "", false, false, std::nullopt}},
        Sequence{"same_id_again_changes_nothing",
                 {{1, "com.velmorak.catcafe"}, {1, "com.velmorak.catcafe"}},
                 {"com.velmorak.catcafe", "", false, false, std::nullopt}},
        Sequence{"different_id_raises_both_flags",
                 {{1, "com.velmorak.catcafe"}, {1, "com.velmorak.spacemine"}},
                 {"com.velmorak.spacemine", "", true, true, 0}},
        Sequence{"name_alone_raises_nothing",
                 {{2, "Cat Cafe"}},
                 {"-", "Cat Cafe", false, false, std::nullopt}},
        Sequence{"name_change_after_news_only_renames",
                 {{1, "com.velmorak.a"}, {1, "com.velmorak.b"}, {2, "B"}, {2, "B2"}},
                 {"com.velmorak.b", "B2", true, true, 0}},
        Sequence{"empty_and_null_values_ignored",
                 {{1, ""}, {2, ""}, {1, nullptr}, {2, nullptr}},
                 {"-", "", false, false, std::nullopt}},
        Sequence{"other_kinds_ignored",
                 {{3, "com.velmorak.x"}, {0, "y"}, {-1, "z"}},
                 {"-", "", false, false, std::nullopt}},
        Sequence{"dash_is_no_identifier", {{1, "-"}}, {"-", "", false, false, std::nullopt}},
        Sequence{"an_address_is_no_identifier",
                 {{1, "com.velmorak.catcafe"}, {1, "mailto:x@evil.example?body=hi"}},
                 {"com.velmorak.catcafe", "", false, false, std::nullopt}}),
    [](const auto& param) { return std::string(param.param.name); });

using RemoteConfigFlags = test::ServiceTest;

TEST_F(RemoteConfigFlags, FlagsFallIndependently) {
    Helper::processRemoteConfig(1, "com.velmorak.a");
    Helper::processRemoteConfig(1, "com.velmorak.b");
    // With 7 stored, the later checks can tell a counter that was left alone from one that was
    // reset to 0.
    eng::Store::get().setIntegerForKey("popup_new_app", 7);
    Helper::setCheckNewAppAtStore(false);  // "no_thank_you" on the title's notice
    EXPECT_TRUE(Helper::shouldCheckNewAppAtWeb());
    EXPECT_FALSE(Helper::shouldCheckNewAppAtStore());
    Helper::setCheckNewAppAtWeb(false);  // the maker's app page opened
    EXPECT_FALSE(Helper::shouldCheckNewAppAtWeb());
    // Repeating the current identifier raises nothing again.
    Helper::processRemoteConfig(1, "com.velmorak.b");
    EXPECT_FALSE(Helper::shouldCheckNewAppAtWeb());
    EXPECT_FALSE(Helper::shouldCheckNewAppAtStore());
    EXPECT_EQ(eng::Store::get().getIntegerForKey("popup_new_app", -1), 7);
    // A newer app raises both once more and resets the pop-up counter.
    Helper::processRemoteConfig(1, "com.velmorak.c");
    EXPECT_TRUE(Helper::shouldCheckNewAppAtWeb());
    EXPECT_TRUE(Helper::shouldCheckNewAppAtStore());
    EXPECT_EQ(eng::Store::get().getIntegerForKey("popup_new_app", -1), 0);
}

// The identifier reaches the store opener as it is: only an application
// identifier gets in. Anything else changes nothing, is saved nowhere and
// costs one log line.
using RemoteAppId = test::ServiceTest;

// Counts what the log holds at the moment, so a check for exactly one refusal per call has to
// clear the log first.
int refusals() {
    int n = 0;
    for (const std::string& line : eng::recentLogLines())
        n += line.find("refused") != std::string::npos;
    return n;
}

TEST_F(RemoteAppId, OnlyApplicationIdentifiersAreKept) {
    // 4 + 251 = 255 bytes is the longest identifier accepted. The list of refused texts in the
    // next test ends with 256 bytes, so the two tests fix the limit from both sides.
    const std::string longest = "com." + std::string(251, 'x');  // 255 bytes
    for (const std::string& id : {std::string("a.b"), std::string("com.Velmorak_2.x9"), longest}) {
        Helper::processRemoteConfig(1, id.c_str());
        EXPECT_EQ(Helper::getNewAppId(), id);
    }
    EXPECT_EQ(refusals(), 0);
}

TEST_F(RemoteAppId, AnythingElseIsRefusedAndSavedNowhere) {
    // Besides addresses, these are near misses: no dot at all, an empty part at the end, start or
    // middle, a space, a line feed, a slash, a letter outside ASCII, and one byte too many.
    const std::string refused[] = {
        "https://evil.example/login",
        "mailto:someone@evil.example?cc=boss@evil.example&subject=Hi&body=Send",
        "javascript:alert(1)",
        "com",
        "com.",
        ".com.velmorak",
        "com..velmorak",
        "com.velmorak.cat cafe",
        "com.velmorak.catcafe\n",
        "com.velmorak/../etc",
        "com.velmorak.caf\xC3\xA9",
        "com." + std::string(252, 'x'),  // 256 bytes
    };
    // A fresh installation: nothing reaches the store.
    for (const std::string& id : refused) {
        // Cleared for each text, so that the single refusal counted below belongs to this one.
        eng::clearLogLines();
        Helper::processRemoteConfig(1, id.c_str());
        EXPECT_FALSE(eng::Store::get().find("new_app_id")) << id;
        EXPECT_EQ(refusals(), 1) << id;
    }
    // After a real identifier: it stays, and no news is raised.
    Helper::processRemoteConfig(1, "com.velmorak.catcafe");
    for (const std::string& id : refused) {
        Helper::processRemoteConfig(1, id.c_str());
        EXPECT_EQ(Helper::getNewAppId(), "com.velmorak.catcafe") << id;
    }
    // The real identifier was the first one and raised nothing, so a flag or counter found here
    // could only come from a refused text.
    EXPECT_FALSE(Helper::shouldCheckNewAppAtWeb());
    EXPECT_FALSE(Helper::shouldCheckNewAppAtStore());
    EXPECT_FALSE(eng::Store::get().find("popup_new_app"));
}

// A store written before identifiers were checked may hold an address: it
// reads as no identifier, reported once.
TEST_F(RemoteAppId, ASavedAddressReadsAsNone) {
    eng::clearLogLines();
    // Written straight to the store, past the check that processRemoteConfig() makes.
    eng::Store::get().setStringForKey("new_app_id", "mailto:x@evil.example?body=hi");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Helper::getNewAppId(), "-");
    int reports = 0;
    for (const std::string& line : eng::recentLogLines())
        reports += line.find("new_app_id") != std::string::npos;
    EXPECT_EQ(reports, 1);
    // A real identifier then arrives as the first one ever: no news.
    Helper::processRemoteConfig(1, "com.velmorak.catcafe");
    EXPECT_EQ(Helper::getNewAppId(), "com.velmorak.catcafe");
    // Had the saved address counted as an earlier identifier, the real one would have been a
    // change and this flag would be up.
    EXPECT_FALSE(Helper::shouldCheckNewAppAtStore());
}

TEST_F(RemoteAppId, NamesLoseControlCharactersAndAreBounded) {
    const std::string kana = "\xE3\x81\xAD";  // one character, three bytes
    std::string kanaForty;
    for (int i = 0; i < 40; ++i) kanaForty += kana;
    const struct {
        std::string sent;
        std::string kept;
    } rows[] = {
        {"Cat\tCafe\r\n", "CatCafe"},
        {"\x1B[2JCat\x7F Cafe", "[2JCat Cafe"},
        {"Cat\xC2\x85"
         "Cafe\xC2\xA0!",
         "CatCafe\xC2\xA0!"},  // NEL goes, no-break space stays
        {std::string(100, 'x'), std::string(40, 'x')},
        {kanaForty + kana + kana, kanaForty},
        {"\x01\x02\x03", "CatCafe"},  // nothing left: the name stays
        // Stray bytes that a dropped control joins into a control of their
        // own (U+0086) go too.
        {"Cat\xC2\x0F\x86"
         "Cafe!",
         "CatCafe!"},
    };
    Helper::processRemoteConfig(2, "CatCafe");
    for (const auto& row : rows) {
        Helper::processRemoteConfig(2, row.sent.c_str());
        EXPECT_EQ(Helper::getNewAppName(), row.kept) << row.sent;
        EXPECT_EQ(eng::Store::get().getStringForKey("new_app_name", ""), row.kept) << row.sent;
        if (row.kept != "CatCafe") Helper::processRemoteConfig(2, "CatCafe");
    }
}

}  // namespace
}  // namespace tarvex
