#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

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
    bool operator==(const NewsState&) const = default;
};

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
    if (eng::Store::get().find("popup_new_app")) {
        popup = eng::Store::get().getIntegerForKey("popup_new_app", -1);
    }
    return {Helper::getNewAppId(), Helper::getNewAppName(), Helper::shouldCheckNewAppAtWeb(),
            Helper::shouldCheckNewAppAtStore(), popup};
}

TEST_P(RemoteConfigSequence, EndsInState) {
    for (const Value& v : GetParam().values) Helper::processRemoteConfig(v.kind, v.text);
    EXPECT_EQ(current(), GetParam().expected);
}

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
                 {{1, "a"}, {1, "b"}, {2, "B"}, {2, "B2"}},
                 {"b", "B2", true, true, 0}},
        Sequence{"empty_and_null_values_ignored",
                 {{1, ""}, {2, ""}, {1, nullptr}, {2, nullptr}},
                 {"-", "", false, false, std::nullopt}},
        Sequence{"other_kinds_ignored",
                 {{3, "com.velmorak.x"}, {0, "y"}, {-1, "z"}},
                 {"-", "", false, false, std::nullopt}},
        Sequence{"dash_is_no_identifier", {{1, "-"}}, {"-", "", false, false, std::nullopt}}),
    [](const auto& param) { return std::string(param.param.name); });

using RemoteConfigFlags = test::ServiceTest;

TEST_F(RemoteConfigFlags, FlagsFallIndependently) {
    Helper::processRemoteConfig(1, "a");
    Helper::processRemoteConfig(1, "b");
    eng::Store::get().setIntegerForKey("popup_new_app", 7);
    Helper::setCheckNewAppAtStore(false);  // "no_thank_you" on the title's notice
    EXPECT_TRUE(Helper::shouldCheckNewAppAtWeb());
    EXPECT_FALSE(Helper::shouldCheckNewAppAtStore());
    Helper::setCheckNewAppAtWeb(false);  // the maker's app page opened
    EXPECT_FALSE(Helper::shouldCheckNewAppAtWeb());
    // Repeating the current identifier raises nothing again.
    Helper::processRemoteConfig(1, "b");
    EXPECT_FALSE(Helper::shouldCheckNewAppAtWeb());
    EXPECT_FALSE(Helper::shouldCheckNewAppAtStore());
    EXPECT_EQ(eng::Store::get().getIntegerForKey("popup_new_app", -1), 7);
    // A newer app raises both once more and resets the pop-up counter.
    Helper::processRemoteConfig(1, "c");
    EXPECT_TRUE(Helper::shouldCheckNewAppAtWeb());
    EXPECT_TRUE(Helper::shouldCheckNewAppAtStore());
    EXPECT_EQ(eng::Store::get().getIntegerForKey("popup_new_app", -1), 0);
}

}  // namespace
}  // namespace tarvex
