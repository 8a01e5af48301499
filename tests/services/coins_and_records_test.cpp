/*
 * Pins down the purse, the two saved records with their check values, the check formula and the
 * bonuses for trying other games. Most tests write through a Helper setter, then read back through
 * the getter or straight from the store, since the stored and the reported value may differ. A
 * positive record needs two writes of the same kind, the value and its check value, before it
 * reads back. Totals assume the fixture starts each test on an empty store.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "engine/application.h"
#include "engine/store.h"
#include "services/helper.h"
#include "tests/services/service_fixture.h"

namespace tarvex {
namespace {

using CoinsTest = test::ServiceTest;

// The cap is applied on writing: the raw store already holds 999999999 after a write of
// 1000000000. The default of -1 tells a missing key from a stored 0.
TEST_F(CoinsTest, PurseIsCapped) {
    const struct {
        int written;
        int stored;
    } rows[] = {
        {0, 0}, {999999999, 999999999}, {1000000000, 999999999}, {INT_MAX, 999999999}, {7, 7}};
    for (const auto& row : rows) {
        Helper::saveCurrentCoin(row.written);
        EXPECT_EQ(eng::Store::get().getIntegerForKey("coin", -1), row.stored) << row.written;
    }
    // A purse 9 short of the cap plus a run of 20.
    Helper::saveCurrentCoin(999999990);
    // The sum is 1000000010, which still fits an int, so the setter sees the true total and cuts
    // it to the cap.
    Helper::saveCurrentCoin(Helper::getCurrentCoin() + 20);
    EXPECT_EQ(Helper::getCurrentCoin(), 999999999);
}

TEST_F(CoinsTest, RecordsRoundTripThroughTheirCheckValues) {
    for (int kind : {0, 1}) {
        // INT_MAX must come back whole for both kinds: records, even the coin record, are not held
        // to the purse's cap.
        for (int value : {1, 16, 999, 123456, 999999999, INT_MAX}) {
            Helper::saveHighScore(value, kind);
            Helper::saveHighScoreHash(Helper::calcHash(value, kind), kind);
            EXPECT_EQ(Helper::getSavedHighScore(kind), value) << "kind " << kind;
        }
    }
}

TEST_F(CoinsTest, TamperedRecordReadsAsZeroAndIsLeftAlone) {
    Helper::saveHighScore(500, 0);
    Helper::saveHighScoreHash(Helper::calcHash(500, 0), 0);
    // Writing past Helper leaves the check value of 500 beside a value of 5000, so the pair no
    // longer fits.
    eng::Store::get().setIntegerForKey("highscore", 5000);  // edited by hand
    EXPECT_EQ(Helper::getSavedHighScore(0), 0);
    EXPECT_EQ(eng::Store::get().getIntegerForKey("highscore", 0), 5000);

    Helper::saveHighScore(40, 1);
    Helper::saveHighScoreHash(Helper::calcHash(40, 1) + 1, 1);
    EXPECT_EQ(Helper::getSavedHighScore(1), 0);
    // The other kind's check value does not fit either.
    Helper::saveHighScoreHash(Helper::calcHash(40, 0), 1);
    EXPECT_EQ(Helper::getSavedHighScore(1), 0);
}

// The same formula under other constants: what another build would have
// stored. It must not be taken for a valid record.
std::int32_t foreignHash(int value, int kind) {
    // Unsigned arithmetic wraps for large values where int would overflow. For value 250 and kind
    // 1 the sum is 750 + 5 + 11 + 83 + 5 = 854.
    std::uint32_t sum = static_cast<std::uint32_t>(value) * 3u;
    sum += static_cast<std::uint32_t>(value % 7);
    sum += static_cast<std::uint32_t>(kind) * 11u;
    sum += static_cast<std::uint32_t>(value / (2 + kind));
    sum += 5u;
    return static_cast<std::int32_t>(sum);
}

TEST_F(CoinsTest, RecordUnderOtherConstantsReadsAsZero) {
    for (int kind : {0, 1}) {
        for (int value : {1, 250, 99999}) {
            // If both formulas agreed on a row, the record would be valid and the zero expected
            // below would be wrong, so this is settled first.
            ASSERT_NE(foreignHash(value, kind), Helper::calcHash(value, kind));
            Helper::saveHighScore(value, kind);
            Helper::saveHighScoreHash(foreignHash(value, kind), kind);
            EXPECT_EQ(Helper::getSavedHighScore(kind), 0) << value;
        }
    }
}

TEST_F(CoinsTest, RecordOfZeroOrLessSkipsTheCheck) {
    // No score is saved yet, so the missing value reads as 0 whatever the check value says.
    Helper::saveHighScoreHash(12345, 0);
    EXPECT_EQ(Helper::getSavedHighScore(0), 0);
    Helper::saveHighScore(-5, 0);
    EXPECT_EQ(Helper::getSavedHighScore(0), -5);
}

TEST_F(CoinsTest, AnyKindButZeroIsTheCoinRecord) {
    // Kind 3 writes "highcoin", and kinds 1 and -1 read the same pair back. That works only while
    // calcHash treats these kinds alike.
    Helper::saveHighScore(77, 3);
    Helper::saveHighScoreHash(Helper::calcHash(77, 3), 3);
    EXPECT_EQ(eng::Store::get().getIntegerForKey("highcoin", 0), 77);
    EXPECT_EQ(Helper::getSavedHighScore(1), 77);
    EXPECT_EQ(Helper::getSavedHighScore(-1), 77);
}

TEST(CheckValue, IsDefinedForEveryInput) {
    // Wrapping arithmetic and a divisor that stays positive: no input may
    // trap (the sanitizer build fails on signed overflow). Every kind but 0
    // names the coin record, so it must check like kind 1.
    for (int value : {INT_MIN, -1, 0, 1, INT_MAX}) {
        for (int kind : {-1, -3, 2, INT_MIN, INT_MAX}) {
            EXPECT_EQ(Helper::calcHash(value, kind), Helper::calcHash(value, 1))
                << value << ", kind " << kind;
        }
        EXPECT_NE(Helper::calcHash(value, 0), Helper::calcHash(value, 1)) << value;
    }
    EXPECT_NE(Helper::calcHash(100, 0), Helper::calcHash(101, 0));
    EXPECT_NE(Helper::calcHash(100, 0), Helper::calcHash(100, 1));
}

TEST(RewardBonus, PlayBonusIsOneHundred) {
    EXPECT_EQ(Helper::getPlayBonusCoin(), 100);
}

class OtherGamesTest : public test::ServiceTest {
protected:
    // Set in the constructor, so the platform is in place before the test body asks for the
    // catalogue.
    OtherGamesTest() { eng::setTargetPlatform(eng::Platform::Android); }
};

TEST_F(OtherGamesTest, PlayedFlagsCountDownTheBonuses) {
    const auto catalogue = Helper::getIconInfos();
    ASSERT_EQ(catalogue.size(), 23u);
    EXPECT_EQ(Helper::howManyCanGetBounus(), 23);
    Helper::setPlayed(catalogue[0][3]);
    Helper::setPlayed(catalogue[22][3]);
    EXPECT_TRUE(Helper::isPlayed(catalogue[0][3]));
    EXPECT_EQ(eng::Store::get().getBoolForKey("play_" + catalogue[0][3], false), true);
    EXPECT_EQ(Helper::howManyCanGetBounus(), 21);
    // An unknown name leaves the count at 21: it follows the catalogue's entries, not the number
    // of setPlayed calls.
    Helper::setPlayed("not_in_the_catalogue");
    EXPECT_EQ(Helper::howManyCanGetBounus(), 21);
}

TEST_F(OtherGamesTest, BonusIsPaidOncePerApp) {
    // The menu's steps for an installed app, twice.
    const std::string app = Helper::getIconInfos()[4][3];
    // The second pass finds the flag set and skips the payment, so the purse ends at 100 and not
    // 200.
    for (int pick = 0; pick < 2; ++pick) {
        if (!Helper::isPlayed(app)) {
            Helper::saveCurrentCoin(Helper::getCurrentCoin() + Helper::getPlayBonusCoin());
            Helper::setPlayed(app);
        }
    }
    EXPECT_EQ(Helper::getCurrentCoin(), 100);
}

}  // namespace
}  // namespace tarvex
