/*
 * Fixes the saved format: the key and kind each setter writes, the default each getter gives on an
 * empty store, and how odd values are treated on the way in and out. Tests compare Helper's
 * answers with the raw store, because a getter may correct a value that the store keeps unchanged.
 * Key names and defaults here are what existing saves depend on, so a failing row means old data
 * would be read differently.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <variant>

#include "engine/log.h"
#include "engine/store.h"
#include "services/helper.h"
#include "tests/services/service_fixture.h"

namespace tarvex {
namespace {

using Value = eng::Store::Value;
using SavedStateTest = test::ServiceTest;

// What every getter answers on a store that was never written.
TEST_F(SavedStateTest, FreshStoreReadsTheDefaults) {
    EXPECT_EQ(Helper::getCurrentCoin(), 0);
    EXPECT_FALSE(Helper::getGotMovieReward());
    EXPECT_EQ(Helper::getSavedHighScore(0), 0);
    EXPECT_EQ(Helper::getSavedHighScore(1), 0);
    EXPECT_EQ(Helper::getSavedHighScoreHash(0), 0);
    EXPECT_EQ(Helper::getSavedHighScoreHash(1), 0);
    for (int item = 0; item < 8; ++item) EXPECT_EQ(Helper::getRank(item), 0) << item;
    EXPECT_FALSE(Helper::isPlayed("brickpopgame1"));
    EXPECT_EQ(Helper::getCurrentVersion(), "-");
    EXPECT_EQ(Helper::getCurrentReview(), 0);
    EXPECT_EQ(Helper::getGameOverCount(), 0);
    EXPECT_FALSE(Helper::checkMuteMe());
    EXPECT_FALSE(Helper::checkMuteSe());
    EXPECT_FALSE(Helper::hasPassedGDPRNotice());
    EXPECT_FALSE(Helper::isConsented());
    // hasConsent is true on the very store where isConsented is false, so one cannot stand in for
    // the other.
    EXPECT_TRUE(Helper::hasConsent());
    EXPECT_FALSE(Helper::isCCPAUser());
    EXPECT_FALSE(Helper::getNoMoreLogin());
    EXPECT_FALSE(Helper::isNotificationPermissionRequested());
    // The defaults differ: a missing identifier reads as "-", a missing name as an empty text.
    EXPECT_EQ(Helper::getNewAppId(), "-");
    EXPECT_EQ(Helper::getNewAppName(), "");
    EXPECT_FALSE(Helper::shouldCheckNewAppAtWeb());
    EXPECT_FALSE(Helper::shouldCheckNewAppAtStore());
    EXPECT_TRUE(Helper::canShowInterstitialAdByTime());
    // Kept last so that it covers all the reads above.
    EXPECT_TRUE(eng::Store::get().entries().empty()) << "reading must not write";
}

// The kind of the stored value counts as well as its content: a flag must be saved as true, not as
// the number 1.
struct WriteCase {
    const char* key;
    std::function<void()> write;
    Value stored;
};

// Each setter writes its own key with the right kind; the names are the
// saved format and must never drift.
TEST_F(SavedStateTest, SettersWriteTheirKeys) {
    // The keys must stay distinct, or the count at the end no longer matches. The slot number
    // becomes part of the key, as in "movie_time_12", and the last row relies on the fixture's
    // clock standing at 1700000000.
    const WriteCase cases[] = {
        {"coin", [] { Helper::saveCurrentCoin(42); }, 42},
        {"movie_coin", [] { Helper::saveMovieCoin(51); }, 51},
        {"got_movie_reward", [] { Helper::saveGotMovieReward(true); }, true},
        {"movie_time_1", [] { Helper::saveMovieTime(1, 1234567L); }, 1234567},
        {"movie_time_12", [] { Helper::saveMovieTime(12, 7L); }, 7},
        {"highscore", [] { Helper::saveHighScore(300, 0); }, 300},
        {"highscore_hash", [] { Helper::saveHighScoreHash(99, 0); }, 99},
        {"highcoin", [] { Helper::saveHighScore(40, 1); }, 40},
        {"highcoin_hash", [] { Helper::saveHighScoreHash(77, 1); }, 77},
        {"play_skyhopgame1", [] { Helper::setPlayed("skyhopgame1"); }, true},
        {"version", [] { Helper::saveCurrentVersion("1.2.0"); }, std::string("1.2.0")},
        {"review", [] { Helper::saveCurrentReview(-1); }, -1},
        {"game_over_cnt", [] { Helper::saveGameOverCount(3); }, 3},
        {"mute_me", [] { Helper::setMuteMe(true); }, true},
        {"mute_se", [] { Helper::setMuteSe(true); }, true},
        {"current_bgm", [] { Helper::saveCurrentBGM(2); }, 2},
        {"current_sid", [] { Helper::saveCurrentSoundId(-1); }, -1},
        {"pass_gdpr_notice", [] { Helper::setPassedGDPRNotice(); }, true},
        {"consent_time", [] { Helper::saveConsentTime(1600000000L); }, 1600000000},
        {"no_more_login", [] { Helper::setNoMoreLogin(true); }, true},
        {"noti_requested", [] { Helper::requestedNotificationPermission(); }, true},
        {"new_app_id", [] { Helper::saveNewAppId("com.velmorak.catcafe"); },
         std::string("com.velmorak.catcafe")},
        {"new_app_name", [] { Helper::saveNewAppName("Cat Cafe"); }, std::string("Cat Cafe")},
        {"new_app_web", [] { Helper::setCheckNewAppAtWeb(true); }, true},
        {"new_app_store", [] { Helper::setCheckNewAppAtStore(true); }, true},
        {"last_inter_shown", [] { Helper::interstitialAdShown(); }, 1700000000},
    };
    for (const WriteCase& c : cases) {
        c.write();
        // find answers an optional, so a key that was never written fails here and is not hidden
        // by a default.
        EXPECT_EQ(eng::Store::get().find(c.key), std::optional<Value>(c.stored)) << c.key;
    }
    // One entry per row: a setter that also wrote some key outside this list would raise the
    // count.
    EXPECT_EQ(eng::Store::get().entries().size(), std::size(cases));
}

// The answer is the new value, not the previous one: setMuteMe(false) after true gives false.
TEST_F(SavedStateTest, MuteSettersAnswerTheValueWritten) {
    EXPECT_TRUE(Helper::setMuteMe(true));
    EXPECT_TRUE(Helper::checkMuteMe());
    EXPECT_FALSE(Helper::setMuteMe(false));
    EXPECT_FALSE(Helper::checkMuteMe());
    EXPECT_TRUE(Helper::setMuteSe(true));
    EXPECT_TRUE(Helper::checkMuteSe());
}

TEST_F(SavedStateTest, TimesAreNarrowedTo32Bits) {
    // Only the low 32 bits survive, so 2^32 + 5 is stored as 5.
    Helper::saveMovieTime(1, static_cast<long>((1LL << 32) + 5));
    EXPECT_EQ(eng::Store::get().find("movie_time_1"), std::optional<Value>(5));
}

TEST_F(SavedStateTest, NullTextsAreSavedAsEmpty) {
    // An empty text is still a written value: the identifier now reads as "" and no longer as the
    // "-" of a fresh store.
    Helper::saveNewAppId(nullptr);
    Helper::saveNewAppName(nullptr);
    EXPECT_EQ(Helper::getNewAppId(), "");
    EXPECT_EQ(Helper::getNewAppName(), "");
}

// A damaged number is reported when it is first seen, not on every read: a
// screen reads the purse each frame. Another damaged value is news again.
TEST_F(SavedStateTest, ADamagedNumberIsReportedOncePerDamage) {
    // Counts log lines that name the key with its quotes, so a line about "movie_coin" is not
    // counted.
    auto reports = [] {
        int n = 0;
        for (const std::string& line : eng::recentLogLines())
            n += line.find("\"coin\"") != std::string::npos;
        return n;
    };
    // The log outlives single tests, so lines left by earlier ones must go before counting.
    eng::clearLogLines();
    eng::Store& store = eng::Store::get();
    // Written straight to the store because saveCurrentCoin would cap the value and leave no
    // damage to report.
    store.setIntegerForKey("coin", INT_MAX);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Helper::getCurrentCoin(), 999999999);
    EXPECT_EQ(reports(), 1);
    store.setIntegerForKey("coin", -5);
    EXPECT_EQ(Helper::getCurrentCoin(), 0);
    EXPECT_EQ(reports(), 2);
    // A sound value makes the reader forget the last damage. The same -5 is then reported again,
    // taking the count from 2 to 3.
    store.setIntegerForKey("coin", 7);
    EXPECT_EQ(Helper::getCurrentCoin(), 7);
    store.setIntegerForKey("coin", -5);
    EXPECT_EQ(Helper::getCurrentCoin(), 0);
    EXPECT_EQ(reports(), 3) << "the same damage after a sound value is news again";
    EXPECT_EQ(store.getIntegerForKey("coin", 0), -5) << "reading repairs nothing";
}

TEST(FontTest, EveryLabelUsesTheSystemFont) {
    // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(Helper::getFontToUse(), "/system/fonts/DroidSans.ttf");
}

}  // namespace
}  // namespace tarvex
