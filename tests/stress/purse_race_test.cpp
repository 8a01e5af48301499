// A host thread pays rewarded-video offers and pushes remote values while
// the engine thread credits runs, offers videos and spends the purse in the
// shop, round after round, on a store file as on a phone. A payment that
// lands between a purchase's read of the purse and its write, or inside a
// run's credit, would be lost; one paid twice would be doubled. Run this
// under the ThreadSanitizer build as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <stop_token>
#include <string>
#include <thread>

#include "app/host_natives.h"
#include "app/host_transport.h"
#include "engine/all.h"
#include "harness/harness.h"
#include "screens/menu_layer.h"
#include "screens/result_layer.h"
#include "screens/scroll_layer.h"
#include "services/helper.h"
#include "services/saved_state.h"
#include "tests/stress/stress_hosts.h"

namespace tarvex::stress {
namespace {

using std::chrono::microseconds;
using std::chrono::steady_clock;

constexpr int kRounds = 40;
constexpr int kBuysPerRound = 3;
constexpr int kTempLife = 7;  // always for sale, at one price
constexpr int kSeedCoins = 100'000;
constexpr int kFadeFrames = 20;  // past a 0.3 s scene fade
// The host pays an offer up to this long after it is made, so that its
// payment meets the engine thread's purchases and credits at every point.
constexpr int kMaxPayDelayUs = 6'000;
constexpr auto kPatience = std::chrono::seconds(20);
constexpr char kRewardEvent[] = "tarvex_rw";

eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
}

class PurseRaceTest : public testing::Test {
protected:
    PurseRaceTest() {
        host->define("logEventCustom", "(Ljava/lang/String;)V", [this](auto args) {
            const char* const* name = args.empty() ? nullptr : std::get_if<const char*>(&args[0]);
            if (name && *name && std::strcmp(*name, kRewardEvent) == 0) ++paidEvents;
            return HostValue();
        });
        setHostTransport(host.get());
    }
    ~PurseRaceTest() override { setHostTransport(nullptr); }

    static tvx::test::HarnessOptions onFile() {
        tvx::test::HarnessOptions options;
        options.fileStore = true;
        return options;
    }

    // A run's result: the screen credits the run as it opens.
    void finishRun(int metres, int coins) {
        h.run(ResultLayer::sceneWithInt(metres, coins));
        expected += coins;
    }

    // The video button of the result screen: the offer the host will pay.
    int offerVideo() {
        auto* result = dynamic_cast<ResultLayer*>(h.find("ResultLayer"));
        if (!result || !result->movieItem) return 0;
        h.tap(centreOf(result->movieItem));
        // The press takes the button off the screen, the offer made.
        const bool pressed = result->movieItem->getPositionX() >= result->visibleSize.width;
        return pressed ? result->bonusCoins : 0;
    }

    // A temporary life from the shop; the purse pays its price once it is sold.
    void buyTempLife() {
        h.run(MenuLayer::sceneWithInt(ScrollLayer::kShopPage, 0, 0));
        auto* menu = dynamic_cast<MenuLayer*>(h.find("MenuLayer"));
        if (!menu || !menu->page) return;
        const int rank = Helper::getRank(kTempLife);
        // What a tap on the temporary life's button chooses.
        menu->page->setSelectedIndex(kTempLife);
        // Through the fade to the shop again, which would otherwise replace
        // the next screen.
        h.step(kFadeFrames);
        if (Helper::getRank(kTempLife) == rank + 1)
            expected -= Helper::getItemPrice(kTempLife, rank);
    }

    std::unique_ptr<InProcessHost> host = makeHost(HostKind::AllYes);
    std::atomic<int> paidEvents{0};
    tvx::test::Harness h{onFile()};
    long long expected = kSeedCoins;
};

TEST_F(PurseRaceTest, NoCoinIsLostOrDoubledAndEveryOfferPaysOnce) {
    Helper::saveCurrentCoin(kSeedCoins);
    Helper::saveGotMovieReward(true);  // nothing is offered yet
    Helper::setRank(0, 1);             // no tips over the result screen
    Helper::saveGameOverCount(-1);

    // Stopped and joined however the test ends.
    std::jthread hostThread([](std::stop_token stop) {
        std::mt19937 rng(7);
        int push = 0;
        while (!stop.stop_requested()) {
            if (!Helper::getGotMovieReward()) {
                std::this_thread::sleep_for(microseconds(rng() % kMaxPayDelayUs));
                natives::finishMovieAd();
                // A repeated report of the same completion.
                if (rng() % 4 == 0) natives::finishMovieAd();
            }
            const std::string id = "com.velmorak.app" + std::to_string(push % 3);
            natives::processRemoteConfig(1, id.c_str());
            natives::processRemoteConfig(2, ("App " + std::to_string(push % 5)).c_str());
            ++push;
            std::this_thread::yield();
        }
    });

    std::mt19937 rng(11);
    finishRun(100, 10);
    int offers = 0;
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int bonus = offerVideo();
        ASSERT_GT(bonus, 0) << "the video button made no offer";
        ++offers;
        expected += bonus;
        for (int buy = 0; buy < kBuysPerRound; ++buy) buyTempLife();
        finishRun(int(rng() % 3000), int(rng() % 400));
        const auto deadline = steady_clock::now() + kPatience;
        while (!Helper::getGotMovieReward() && steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_TRUE(Helper::getGotMovieReward()) << "the host never paid the offer";
        EXPECT_EQ(Helper::getCurrentCoin(), expected) << "coins lost or doubled";
    }
    hostThread.request_stop();
    hostThread.join();
    EXPECT_EQ(paidEvents.load(), offers) << "an offer paid other than once";
    EXPECT_EQ(Helper::getCurrentCoin(), expected);
}

}  // namespace
}  // namespace tarvex::stress
