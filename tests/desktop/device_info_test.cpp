/*
 * Checks the parsing of locale names and time zone sources with fixed inputs, then runs the real
 * detection once. The parsers take plain strings, so the tables need no change to the environment
 * or system files; detection depends on the machine, so mostly non-emptiness is checked there.
 */
#include "desktop/device_info.h"

#include <gtest/gtest.h>

namespace tarvex::desktop {
namespace {

TEST(DeviceInfo, CountryComesFromTheLocalesTerritory) {
    // The territory ends at a dot or an at sign and is put in upper case, so de_de.utf8 gives DE.
    // It has to be exactly two letters: USA and 1X give an empty country.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "US"}, {"ja_JP", "JP"},     {"de_de.utf8", "DE"}, {"sr_RS@latin", "RS"},
        {"C.UTF-8", ""},       {"POSIX", ""},       {"en", ""},           {"", ""},
        {"en_USA.UTF-8", ""},  {"en_1X.UTF-8", ""},
    };
    for (const auto& [locale, country] : cases) {
        EXPECT_EQ(countryFromLocale(locale), country) << locale;
    }
}

TEST(DeviceInfo, LanguageIsJapaneseOnlyForJapaneseLocales) {
    EXPECT_EQ(languageFromLocale("ja_JP.UTF-8"), eng::Language::Japanese);
    EXPECT_EQ(languageFromLocale("en_US.UTF-8"), eng::Language::English);
    EXPECT_EQ(languageFromLocale("C"), eng::Language::English);
    EXPECT_EQ(languageFromLocale(""), eng::Language::English);
}

TEST(DeviceInfo, TimeZoneFromTzThenTheSystemFiles) {
    struct Case {
        const char* tz;
        const char* etcTimezone;
        const char* localtime;
        const char* expected;
    };
    // The sources are tried from left to right, with UTC when all are empty. A leading colon, a
    // trailing newline and the path up to zoneinfo/ are stripped, so ../usr/share/zoneinfo/Etc/UTC
    // gives Etc/UTC.
    const Case cases[] = {
        {"America/Los_Angeles", "Europe/Berlin", "", "America/Los_Angeles"},
        {":Europe/Paris", "", "", "Europe/Paris"},
        {"/usr/share/zoneinfo/Asia/Tokyo", "", "", "Asia/Tokyo"},
        {"EST5EDT", "", "", "EST5EDT"},
        {"", "Europe/Berlin\n", "/usr/share/zoneinfo/Asia/Tokyo", "Europe/Berlin"},
        {"", "", "/usr/share/zoneinfo/US/Pacific", "US/Pacific"},
        {"", "", "../usr/share/zoneinfo/Etc/UTC", "Etc/UTC"},
        {"", "", "", "UTC"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timeZoneFrom(c.tz, c.etcTimezone, c.localtime), c.expected) << c.tz;
    }
}

TEST(DeviceInfo, DetectsSomethingForEveryField) {
    // The country is not checked, since a locale such as C.UTF-8 has none.
    const DeviceInfo info = detectDeviceInfo();
    EXPECT_FALSE(info.osVersion.empty());
    EXPECT_FALSE(info.deviceName.empty());
    EXPECT_EQ(info.appVersion, TARVEX_TEST_VERSION);
    EXPECT_FALSE(info.timeZone.empty());
}

}  // namespace
}  // namespace tarvex::desktop
