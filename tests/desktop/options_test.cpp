/*
 * Checks how command-line arguments become an options value or an error message. One long command
 * line sets a wide range of flags and reads each field back, an empty one shows the defaults, and
 * a table of bad inputs ties each to the reason the user is given. parseOptions returns either the
 * options or the error, so the tests look at which one they have before reading it.
 */
#include "desktop/options.h"

#include <gtest/gtest.h>

namespace tarvex::desktop {
namespace {

TEST(Options, ReadsTheHeadlessFlagsInBothForms) {
    // Values are given both as the next argument and after an equals sign, mixed in one command
    // line, so neither form may upset the reading of the flags that follow.
    const auto o = parseOptions({"--headless",
                                 "--frames",
                                 "300",
                                 "--seed=7",
                                 "--clock",
                                 "1700000000",
                                 "--lang",
                                 "ja",
                                 "--frame=1080x2340",
                                 "--data-dir",
                                 "d",
                                 "--host",
                                 "h.json",
                                 "--store-seed",
                                 "s.json",
                                 "--script",
                                 "x.script",
                                 "--dump-dir",
                                 "out",
                                 "--record",
                                 "r.script",
                                 "--assets",
                                 "a",
                                 "--missing",
                                 "showFooterAd",
                                 "--answer",
                                 "canShowRewardAd=false",
                                 "--answer=getUserCountry=\"US\"",
                                 "--country",
                                 "JP",
                                 "--timezone",
                                 "Asia/Tokyo",
                                 "--mute"});
    ASSERT_TRUE(o) << o.error();
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->mute);
    EXPECT_EQ(o->frames, 300);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->clock, 1700000000);
    EXPECT_EQ(o->language, eng::Language::Japanese);
    EXPECT_EQ(o->frameWidth, 1080);
    EXPECT_EQ(o->frameHeight, 2340);
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_EQ(o->hostFile, "h.json");
    EXPECT_EQ(o->storeSeedFile, "s.json");
    EXPECT_EQ(o->scriptFile, "x.script");
    EXPECT_EQ(o->dumpDir, "out");
    EXPECT_EQ(o->recordFile, "r.script");
    EXPECT_EQ(o->assetDir, "a");
    EXPECT_EQ(o->missing, std::vector<std::string>{"showFooterAd"});
    // Answers keep the order they were given in and their values are parsed as JSON, so false
    // becomes a boolean and the quoted "US" a string without its quotes. In
    // --answer=getUserCountry="US" the first equals sign ends the flag and the second ends the
    // method name.
    ASSERT_EQ(o->answers.size(), 2u);
    EXPECT_EQ(o->answers[0].second, false);
    EXPECT_EQ(o->answers[1].first, "getUserCountry");
    EXPECT_EQ(o->answers[1].second, "US");
    EXPECT_EQ(o->country, "JP");
    EXPECT_EQ(o->timeZone, "Asia/Tokyo");
}

TEST(Options, DefaultsToThePhoneFrameAndNoHeadless) {
    const auto o = parseOptions({});
    ASSERT_TRUE(o) << o.error();
    EXPECT_FALSE(o->headless);
    EXPECT_EQ(o->frameWidth, 1080);
    EXPECT_EQ(o->frameHeight, 1920);
    // Frames and language stay unset instead of taking a default, so a caller can tell that the
    // flag was not given.
    EXPECT_FALSE(o->frames);
    EXPECT_FALSE(o->language);
}

TEST(Options, RejectsBadValuesWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    // Several rows sit right at a limit: 1099511627777 is one above the largest clock value
    // accepted, and a frame height of 0 is refused. The bad byte in the country answer is at
    // offset 2 because the opening quote is 0 and U is 1. An answer can also be valid JSON and
    // still fail, as true does for a method that answers a number.
    const Case cases[] = {
        {{"--fast"}, "unknown option --fast"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames needs a positive number"},
        {{"--frames", "ten"}, "--frames needs a positive number"},
        {{"--seed", "-1"}, "--seed needs an unsigned number"},
        {{"--clock", "-5"}, "--clock needs seconds"},
        {{"--clock", "1099511627777"}, "--clock needs seconds since the epoch, 0..1099511627776"},
        {{"--lang", "fr"}, "--lang is en or ja"},
        {{"--frame", "1080"}, "--frame needs WIDTHxHEIGHT"},
        {{"--frame", "1080x0"}, "--frame needs WIDTHxHEIGHT"},
        {{"--frame", "99999x1920"}, "--frame needs WIDTHxHEIGHT"},
        {{"--missing", "showFooterAds"}, "\"showFooterAds\" is not a host method"},
        {{"--answer", "canShowRewardAd"}, "--answer needs NAME=JSON"},
        {{"--answer", "getUserCountry=US"}, "the value is not JSON"},
        {{"--answer", "getUserCountry=\"U\xffS\""},
         "the value is not UTF-8 (byte 0xFF at offset 2)"},
        {{"--answer", "getFooterAdHeight=true"}, "getFooterAdHeight answers a number"},
        {{"--headless=yes"}, "unknown option --headless=yes"},
        {{"--gallery", "g", "--script", "s"}, "--gallery runs its own entries"},
    };
    for (const Case& c : cases) {
        const auto r = parseOptions(c.args);
        // Must stop the test here, since there is no error to read from a successful parse.
        ASSERT_FALSE(r) << c.args[0];
        // Only a part of the message is compared, so text around the expected reason can change
        // without breaking the row.
        EXPECT_NE(r.error().find(c.expected), std::string::npos)
            << c.args[0] << " -> " << r.error();
    }
}

}  // namespace
}  // namespace tarvex::desktop
