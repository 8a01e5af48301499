// Host callbacks arrive on host threads while the engine thread keeps reading
// the saved values; run this under the ThreadSanitizer build as well.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "services/helper.h"
#include "tests/services/service_fixture.h"

namespace tarvex {
namespace {

using HostCallbackThreads = test::ServiceTest;

constexpr int kHostThreads = 6;
constexpr int kOffers = 40;
constexpr int kBonus = 10;

// The result screen's press of the video button.
void offerVideo() {
    Helper::saveMovieCoin(kBonus);
    Helper::saveGotMovieReward(false);
}

TEST_F(HostCallbackThreads, CallbacksRaceTheEngineThreadSafely) {
    // Offered before the host threads start: a fresh store also reads
    // "got_movie_reward" as false, and a report then would pay "movie_coin".
    offerVideo();
    std::atomic<bool> stop{false};
    std::vector<std::thread> hostThreads;
    for (int t = 0; t < kHostThreads; ++t) {
        hostThreads.emplace_back([t, &stop] {
            int i = 0;
            while (!stop.load()) {
                // Every thread reports every completion: duplicates galore.
                Helper::movieSucceeded();
                Helper::interstitialAdShown();
                const std::string id = "com.velmorak.app" + std::to_string((t + i) % 3);
                Helper::processRemoteConfig(1, id.c_str());
                Helper::processRemoteConfig(2, ("App " + std::to_string(i % 5)).c_str());
                Helper::processRemoteConfig(3, "ignored");
                Helper::setNoMoreLogin(i % 2 == 0);
                (void)Helper::getNoMoreLogin();
                if (!Helper::isNotificationPermissionRequested()) {
                    Helper::requestedNotificationPermission();
                }
                (void)Helper::isCCPAUser();
                (void)Helper::hasConsent();
                ++i;
            }
        });
    }

    // The engine thread: the result screen offers videos one after another
    // and polls for the payment, while other screens read their values.
    int paidOffers = 0;
    for (int offer = 0; offer < kOffers; ++offer) {
        if (offer > 0) offerVideo();
        while (!Helper::getGotMovieReward()) {
            (void)Helper::getCurrentCoin();
            (void)Helper::getNewAppId();
            (void)Helper::getNewAppName();
            (void)Helper::shouldCheckNewAppAtStore();
            (void)Helper::canShowInterstitialAdByTime();
            std::this_thread::yield();
        }
        ++paidOffers;
    }
    stop.store(true);
    for (auto& thread : hostThreads) thread.join();

    // Each offer paid exactly once, however many reports raced for it.
    EXPECT_EQ(paidOffers, kOffers);
    EXPECT_EQ(Helper::getCurrentCoin(), kOffers * kBonus);
    EXPECT_EQ(host.count("logEventCustom"), static_cast<std::size_t>(kOffers));
    EXPECT_TRUE(Helper::isNotificationPermissionRequested());
    EXPECT_EQ(Helper::getNewAppId().rfind("com.velmorak.app", 0), 0u);
    EXPECT_TRUE(Helper::shouldCheckNewAppAtStore());  // identifiers kept changing
    EXPECT_FALSE(Helper::canShowInterstitialAdByTime());
}

}  // namespace
}  // namespace tarvex
