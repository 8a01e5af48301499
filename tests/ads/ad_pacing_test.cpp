#include <gtest/gtest.h>

#include <cstdint>

#include "engine/store.h"
#include "services/helper.h"
#include "tests/services/service_fixture.h"

namespace tarvex {
namespace {

constexpr long long kNow = 1'700'000'000;

using AdPacingTest = test::ServiceTest;

TEST_F(AdPacingTest, NeverShownAllowsTheFirstRequest) {
    setNow(kNow);
    EXPECT_TRUE(Helper::canShowInterstitialAdByTime());
}

TEST_F(AdPacingTest, IntervalSinceTheLastReportedShowing) {
    const struct {
        long long secondsLater;
        bool allowed;
    } rows[] = {{0, false},  {1, false},     {119, false}, {120, true},
                {121, true}, {100000, true}, {-1, true}};  // clock set back before the showing
    for (const auto& row : rows) {
        setNow(kNow);
        Helper::interstitialAdShown();
        setNow(kNow + row.secondsLater);
        EXPECT_EQ(Helper::canShowInterstitialAdByTime(), row.allowed) << row.secondsLater;
    }
}

TEST_F(AdPacingTest, OnlyTheHostsReportMovesTheTime) {
    setNow(kNow);
    Helper::interstitialAdShown();
    EXPECT_EQ(eng::Store::get().getIntegerForKey("last_inter_shown", 0), kNow);
    setNow(kNow + 60);
    // Asking does not restart the interval.
    EXPECT_FALSE(Helper::canShowInterstitialAdByTime());
    setNow(kNow + 120);
    EXPECT_TRUE(Helper::canShowInterstitialAdByTime());
    EXPECT_TRUE(Helper::canShowInterstitialAdByTime());
}

TEST_F(AdPacingTest, TimesPastThe32BitRangeAreNarrowed) {
    const long long later = (1LL << 32) + 1000;
    setNow(later);
    Helper::interstitialAdShown();
    EXPECT_EQ(eng::Store::get().getIntegerForKey("last_inter_shown", 0), 1000);
    // The narrowed time lies far in the past of the real clock: the test
    // lets the next request through rather than blocking ads.
    EXPECT_TRUE(Helper::canShowInterstitialAdByTime());
}

}  // namespace
}  // namespace tarvex
