// The nine host callbacks reach Helper, also from several host threads while
// the engine thread reads the same saved values.
#include "app/host_natives.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "harness/harness.h"
#include "services/helper.h"

namespace tarvex {
namespace {

// Calls the callbacks directly on the test's thread. Most values are read once before the
// callback, so the later check shows that the callback changed them and not that they started that
// way.
TEST(HostNatives, EachCallbackLandsInItsHelperFunction) {
    tvx::test::Harness h;
    EXPECT_TRUE(natives::hasConsent());
    EXPECT_FALSE(natives::isCCPAUser());

    // The first argument selects the value: 1 stores the app id, 2 the app name.
    natives::processRemoteConfig(1, "com.velmorak.next");
    natives::processRemoteConfig(2, "Next");
    EXPECT_EQ(Helper::getNewAppId(), "com.velmorak.next");
    EXPECT_EQ(Helper::getNewAppName(), "Next");

    EXPECT_FALSE(natives::getNoMoreLogin());
    natives::setNoMoreLogin(true);
    EXPECT_TRUE(Helper::getNoMoreLogin());
    EXPECT_TRUE(natives::getNoMoreLogin());

    EXPECT_FALSE(natives::isNotificationPermissionRequested());
    natives::requestedNotificationPermission();
    EXPECT_TRUE(natives::isNotificationPermissionRequested());

    // The shown ad closes the time gate, so the same question gets the opposite answer straight
    // afterwards.
    EXPECT_TRUE(Helper::canShowInterstitialAdByTime());
    natives::interstitialAdShown();
    EXPECT_FALSE(Helper::canShowInterstitialAdByTime());

    // The reward adds the saved movie coins to the purse: 10 + 300 = 310. The flag is cleared
    // first so that the true read below comes from this call.
    Helper::saveCurrentCoin(10);
    Helper::saveMovieCoin(300);
    Helper::saveGotMovieReward(false);
    natives::finishMovieAd();
    EXPECT_EQ(Helper::getCurrentCoin(), 310);
    EXPECT_TRUE(Helper::getGotMovieReward());
}

TEST(HostNatives, HostThreadsMayCallBackWhileTheEngineThreadReads) {
    tvx::test::Harness h;
    constexpr int kThreads = 4, kRounds = 300;
    std::atomic<bool> done{false};
    std::vector<std::thread> hostThreads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop variable changes while the threads run.
        hostThreads.emplace_back([t] {
            for (int i = 0; i < kRounds; ++i) {
                // Threads 0 and 2 write "Even", 1 and 3 write "Odd", so writers compete over one
                // value.
                natives::processRemoteConfig(2, t % 2 ? "Odd" : "Even");
                natives::setNoMoreLogin(true);
                natives::requestedNotificationPermission();
                natives::interstitialAdShown();
                natives::finishMovieAd();
                (void)natives::hasConsent();
                (void)natives::isCCPAUser();
                (void)natives::getNoMoreLogin();
            }
        });
    }
    // Joining happens on a thread of its own so that this one can keep reading until the last
    // writer has ended.
    std::thread joiner([&] {
        for (std::thread& t : hostThreads) t.join();
        done = true;
    });
    int reads = 0;
    while (!done) {
        const std::string name = Helper::getNewAppName();
        // Empty is allowed because a read may come before the first write; anything else would be
        // a mixed value.
        EXPECT_TRUE(name.empty() || name == "Odd" || name == "Even") << name;
        (void)Helper::canShowInterstitialAdByTime();
        (void)Helper::getGotMovieReward();
        ++reads;
    }
    // Needed before the checks below and before the thread object is destroyed, as destroying a
    // joinable std::thread terminates the program.
    joiner.join();
    EXPECT_GT(reads, 0);
    // Every writer sets these the same way, so the final state does not depend on which thread
    // came last.
    EXPECT_TRUE(Helper::getNoMoreLogin());
    EXPECT_TRUE(Helper::isNotificationPermissionRequested());
    EXPECT_FALSE(Helper::canShowInterstitialAdByTime());
}

}  // namespace
}  // namespace tarvex
