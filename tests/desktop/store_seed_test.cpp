/*
 * Checks the path from JSON text to a store and back. parseStoreSeed yields either a map of keys
 * to booleans, 32-bit integers and texts, or an error message, and applyStoreSeed writes such a
 * map into a store. Two dumps lead the other way: storeToJson gives plain values, while
 * storeToSeedJson also keeps texts that are not UTF-8, as hex digits of their bytes.
 */
#include "desktop/store_seed.h"

#include <gtest/gtest.h>

#include "desktop/json_text.h"

namespace tarvex::desktop {
namespace {

TEST(StoreSeed, ReadsBooleansIntegersAndTexts) {
    const auto s = parseStoreSeed(
        R"({"pass_gdpr_notice": true, "coin": 2147483647, "low": -2147483648,
            "new_app_id": "com.example.next", "empty": ""})");
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->at("pass_gdpr_notice"), eng::Store::Value(true));
    EXPECT_EQ(s->at("coin"), eng::Store::Value(std::int32_t(2147483647)));
    // The literal 2147483648 does not fit in a 32-bit int, so the lowest value is reached by
    // subtracting one from -2147483647.
    EXPECT_EQ(s->at("low"), eng::Store::Value(std::int32_t(-2147483647 - 1)));
    EXPECT_EQ(s->at("new_app_id"), eng::Store::Value(std::string("com.example.next")));
    EXPECT_EQ(s->at("empty"), eng::Store::Value(std::string()));
}

TEST(StoreSeed, RejectsValuesTheStoreCannotHold) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each message is matched by a part of it. In the second case the bad byte follows the ten
    // bytes of {"name": " and so stands at offset 10. The hex cases fail on a digit that is none,
    // an odd count of digits and a second member. 18446744073709551615 is the largest unsigned
    // 64-bit number, which would turn into -1 if narrowed unchecked.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"{\"name\": \"\xc0\xaf\"}", "not UTF-8 (byte 0xC0 at offset 10)"},
        {R"({"name": {"hex": "5g"}})", "a text by its bytes: {\"hex\""},
        {R"({"name": {"hex": "536"}})", "a text by its bytes"},
        {R"({"name": {"hex": "53", "more": 1}})", "a text by its bytes"},
        {"[1]", "expected a JSON object"},
        {R"({"coin": 2147483648})", "\"coin\": does not fit in a 32-bit integer"},
        {R"({"coin": -2147483649})", "\"coin\": does not fit in a 32-bit integer"},
        {R"({"coin": 18446744073709551615})", "does not fit"},
        {R"({"ratio": 1.5})", "\"ratio\": the store keeps whole numbers only"},
        {R"({"nothing": null})", "expected true/false, an integer or a text"},
        {R"({"list": [1]})", "expected true/false"},
        {R"({"nested": {"a": 1}})", "expected true/false"},
    };
    for (const Case& c : cases) {
        const auto r = parseStoreSeed(c.json);
        ASSERT_FALSE(r) << c.json;
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << c.json << " -> " << r.error();
    }
}

TEST(StoreSeed, WritesIntoTheStoreAndDumpsBackToTheSameJson) {
    eng::Store store;
    ASSERT_TRUE(store.open(""));
    // Set before the seed and absent from it: seeding must add to the entries, not replace them
    // all.
    store.setIntegerForKey("kept", 5);
    const auto seed = parseStoreSeed(R"({"flag": true, "coin": 120, "name": "日本"})");
    ASSERT_TRUE(seed) << seed.error();
    applyStoreSeed(seed.value(), store);
    EXPECT_TRUE(store.getBoolForKey("flag", false));
    EXPECT_EQ(store.getIntegerForKey("coin", 0), 120);
    EXPECT_EQ(store.getStringForKey("name", ""), "日本");
    EXPECT_EQ(storeToJson(store.entries()),
              nlohmann::json::parse(R"({"flag": true, "coin": 120, "name": "日本", "kept": 5})"));
    // A dump seeds a later session unchanged.
    const auto again = storeSeedFromJson(storeToJson(store.entries()));
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again.value(), store.entries());
}

TEST(StoreSeed, ARecordingsSeedGivesBackTextsThatAreNotUtf8ByteForByte) {
    // The name breaks UTF-8 twice: 0xFF occurs in no UTF-8 text, and e3 81 starts a three-byte
    // character whose last byte is absent.
    const std::map<std::string, eng::Store::Value> launch = {
        {"new_app_name", std::string("Sky\xffHop\xe3\x81")},
        {"name", std::string("日本")},
        {"coin", std::int32_t(7)}};
    const nlohmann::json seed = storeToSeedJson(launch);
    EXPECT_EQ(seed["new_app_name"], nlohmann::json::parse(R"({"hex": "536b79ff486f70e381"})"));
    EXPECT_EQ(seed["name"], "日本") << "texts that are UTF-8 stay texts";
    // dump() throws on strings that are not UTF-8 by default, so the hex form is also what lets
    // this seed be written out.
    const auto again = parseStoreSeed(seed.dump());
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again.value(), launch);
    // Upper-case digits and an empty text read too.
    const auto hand = parseStoreSeed(R"({"a": {"hex": "FFfe"}, "b": {"hex": ""}})");
    ASSERT_TRUE(hand) << hand.error();
    EXPECT_EQ(hand->at("a"), eng::Store::Value(std::string("\xff\xfe")));
    EXPECT_EQ(hand->at("b"), eng::Store::Value(std::string()));
}

TEST(StoreSeed, AKeyThatIsNotUtf8NeverShowsOverTheKeyItShowsAs) {
    // "\xf0\x9f\x98" is cut off: it shows as U+FFFD, the first key itself.
    const std::map<std::string, eng::Store::Value> damaged = {
        {"\xef\xbf\xbd", std::string("kept")},
        {"\xf0\x9f\x98", std::string("damaged")},
        {"\xf0\x9f", std::int32_t(1)},
        {"a\xff", std::int32_t(2)}};
    const std::string text = jsonText(storeToJson(damaged));
    // Both cut-off keys would show as U+FFFD, which a real key already holds, so they are left
    // out. "a\xff" clashes with nothing and stays, its bad byte replaced.
    EXPECT_EQ(text, "{\"a\xef\xbf\xbd\":2,\"\xef\xbf\xbd\":\"kept\"}");
}

}  // namespace
}  // namespace tarvex::desktop
