/*
 * Follows a rewarded video from offer to payment. An offer stores the bonus and clears the reward
 * flag; a completion report pays the bonus only while that flag is clear, then sets it. Purse,
 * flag and bonus all live in the store, so each test checks what a report left there and what was
 * logged to the host.
 */
#include <gtest/gtest.h>

#include "engine/store.h"
#include "services/helper.h"
#include "tests/services/service_fixture.h"

namespace tarvex {
namespace {

class RewardedVideoTest : public test::ServiceTest {
protected:
    // The result screen's press of the video button.
    static void offer(int bonus) {
        // The amount goes in before the flag is cleared. The other way round, a report arriving in
        // between would pay the previous offer's bonus.
        Helper::saveMovieCoin(bonus);
        Helper::saveGotMovieReward(false);
    }
    static int stored(const char* key) { return eng::Store::get().getIntegerForKey(key, -99); }
};

TEST_F(RewardedVideoTest, CompletionPaysAndRecords) {
    setNow(1'700'000'123);
    Helper::saveCurrentCoin(1000);
    offer(51);
    Helper::movieSucceeded();
    EXPECT_EQ(Helper::getCurrentCoin(), 1051);
    EXPECT_TRUE(Helper::getGotMovieReward());
    EXPECT_EQ(stored("movie_count"), 1);
    EXPECT_EQ(stored("movie_time_1"), 1'700'000'123);
    EXPECT_EQ(stored("movie_coin"), 51);  // not cleared after payment
    const auto events = host.calls();
    // Stops the test here if nothing was logged, since back() on an empty list is undefined.
    ASSERT_EQ(host.count("logEventCustom"), 1u);
    EXPECT_EQ(events.back().args, std::vector<std::string>{"tarvex_rw"});
}

// The first report sets the flag, so the second neither pays nor logs. Only a new offer clears it:
// 50 + 60 = 110.
TEST_F(RewardedVideoTest, SecondReportForTheSameOfferPaysNothing) {
    offer(50);
    Helper::movieSucceeded();
    Helper::movieSucceeded();
    EXPECT_EQ(Helper::getCurrentCoin(), 50);
    EXPECT_EQ(host.count("logEventCustom"), 1u);
    // The next offer pays again.
    offer(60);
    Helper::movieSucceeded();
    EXPECT_EQ(Helper::getCurrentCoin(), 110);
    EXPECT_EQ(host.count("logEventCustom"), 2u);
}

TEST_F(RewardedVideoTest, PaymentIsCapped) {
    // The sum, 1999999989, still fits an int, so this covers the cap alone, without overflow.
    Helper::saveCurrentCoin(999999990);
    offer(999999999);
    Helper::movieSucceeded();
    EXPECT_EQ(Helper::getCurrentCoin(), 999999999);
}

TEST_F(RewardedVideoTest, PaymentPastTheIntRangeIsCappedNotWrapped) {
    // A purse near the cap plus a huge bonus overflows a 32-bit sum.
    const struct {
        int purse, bonus;
    } rows[] = {{999999999, 2147483647}, {1, 2147483647}, {999999999, 1200000000}};
    for (const auto& row : rows) {
        Helper::saveCurrentCoin(row.purse);
        offer(row.bonus);
        Helper::movieSucceeded();
        EXPECT_EQ(Helper::getCurrentCoin(), 999999999) << row.purse << " + " << row.bonus;
    }
}

TEST_F(RewardedVideoTest, SlotCounterSettlesAtOne) {
    // Whatever count was saved before, even 7, the next finish leaves 1.
    for (int old : {0, 1, 7}) {
        eng::Store::get().setIntegerForKey("movie_count", old);
        Helper::movieFinished();
        EXPECT_EQ(stored("movie_count"), 1) << old;
    }
}

TEST_F(RewardedVideoTest, AbandonedVideoPaysNothing) {
    offer(75);
    // No completion report arrives.
    EXPECT_FALSE(Helper::getGotMovieReward());
    EXPECT_EQ(Helper::getCurrentCoin(), 0);
}

}  // namespace
}  // namespace tarvex
