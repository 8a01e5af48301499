/*
 * Checks how Helper turns the host's country and time zone answers into two saved privacy flags,
 * and how it keeps consent state. A region case first seeds the store, then scripts the host, then
 * calls Helper::setPrivacyAreaUser and reads the flags back; the store has to be seeded before the
 * call, since earlier flags affect the outcome. The consent tests go through Helper's setters and
 * getters and look into the store where the saved key itself matters. The host and the store come
 * from the shared service fixture.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/store.h"
#include "services/helper.h"
#include "tests/services/service_fixture.h"

namespace tarvex {
namespace {

struct RegionCase {
    const char* name;
    bool wasUsa, wasCalifornia;
    // An empty string and nullopt are different answers here: the first is a text of length zero,
    // the second no text at all.
    std::optional<std::string> country, zone;  // nullopt: the host answers null
    bool usa, california;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const RegionCase& c, std::ostream* os) {
    *os << c.name;
}

class RegionClassification : public test::ServiceTest,
                             public ::testing::WithParamInterface<RegionCase> {};

TEST_P(RegionClassification, SetsTheFlags) {
    const RegionCase& c = GetParam();
    // A false start value is not written, so such a case begins with the key absent, as on a new
    // install, and not with a stored false.
    if (c.wasUsa) eng::Store::get().setBoolForKey("is_usa_user", true);
    if (c.wasCalifornia) eng::Store::get().setBoolForKey("is_ccpa_user", true);
    host.setText("getUserCountry", c.country);
    host.setText("getUserTimeZone", c.zone);
    Helper::setPrivacyAreaUser();
    EXPECT_EQ(eng::Store::get().getBoolForKey("is_usa_user", false), c.usa);
    EXPECT_EQ(eng::Store::get().getBoolForKey("is_ccpa_user", false), c.california);
    EXPECT_EQ(Helper::isCCPAUser(), c.california);
}

// The rows pin three rules. The country must be exactly "US", so "us", "US " and "USA" fail.
// California also needs America/Los_Angeles or US/Pacific; America/Vancouver and PST8PDT do not
// count. Flags are raised but not taken back: the Californian whose host now answers JP and
// Asia/Tokyo keeps both.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionClassification,
    ::testing::Values(
        RegionCase{"us_east", false, false, "US", "America/New_York", true, false},
        RegionCase{"us_los_angeles", false, false, "US", "America/Los_Angeles", true, true},
        RegionCase{"us_pacific", false, false, "US", "US/Pacific", true, true},
        RegionCase{"lower_case_country", false, false, "us", "US/Pacific", false, false},
        RegionCase{"padded_country", false, false, "US ", "US/Pacific", false, false},
        RegionCase{"usa_is_not_us", false, false, "USA", "US/Pacific", false, false},
        RegionCase{"empty_country", false, false, "", "America/Los_Angeles", false, false},
        RegionCase{"null_answers", false, false, std::nullopt, std::nullopt, false, false},
        RegionCase{"null_zone", false, false, "US", std::nullopt, true, false},
        RegionCase{"other_pacific_zones", false, false, "US", "America/Vancouver", true, false},
        RegionCase{"pst8pdt", false, false, "US", "PST8PDT", true, false},
        RegionCase{"canada_in_la_time", false, false, "CA", "America/Los_Angeles", false, false},
        RegionCase{"californian_moves_to_japan", true, true, "JP", "Asia/Tokyo", true, true},
        RegionCase{"american_abroad_stays_american", true, false, "JP", "US/Pacific", true, false},
        RegionCase{"californian_without_host", true, true, std::nullopt, std::nullopt, true, true}),
    [](const auto& param) { return std::string(param.param.name); });

using RegionHost = test::ServiceTest;

TEST_F(RegionHost, AsksTheHostForCountryAndZone) {
    host.setText("getUserCountry", "US");
    host.setText("getUserTimeZone", "US/Pacific");
    Helper::setPrivacyAreaUser();
    // One classification asks the host once for each answer; a second query would make these
    // counts 2.
    EXPECT_EQ(host.count("getUserCountry"), 1u);
    EXPECT_EQ(host.count("getUserTimeZone"), 1u);
}

using ConsentState = test::ServiceTest;

TEST_F(ConsentState, FreshInstall) {
    // Consent reads as true when nothing is saved, unlike the other three states, so a test of
    // refusal has to store false explicitly.
    EXPECT_TRUE(Helper::hasConsent());
    EXPECT_FALSE(Helper::isCCPAUser());
    EXPECT_FALSE(Helper::hasPassedGDPRNotice());
    EXPECT_FALSE(Helper::isConsented());
}

TEST_F(ConsentState, SavedConsentIsRead) {
    eng::Store::get().setBoolForKey("has_consent", false);
    EXPECT_FALSE(Helper::hasConsent());
    Helper::setPassedGDPRNotice();
    EXPECT_TRUE(Helper::hasPassedGDPRNotice());
}

TEST_F(ConsentState, OlderAcceptanceTime) {
    // The saved time counts as consent only when it is above zero after narrowing to 32 bits. With
    // a 64-bit long, 2^32 + 7 becomes 7 and passes, while 0x80000000 becomes -2147483648 and
    // fails.
    const struct {
        long seconds;
        bool consented;
    } rows[] = {{1'500'000'000L, true},
                {1L, true},
                {0L, false},
                {-5L, false},
                {static_cast<long>((1LL << 32) + 7), true},
                {static_cast<long>(0x80000000LL), false}};  // narrows to a negative time
    for (const auto& row : rows) {
        Helper::saveConsentTime(row.seconds);
        EXPECT_EQ(Helper::isConsented(), row.consented) << row.seconds;
    }
}

TEST_F(ConsentState, CarryOverHappensOnce) {
    // The boot screen's steps, on two launches.
    Helper::saveConsentTime(1'500'000'000L);
    // The first pass finds the old time, records the notice and writes 0; the second pass finds 0,
    // which is no consent, and skips the block.
    for (int launch = 0; launch < 2; ++launch) {
        if (Helper::isConsented()) {
            Helper::setPassedGDPRNotice();
            Helper::saveConsentTime(0);
        }
    }
    EXPECT_TRUE(Helper::hasPassedGDPRNotice());
    // The default of -1 tells a stored 0 from a key that was removed or never written.
    EXPECT_EQ(eng::Store::get().getIntegerForKey("consent_time", -1), 0);
}

TEST_F(ConsentState, HostFlags) {
    EXPECT_FALSE(Helper::isNotificationPermissionRequested());
    Helper::requestedNotificationPermission();
    EXPECT_TRUE(Helper::isNotificationPermissionRequested());
    EXPECT_FALSE(Helper::getNoMoreLogin());
    Helper::setNoMoreLogin(true);
    EXPECT_TRUE(Helper::getNoMoreLogin());
    Helper::setNoMoreLogin(false);
    EXPECT_FALSE(Helper::getNoMoreLogin());
}

}  // namespace
}  // namespace tarvex
