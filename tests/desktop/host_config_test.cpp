/*
 * Feeds JSON texts to parseHostConfig and checks what it keeps of them or how it words the
 * refusal. Accepted input gives a set of missing methods and a map of answers by method name, both
 * empty when the JSON names none. Refused input gives an error text, of which a telling part is
 * compared.
 */
#include "desktop/host_config.h"

#include <gtest/gtest.h>

namespace tarvex::desktop {
namespace {

TEST(HostConfig, ReadsMissingMethodsAndAnswers) {
    const auto c = parseHostConfig(R"({
        "missing": ["showFooterAd", "getUserCountry"],
        "answers": {"canShowRewardAd": false, "getUserTimeZone": "America/Los_Angeles",
                    "getFooterAdHeight": 150, "getAnalyticsInstanceId": null,
                    "isAlreadyInstalled": {"com.example.app": true, "com.example.other": false}}
    })");
    ASSERT_TRUE(c) << c.error();
    // missing is a set, so the order in the JSON list doesn't matter.
    EXPECT_EQ(c->missing, (std::set<std::string>{"getUserCountry", "showFooterAd"}));
    EXPECT_EQ(c->answers.at("canShowRewardAd"), false);
    EXPECT_EQ(c->answers.at("getUserTimeZone"), "America/Los_Angeles");
    EXPECT_EQ(c->answers.at("getFooterAdHeight"), 150);
    // A null answer is kept as an entry: at() would throw if the key had been dropped.
    EXPECT_TRUE(c->answers.at("getAnalyticsInstanceId").is_null());
    EXPECT_EQ(c->answers.at("isAlreadyInstalled")["com.example.app"], true);
}

TEST(HostConfig, EmptyObjectIsAHostWithEverythingAndDefaults) {
    const auto c = parseHostConfig("{}");
    ASSERT_TRUE(c) << c.error();
    EXPECT_TRUE(c->missing.empty());
    EXPECT_TRUE(c->answers.empty());
}

TEST(HostConfig, RejectsWhatItCannotServe) {
    struct Case {
        const char* json;
        const char* expected;  // part of the error
    };
    // Offsets count bytes from 0: in the third text the U is byte 32 and 0xFF is byte 33. That
    // text is an ordinary literal because a raw one would keep \xff as four characters, and the S
    // ends the escape since it is no hex digit.
    const Case cases[] = {
        {"not json", "not valid JSON"},
        {"{\"answers\": {\n  \"getUserCountry\": US}}", "line 2, column"},
        {"{\"answers\": {\"getUserCountry\": \"U\xffS\"}}", "not UTF-8 (byte 0xFF at offset 33)"},
        {"{\"answers\": {\"getScaleFactor\": 1e999}}", "number overflow"},
        {"[]", "expected a JSON object"},
        {R"({"missing": "showFooterAd"})", "\"missing\" must be a list"},
        {R"({"missing": [3]})", "non-text"},
        {R"({"missing": ["showFooterAds"]})", "\"showFooterAds\" is not a host method"},
        {R"({"answers": []})", "\"answers\" must be an object"},
        {R"({"answers": {"canShowRewardAd": "yes"}})", "canShowRewardAd answers true or false"},
        {R"({"answers": {"getFooterAdHeight": "150"}})", "getFooterAdHeight answers a number"},
        {R"({"answers": {"getUserCountry": 1}})", "getUserCountry answers a text or null"},
        {R"({"answers": {"showFooterAd": true}})", "showFooterAd returns nothing"},
        {R"({"answers": {"isAlreadyInstalled": {"a": 1}}})", "the answer for \"a\" must be true"},
        {R"({"answers": {"isATTStatusDenied": true}})",
         "\"isATTStatusDenied\" is not a host method"},
        {R"({"mising": []})", "unknown key \"mising\""},
    };
    for (const Case& c : cases) {
        const auto r = parseHostConfig(c.json);
        ASSERT_FALSE(r) << c.json;
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << c.json << " -> " << r.error();
    }
}

}  // namespace
}  // namespace tarvex::desktop
