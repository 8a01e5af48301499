// The host's callbacks from its own threads: what they save is on disk when
// they return, what they change on screen reaches the screens on the engine's
// thread before the next frame's input, and the answering ones read the
// latest saved values.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/engine_thread_queue.h"
#include "app/host_natives.h"
#include "app/host_news_listener.h"
#include "harness/game_fixture.h"
#include "screens/menu_layer.h"
#include "screens/result_layer.h"
#include "services/helper.h"

namespace tarvex::test {
namespace {

// Sits beside a screen in the running scene and notes where it hears news.
class NewsProbe : public eng::Layer, public HostNewsListener {
public:
    static NewsProbe* create() {
        auto* probe = new NewsProbe();
        probe->init();
        probe->autorelease();
        return probe;
    }
    void rewardReported() override {
        note();
        ++rewards;
    }
    void newAppNewsArrived() override {
        note();
        ++news;
    }
    int rewards = 0;
    int news = 0;
    std::atomic<int> offThread{0};

private:
    void note() {
        if (std::this_thread::get_id() != engineThread_) ++offThread;
    }
    std::thread::id engineThread_ = std::this_thread::get_id();
};

tvx::test::HarnessOptions onFile() {
    tvx::test::HarnessOptions options;
    options.fileStore = true;
    return options;
}

class CallbackHandOverTest : public GameTest {
protected:
    CallbackHandOverTest() : GameTest(onFile()) {
        Helper::setRank(0, 1);  // no power-up tip over the result screen
        Helper::saveGameOverCount(0);
    }
    // The result screen with its video offer taken, the count-up done.
    ResultLayer* resultAwaitingTheReward() {
        host.setBool("canShowRewardAd", true);
        h.run(ResultLayer::sceneWithInt(10, 20));
        auto* result = dynamic_cast<ResultLayer*>(h.find("ResultLayer"));
        h.step(200);
        tapNode(result->movieItem);
        return result;
    }
    NewsProbe* addProbe() {
        NewsProbe* probe = NewsProbe::create();
        h.scene()->addChild(probe);
        return probe;
    }
    // A host thread's call, returned before the test goes on.
    template <class Fn>
    static void fromHostThread(Fn fn) {
        std::thread(fn).join();
    }
};

TEST_F(CallbackHandOverTest, SavesOnItsThreadAndTheScreensHearBeforeTheNextInput) {
    Helper::saveCurrentCoin(500);
    ResultLayer* result = resultAwaitingTheReward();
    NewsProbe* probe = addProbe();
    const int purse = Helper::getCurrentCoin();
    const std::string before = h.dumpTree();

    fromHostThread([] {
        natives::finishMovieAd();
        natives::processRemoteConfig(1, "com.velmorak.next");
    });
    // Durable on return: a second reader of the file sees the payment.
    eng::Store file;
    ASSERT_TRUE(file.open(h.storeFile()));
    EXPECT_EQ(file.getIntegerForKey("coin", 0), purse + 60);
    EXPECT_TRUE(file.getBoolForKey("got_movie_reward", false));
    EXPECT_EQ(file.getStringForKey("new_app_id", "-"), "com.velmorak.next");
    // Nothing on screen changed on the host's thread.
    EXPECT_EQ(h.dumpTree(), before);
    EXPECT_EQ(probe->rewards + probe->news, 0);
    EXPECT_FALSE(result->rewardArrived);

    h.step();
    EXPECT_EQ(probe->rewards, 1);
    EXPECT_EQ(probe->news, 1);
    EXPECT_EQ(probe->offThread, 0);
    EXPECT_TRUE(result->rewardArrived);
    h.step(60);  // the one-second poll shows it
    EXPECT_EQ(result->purseLabel->getString(), Helper::addConma(purse + 60));
    EXPECT_NE(result->purseLabel->getChildByTag(ResultLayer::kBonusPopUpTag), nullptr);
}

// A payment that lands while the menu is up: delivered before a frame, it
// shows in that frame's coin count.
TEST_F(CallbackHandOverTest, TheMenuCoinCountFollowsAPaymentInTheNextFrame) {
    Helper::saveCurrentCoin(500);
    Helper::saveMovieCoin(60);
    Helper::saveGotMovieReward(false);
    h.run(MenuLayer::sceneWithInt(0, 0, 0));
    auto* menu = dynamic_cast<MenuLayer*>(h.find("MenuLayer"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->coinLabel->getString(), "500");
    fromHostThread(natives::finishMovieAd);
    EXPECT_EQ(menu->coinLabel->getString(), "500");
    h.step();
    EXPECT_EQ(menu->coinLabel->getString(), "560");
}

// No frame runs in this test: an answer never waits for the engine's thread.
TEST_F(CallbackHandOverTest, AnsweringCallbacksReadTheLatestSavedValues) {
    for (const bool value : {true, false, true}) {
        fromHostThread([value] { natives::setNoMoreLogin(value); });
        bool answer = !value;
        fromHostThread([&answer] { answer = natives::getNoMoreLogin(); });
        EXPECT_EQ(answer, value);
    }
    bool requested = true;
    fromHostThread([&requested] { requested = natives::isNotificationPermissionRequested(); });
    EXPECT_FALSE(requested);
    fromHostThread(natives::requestedNotificationPermission);
    fromHostThread([&requested] { requested = natives::isNotificationPermissionRequested(); });
    EXPECT_TRUE(requested);

    // Values the game saves on the engine's thread.
    host.setText("getUserCountry", "US");
    host.setText("getUserTimeZone", "America/Los_Angeles");
    Helper::setPrivacyAreaUser();
    h.store().setBoolForKey("has_consent", false);
    bool californian = false, consent = true;
    fromHostThread([&] {
        californian = natives::isCCPAUser();
        consent = natives::hasConsent();
    });
    EXPECT_TRUE(californian);
    EXPECT_FALSE(consent);
}

// Host threads call back while the engine's thread runs frames: every report
// reaches the screens once, on the engine's thread, the offer pays once, and
// the screen shows the saved purse.
TEST_F(CallbackHandOverTest, SeveralHostThreadsWhileTheEngineRuns) {
    constexpr int kThreads = 3, kRounds = 40;
    Helper::saveCurrentCoin(1000);
    ResultLayer* result = resultAwaitingTheReward();
    NewsProbe* probe = addProbe();
    const int purse = Helper::getCurrentCoin();
    std::atomic<int> running{kThreads};
    std::vector<std::thread> hostThreads;
    for (int t = 0; t < kThreads; ++t) {
        hostThreads.emplace_back([&running, t] {
            for (int i = 0; i < kRounds; ++i) {
                natives::finishMovieAd();
                natives::processRemoteConfig(2, (t + i) % 2 ? "Odd" : "Even");
                natives::interstitialAdShown();
                natives::setNoMoreLogin(i % 2 == 0);
                (void)natives::getNoMoreLogin();
                (void)natives::hasConsent();
                (void)natives::isCCPAUser();
                natives::requestedNotificationPermission();
                (void)natives::isNotificationPermissionRequested();
            }
            --running;
        });
    }
    while (running > 0) h.step();
    for (std::thread& thread : hostThreads) thread.join();
    h.step(61);
    EXPECT_EQ(probe->rewards, kThreads * kRounds);
    EXPECT_EQ(probe->news, kThreads * kRounds);
    EXPECT_EQ(probe->offThread, 0);
    EXPECT_EQ(EngineThreadQueue::get().pending(), 0u);
    EXPECT_EQ(Helper::getCurrentCoin(), purse + 60);
    EXPECT_EQ(result->purseLabel->getString(), Helper::addConma(purse + 60));
}

}  // namespace
}  // namespace tarvex::test
