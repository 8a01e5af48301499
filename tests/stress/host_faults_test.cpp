// A host that lets the game down: no methods at all, null texts everywhere,
// its callbacks arriving from eight threads while the engine runs (run this
// under the ThreadSanitizer build too), and rewarded-video completions that
// come twice, late, or for no offer at all.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/host_natives.h"
#include "engine/all.h"
#include "harness/harness.h"
#include "screens/menu_layer.h"
#include "screens/result_layer.h"
#include "services/helper.h"
#include "tests/stress/game_tour.h"
#include "tests/stress/stress_hosts.h"

namespace tarvex::stress {
namespace {

// Installs a host for the life of a test; the engine (declared after it)
// goes first.
class HostFor {
public:
    explicit HostFor(HostKind kind) : host_(makeHost(kind)) { setHostTransport(host_.get()); }
    ~HostFor() { setHostTransport(nullptr); }

private:
    std::unique_ptr<InProcessHost> host_;
};

void expectEveryScreen(const TourResult& tour) {
    EXPECT_TRUE(tour.launched);
    EXPECT_EQ(tour.missed(), std::vector<std::string>{}) << "stops never reached";
}

}  // namespace

// Test names read the host kind, not its bytes.
void PrintTo(HostKind kind, std::ostream* os) {
    *os << hostKindName(kind);
}

namespace {

class BadHostTest : public testing::TestWithParam<HostKind> {};

TEST_P(BadHostTest, TheGameRunsEveryScreen) {
    HostFor host(GetParam());
    tvx::test::Harness h;
    TourOptions options;
    options.seed = 7;
    expectEveryScreen(tourTheGame(options));
}

INSTANTIATE_TEST_SUITE_P(Hosts, BadHostTest,
                         testing::Values(HostKind::Missing, HostKind::Empty, HostKind::NullTexts,
                                         HostKind::AllYes),
                         [](const auto& p) { return std::string(hostKindName(p.param)); });

constexpr int kHostThreads = 8;
constexpr auto kPaymentPatience = std::chrono::seconds(10);

// Every callback the host has, with the arguments a host may send, again and
// again until told to stop.
void hammer(int thread, const std::atomic<bool>& stop) {
    static const char* const kTexts[] = {
        "com.velmorak.a", "com.velmorak.b", "",
        nullptr,          "Sky Hop",        "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0"};
    std::mt19937 rng(static_cast<unsigned>(thread));
    while (!stop.load(std::memory_order_relaxed)) {
        switch (rng() % 9) {
            case 0:
                natives::processRemoteConfig(int(rng() % 4), kTexts[rng() % std::size(kTexts)]);
                break;
            case 1:
                natives::finishMovieAd();
                break;
            case 2:
                natives::interstitialAdShown();
                break;
            case 3:
                natives::setNoMoreLogin(rng() % 2 == 0);
                break;
            case 4:
                (void)natives::getNoMoreLogin();
                break;
            case 5:
                (void)natives::isNotificationPermissionRequested();
                break;
            case 6:
                natives::requestedNotificationPermission();
                break;
            case 7:
                (void)natives::isCCPAUser();
                break;
            default:
                (void)natives::hasConsent();
                break;
        }
        std::this_thread::yield();
    }
}

TEST(HostThreadsTest, CallbacksFromEightThreadsWhileTheEngineRuns) {
    HostFor host(HostKind::AllYes);
    tvx::test::Harness h;
    std::atomic<bool> stop{false};
    std::vector<std::jthread> threads;
    // Declared after the threads, so it stops them before they are joined,
    // whichever way the test ends.
    struct StopAtEnd {
        std::atomic<bool>& stop;
        ~StopAtEnd() { stop.store(true); }
    } stopAtEnd{stop};
    for (int t = 0; t < kHostThreads; ++t) threads.emplace_back(hammer, t, std::cref(stop));

    TourOptions options;
    options.seed = 11;
    options.bootFrames = 120;
    options.framesPerScreen = 60;
    expectEveryScreen(tourTheGame(options));

    // Still under fire, a result screen's offers: each pays exactly once,
    // however many completions race for it.
    h.run(MenuLayer::sceneWithInt(0, 0, 0));
    for (int offer = 0; offer < 20; ++offer) {
        const int before = Helper::getCurrentCoin();
        const int bonus = 50 + offer;
        Helper::saveMovieCoin(bonus);
        Helper::saveGotMovieReward(false);
        // The host threads may be slow to get a core: wait by the clock.
        const auto deadline = std::chrono::steady_clock::now() + kPaymentPatience;
        while (!Helper::getGotMovieReward() && std::chrono::steady_clock::now() < deadline)
            h.step();
        ASSERT_TRUE(Helper::getGotMovieReward()) << "offer " << offer << " was never paid";
        h.step(5);  // more completions arrive meanwhile
        EXPECT_EQ(Helper::getCurrentCoin(), before + bonus) << "offer " << offer;
    }
}

// A result screen's rewarded video: 3 x the run's coins, at least 50.
struct VideoCase {
    const char* name;
    int runCoins;
    bool pressed;     // the player pressed the video button
    bool leftFirst;   // and went on to the menu before the host answered
    int completions;  // how many completion callbacks the host sends
    int expectedBonus;
};

void PrintTo(const VideoCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr int kEarlierBonus = 500;

class RewardedVideoFaultTest : public testing::TestWithParam<VideoCase> {};

TEST_P(RewardedVideoFaultTest, PaysOnceWhileAnOfferIsPending) {
    const VideoCase& c = GetParam();
    HostFor host(HostKind::AllYes);  // the host can show a video
    tvx::test::Harness h;
    // An earlier offer paid; its bonus stays stored, so a payment without an
    // offer would show.
    Helper::saveMovieCoin(kEarlierBonus);
    Helper::saveGotMovieReward(true);
    h.run(ResultLayer::sceneWithInt(300, c.runCoins));
    auto* result = dynamic_cast<ResultLayer*>(h.find("ResultLayer"));
    ASSERT_NE(result, nullptr);
    const int credited = Helper::getCurrentCoin();
    if (c.pressed) {
        ASSERT_NE(result->movieItem, nullptr) << "no video offered";
        result->movie_button_pushed(result->movieItem);
    }
    if (c.leftFirst) h.run(MenuLayer::sceneWithInt(0, 0, 0));
    for (int i = 0; i < c.completions; ++i) {
        natives::finishMovieAd();
        h.step(30);
    }
    h.step(120);  // the result screen's poll runs once a second
    EXPECT_EQ(Helper::getCurrentCoin(), credited + c.expectedBonus);
}

INSTANTIATE_TEST_SUITE_P(Completions, RewardedVideoFaultTest,
                         testing::Values(VideoCase{"Once", 20, true, false, 1, 60},
                                         VideoCase{"Twice", 20, true, false, 2, 60},
                                         VideoCase{"ManyTimes", 10, true, false, 5, 50},
                                         VideoCase{"LateAfterLeaving", 20, true, true, 2, 60},
                                         VideoCase{"WithNoOffer", 20, false, false, 2, 0},
                                         VideoCase{"WithNoOfferAfterLeaving", 20, false, true, 1,
                                                   0}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tarvex::stress
