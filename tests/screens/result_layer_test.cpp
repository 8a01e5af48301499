// The result screen: crediting, records, the tips and their counter, the
// purse count-up, the rewarded video and the way back to the menu.
#include "screens/result_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/host_natives.h"
#include "screens/menu_layer.h"
#include "screens/modal_layer.h"
#include "services/helper.h"
#include "services/localized_string.h"
#include "tests/screens/screen_fixture.h"

namespace tarvex::test {
namespace {

// Each test saves its starting state, builds the screen with show() and reads the layer's fields
// and labels and the host's call log. The screen does much of its work while it is created, so
// state saved after show() comes too late for it. Saved values outlive a show(), which is why the
// tests with rows write them again for each row.
class ResultTest : public ScreenTest {
protected:
    ResultTest() {
        // A player who has bought something, so that no power-up tip shows
        // unless a test asks for it.
        Helper::setRank(0, 1);
    }
    ResultLayer* show(int meters, int coins) {
        h.run(ResultLayer::sceneWithInt(meters, coins));
        return layer<ResultLayer>();
    }
    // The hash is computed from both the value and its kind, so the two are written as a pair.
    // Kind 0 is the distance and kind 1 the coins.
    void saveRecord(int kind, int value) {
        Helper::saveHighScore(value, kind);
        Helper::saveHighScoreHash(Helper::calcHash(value, kind), kind);
    }
    // The bottom panel's button with this tag.
    eng::MenuItem* panelButton(const ResultLayer* result, int tag) const {
        // The search starts at the bottom panel, so the video button and a tip's buttons cannot
        // match by tag. The filter has already proved the type, which makes the static_cast below
        // valid.
        for (eng::Node* node :
             h.findAll([](const eng::Node* n) { return dynamic_cast<const eng::MenuItem*>(n); },
                       result->bottomPanel)) {
            if (node->getTag() == tag) return static_cast<eng::MenuItem*>(node);
        }
        return nullptr;
    }
    int newRecordMarks(const ResultLayer* result) const {
        int n = 0;
        // The comparison adds 0 or 1. A run that beats both records therefore gives 2.
        for (const std::string& text : texts(result)) n += text == LocalizedString("NewRecord", "");
        return n;
    }
    // Until the count-up is done and the panel has risen.
    void settle() { h.step(200); }
    float W() { return h.director().getVisibleSize().width; }
};

TEST_F(ResultTest, CreditsTheRunAndKeepsTheRecordsWithTheirMarks) {
    const struct {
        int bestMeters, bestCoins, meters, coins;
        bool meterRecord, coinRecord;
    } rows[] = {
        {100, 10, 150, 5, true, false},
        {100, 10, 100, 10, false, false},  // a tie is no record
        {100, 10, 99, 11, false, true},
        {0, 0, 1, 1, true, true},
    };
    // The rows share one store, so the records, the purse and the call log are set afresh each
    // time; the coins credited by one row would otherwise shift the next.
    for (const auto& row : rows) {
        saveRecord(0, row.bestMeters);
        saveRecord(1, row.bestCoins);
        Helper::saveCurrentCoin(1000);
        host.clear();
        ResultLayer* result = show(row.meters, row.coins);
        const std::string label = std::to_string(row.meters) + " m, " + std::to_string(row.coins);
        // No frame has been stepped yet: the run is credited during creation, and the count-up is
        // display alone.
        EXPECT_EQ(Helper::getCurrentCoin(), 1000 + row.coins) << label;
        // The purse from before the credit is kept, as the display starts there.
        EXPECT_EQ(result->purseBefore, 1000);
        EXPECT_EQ(Helper::getSavedHighScore(0), std::max(row.bestMeters, row.meters)) << label;
        EXPECT_EQ(Helper::getSavedHighScore(1), std::max(row.bestCoins, row.coins)) << label;
        EXPECT_EQ(newRecordMarks(result), int(row.meterRecord) + int(row.coinRecord)) << label;
        const auto scores = host.callsOf("sendScore");
        // Both scores are sent for each run, distance first, and they carry the best value instead
        // of the run's own. With a best of 100 m, a run of 99 m sends "100".
        ASSERT_EQ(scores.size(), 2u) << label;
        EXPECT_EQ(scores[0].args, (std::vector<std::string>{
                                      "0", std::to_string(std::max(row.bestMeters, row.meters))}));
        EXPECT_EQ(scores[1].args, (std::vector<std::string>{
                                      "1", std::to_string(std::max(row.bestCoins, row.coins))}));
    }
}

TEST_F(ResultTest, TheBonusIsThreeTimesTheCoinsButAtLeast50) {
    // 16 coins give 48, which is lifted to 50; 17 give 51, the first product above the floor.
    const struct { int coins, bonus; } rows[] = {{0, 50}, {16, 50}, {17, 51}, {1000, 3000}};
    for (const auto& row : rows) {
        ResultLayer* result = show(10, row.coins);
        EXPECT_EQ(result->bonusCoins, row.bonus) << row.coins;
        EXPECT_TRUE(hasText(result->movieItem, "+ " + Helper::addConma(row.bonus))) << row.coins;
    }
}

TEST_F(ResultTest, TheTipsCounterCountsToThreeAndStays) {
    // Creation raises the counter by one before deciding on the tip, so a stored 2 becomes 3 and
    // opens it. A stored 3 stays 3 and opens it again, while -1 is left as it is and shows
    // nothing.
    const struct { int before, after; } rows[] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {-1, -1}};
    for (const auto& row : rows) {
        Helper::saveGameOverCount(row.before);
        ResultLayer* result = show(10, 1);
        EXPECT_EQ(Helper::getGameOverCount(), row.after) << row.before;
        EXPECT_EQ(result->modal != nullptr, row.after >= 3) << row.before;
    }
}

TEST_F(ResultTest, TheMovementTipsChoicesSetTheCounter) {
    // Button 0 starts the count again, so the tip returns on the third run after it. Button 1
    // stores -1, which creation does not raise.
    const struct { int button, counter; } rows[] = {{0, 0}, {1, -1}};
    for (const auto& row : rows) {
        // One short of the limit, so that the next screen opens the tip.
        Helper::saveGameOverCount(2);
        ResultLayer* result = show(10, 1);
        ASSERT_NE(result->modal, nullptr);
        EXPECT_EQ(result->modal->kind, ResultLayer::kMoveTip);
        EXPECT_EQ(modalButtons(result->modal).size(), 2u);
        growModal();
        tapNode(modalButton(result->modal, row.button));
        // The shrink takes about ten frames and its last one removes the dialog; two more are to
        // spare.
        h.step(12);
        EXPECT_EQ(result->modal, nullptr);
        EXPECT_EQ(Helper::getGameOverCount(), row.counter) << row.button;
    }
    // Declined for good: no later screen shows it.
    for (int run = 0; run < 5; ++run) EXPECT_EQ(show(10, 1)->modal, nullptr);
}

TEST_F(ResultTest, ThePowerUpTipComesFirstForAPlayerWhoHasBoughtNothing) {
    const struct {
        int purse;
        int counter;
        int expectedKind;  // -1: no dialog
    } rows[] = {
        {0, 2, ResultLayer::kMoveTip},      // can buy nothing: the movement tip
        {49, 0, -1},                        // 49 + 0 coins: nothing affordable, too early
        {50, 0, ResultLayer::kPowerUpTip},  // the cheapest rank costs 50
        {50, 2, ResultLayer::kPowerUpTip},  // takes the movement tip's place
    };
    for (const auto& row : rows) {
        // Undoes the rank given by the fixture's constructor, which would keep the power-up tip
        // away.
        Helper::setRank(0, 0);
        Helper::saveCurrentCoin(row.purse);
        Helper::saveGameOverCount(row.counter);
        // A run without coins leaves the purse at the row's value, so 49 and 50 test the price
        // limit exactly.
        ResultLayer* result = show(10, 0);
        if (row.expectedKind < 0) {
            EXPECT_EQ(result->modal, nullptr) << row.purse;
            // There is no dialog whose kind could be read.
            continue;
        }
        ASSERT_NE(result->modal, nullptr) << row.purse;
        EXPECT_EQ(result->modal->kind, row.expectedKind) << row.purse << "/" << row.counter;
    }
}

TEST_F(ResultTest, WithATipOpenTheCountUpAndTheRectangleAdWait) {
    Helper::saveGameOverCount(2);
    Helper::saveCurrentCoin(100);
    host.clear();
    ResultLayer* result = show(10, 30);
    ASSERT_NE(result->modal, nullptr);
    // The flag records that the count-up is owed once the dialog has gone.
    EXPECT_TRUE(result->startCoinsAfterModal);
    // Long enough for most of a 120-frame count-up, so a display that did not wait would have
    // moved.
    h.step(100);
    EXPECT_EQ(result->countUp, 0.f);
    // The 30 coins are already in the saved purse, but the label still shows the amount from
    // before the run.
    EXPECT_EQ(result->purseLabel->getString(), "100");
    EXPECT_EQ(host.count("showRectangleAd"), 0u);
    EXPECT_EQ(host.count("hideRectangleAd"), 1u);
    EXPECT_EQ(result->purseLabel->getChildByTag(ResultLayer::kCoinPopUpTag), nullptr);

    // The 100 frames above have let the dialog grow, so its buttons answer without growModal().
    tapNode(modalButton(result->modal, 0));
    h.step(10);  // the shrink's last frame removes the dialog
    ASSERT_EQ(result->modal, nullptr);
    EXPECT_EQ(host.count("showRectangleAd"), 0u);
    // The frame after the removal starts all three together: the ad, the coin pop-up and the
    // count-up.
    h.step();
    EXPECT_EQ(host.count("showRectangleAd"), 1u);
    EXPECT_NE(result->purseLabel->getChildByTag(ResultLayer::kCoinPopUpTag), nullptr);
    EXPECT_GT(result->countUp, 0.f);
}

TEST_F(ResultTest, ThePurseCountsUpOver120FramesThenThePanelRises) {
    Helper::saveCurrentCoin(1000);
    host.clear();
    // 240 coins over 120 frames make 2 coins a frame.
    ResultLayer* result = show(10, 240);
    // The footer height query is left out because it is not part of the order under test. The
    // remaining calls must come exactly in this sequence.
    EXPECT_EQ(host.names({"getFooterAdHeight"}),
              (std::vector<std::string>{"sendScore", "sendScore", "canShowRewardAd", "hideFooterAd",
                                        "showRectangleAd"}));
    // Where the bottom panel waits, below the screen, until the count-up is over.
    const float start = -318.f;
    int shown = 1000;
    int frames = 0;
    // The frame limit ends the loop if the count-up stalls; the check on the frame count then
    // fails instead of the test hanging.
    while (result->countUp < 240.f && frames < 200) {
        EXPECT_EQ(result->bottomPanel->getPositionY(), start) << frames;
        h.step();
        ++frames;
        std::string text = result->purseLabel->getString();
        // Removing the character at index 1 takes out the comma. This works because the values
        // here have exactly four digits.
        const int now = std::stoi(text.erase(1, 1));  // "1,0xx"
        EXPECT_GE(now, shown) << frames;
        // Holds for the loop's last pass too: the frame in which countUp reaches 240 does not yet
        // show 1,240. The next frame does.
        EXPECT_LT(now, 1240) << frames;
        shown = now;
    }
    // One frame of tolerance, since countUp is a float built up in steps.
    EXPECT_NEAR(frames, 120, 1);
    // The frame that shows the final purse starts the rise: 10 per frame up
    // to the ad band, where it stays.
    int rising = 0;
    float y = start;
    while (result->bottomPanel->getPositionY() < result->downBlank && rising < 100) {
        h.step();
        ++rising;
        EXPECT_EQ(result->purseLabel->getString(), "1,240");
        const float now = result->bottomPanel->getPositionY();
        // The step is clamped at the ad band, so the panel does not overshoot. From -318, 31 steps
        // reach -8 and the 32nd moves just 8.
        EXPECT_FLOAT_EQ(now, std::min(y + 10.f, result->downBlank)) << rising;
        y = now;
    }
    EXPECT_EQ(rising, 32);  // (318 + 0) / 10, the last step cut short
    h.step(10);
    EXPECT_EQ(result->bottomPanel->getPositionY(), result->downBlank);
    EXPECT_EQ(result->purseLabel->getString(), "1,240");
}

TEST_F(ResultTest, TheCoinPopUpFloatsForTwoSecondsThenTheCoinSounds) {
    ResultLayer* result = show(10, 5);
    const eng::Node* popUp = result->purseLabel->getChildByTag(ResultLayer::kCoinPopUpTag);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(Harness::labelText(popUp), "+ 5");
    // Drops the sounds recorded so far, so that the list below holds just what the end of the
    // pop-up plays.
    h.engine().audio().clearCalls();
    // Two seconds are 120 frames. The checks at 118 and 122 leave two frames of slack on either
    // side.
    h.step(118);
    EXPECT_NE(result->purseLabel->getChildByTag(ResultLayer::kCoinPopUpTag), nullptr);
    h.step(4);
    EXPECT_EQ(result->purseLabel->getChildByTag(ResultLayer::kCoinPopUpTag), nullptr);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"ogg/coin.ogg"});

    // No coins, no pop-up.
    EXPECT_EQ(show(10, 0)->purseLabel->getChildByTag(ResultLayer::kCoinPopUpTag), nullptr);
}

TEST_F(ResultTest, TheVideoOfferDependsOnTheHostAtCreationAndAtThePress) {
    const struct {
        // The host is asked twice because its answer can change between the two moments; the
        // middle row is that case.
        bool atCreation, atPress;
        bool shown;
        bool videoStarted;
    } rows[] = {
        {false, false, false, false},
        {true, false, true, false},
        {true, true, true, true},
    };
    for (const auto& row : rows) {
        host.setBool("canShowRewardAd", row.atCreation);
        Helper::saveMovieCoin(0);
        // Set to true so that the start of a video can be seen turning it to false.
        Helper::saveGotMovieReward(true);
        Helper::saveGameOverCount(0);  // no tip in the way
        ResultLayer* result = show(10, 20);
        // Without an offer the button is parked at twice the screen width, out of sight, and the
        // purse label takes the centre. With one, the two share the width at a quarter and three
        // quarters.
        EXPECT_FLOAT_EQ(result->movieItem->getPositionX(), row.shown ? W() * 0.75f : 2 * W());
        EXPECT_FLOAT_EQ(result->purseLabel->getPositionX(), row.shown ? W() * 0.25f : W() * 0.5f);
        if (!row.shown) continue;
        host.setBool("canShowRewardAd", row.atPress);
        host.clear();
        tapNode(result->movieItem);
        // The button leaves after the press whether or not a video starts, so the offer cannot be
        // taken twice.
        EXPECT_FLOAT_EQ(result->movieItem->getPositionX(), 2 * W());
        EXPECT_EQ(host.count("showRewardAd"), row.videoStarted ? 1u : 0u);
        EXPECT_EQ(result->isScheduled(&ResultLayer::checkMovieReward), row.videoStarted);
        // The bonus is stored before the video ends: 3 x 20 = 60. If the host refuses, nothing is
        // stored and no poll is scheduled.
        EXPECT_EQ(h.store().getIntegerForKey("movie_coin", 0), row.videoStarted ? 60 : 0);
        EXPECT_EQ(Helper::getGotMovieReward(), !row.videoStarted);
    }
}

TEST_F(ResultTest, ARewardArrivingLaterShowsAtTheNextPoll) {
    host.setBool("canShowRewardAd", true);
    Helper::saveCurrentCoin(500);
    ResultLayer* result = show(10, 20);
    // Lets the count-up finish, so that the label stands at 520 and later changes come from the
    // reward alone.
    settle();
    tapNode(result->movieItem);
    // Five seconds without a report: the poll must change nothing.
    h.step(60 * 5);
    EXPECT_EQ(result->purseLabel->getString(), "520");
    EXPECT_EQ(result->purseLabel->getChildByTag(ResultLayer::kBonusPopUpTag), nullptr);

    tarvex::natives::finishMovieAd();  // the host, on its own thread, some time later
    // The saved purse is paid at once, 520 + 60, while the label waits for the poll.
    EXPECT_EQ(Helper::getCurrentCoin(), 580);
    h.engine().audio().clearCalls();
    // One second of frames is enough for the next poll to come round.
    h.step(60);
    EXPECT_EQ(result->purseLabel->getString(), "580");
    const eng::Node* bonus = result->purseLabel->getChildByTag(ResultLayer::kBonusPopUpTag);
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(Harness::labelText(bonus), "+ 60");
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"ogg/coin.ogg"});
    EXPECT_FALSE(result->isScheduled(&ResultLayer::checkMovieReward));

    // A repeated report does not pay twice, and nothing shows it again.
    tarvex::natives::finishMovieAd();
    h.step(180);
    EXPECT_EQ(Helper::getCurrentCoin(), 580);
    EXPECT_EQ(result->purseLabel->getString(), "580");
}

// The video can be started while the purse still counts up (the frame loop
// stops while it plays); a reward shown by the poll then stays in the display.
TEST_F(ResultTest, ARewardPaidDuringTheCountUpStaysInThePurseDisplay) {
    host.setBool("canShowRewardAd", true);
    Helper::saveCurrentCoin(1000);
    ResultLayer* result = show(10, 240);
    tapNode(result->movieItem);
    tarvex::natives::finishMovieAd();
    // 1000 + 240 coins of the run + 3 x 240 of bonus.
    ASSERT_EQ(Helper::getCurrentCoin(), 1960);
    // Past the one-second poll but short of the 120 frames of the count-up, so both are in play.
    h.step(70);  // the poll has shown the reward; the count-up goes on
    ASSERT_NE(result->purseLabel->getChildByTag(ResultLayer::kBonusPopUpTag), nullptr);
    ASSERT_LT(result->countUp, 240.f);
    std::string text = result->purseLabel->getString();
    const int shown = std::stoi(text.erase(1, 1));
    // The label must already hold the old purse plus the 720 reward, with part of the 240 on top.
    // At 2 coins a frame that is about 1,860 after 70 frames.
    EXPECT_GT(shown, 1000 + 720);
    EXPECT_LT(shown, 1960);
    settle();
    EXPECT_EQ(result->bottomPanel->getPositionY(), result->downBlank);
    EXPECT_EQ(result->purseLabel->getString(), "1,960");
}

TEST_F(ResultTest, TwoQuickTapsOnTheMenuButtonLeaveOnce) {
    ResultLayer* result = show(10, 3);
    // The menu button sits on the bottom panel, which must have risen before it can be tapped. The
    // count-up and the rise take about 152 frames, so the 200 steps are enough.
    settle();
    host.clear();
    h.engine().audio().clearCalls();
    const eng::MenuItem* toMenu = panelButton(result, ResultLayer::kMenuButton);
    ASSERT_NE(toMenu, nullptr);
    // Both taps land before the transition starts and input stops.
    const eng::Vec2 at = worldCentre(toMenu);
    // Two touches with different ids and no frame between them, so the screen's own guard has to
    // reject the second.
    h.director().touchDown(0, at);
    h.director().touchUp(0, at);
    h.director().touchDown(1, at);
    h.director().touchUp(1, at);
    h.step();
    // The first tap sets busy. Single counts for the ads and the button sound show that the second
    // tap did nothing.
    EXPECT_TRUE(result->busy);
    EXPECT_EQ(host.count("loadRectangleAd"), 1u);
    EXPECT_EQ(host.count("showInterstitialAd"), 1u);  // none ever reported: allowed
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"ogg/button.ogg"});
    h.step(40);
    EXPECT_NE(layer<MenuLayer>(), nullptr);
}

TEST_F(ResultTest, TheInterstitialWaitsTwoMinutesAfterTheLastOneShown) {
    const struct {
        long long shownAgo;
        bool asked;
    } rows[] = {{119, false}, {120, true}};
    for (const auto& row : rows) {
        // The clock is set back, the showing is recorded at that time, and the clock then returns
        // to the present.
        h.clock().set(1'700'000'000 - row.shownAgo);
        Helper::interstitialAdShown();
        h.clock().set(1'700'000'000);
        ResultLayer* result = show(10, 3);
        settle();
        host.clear();
        tapNode(panelButton(result, ResultLayer::kMenuButton));
        EXPECT_EQ(host.count("showInterstitialAd"), row.asked ? 1u : 0u) << row.shownAgo;
        // Loading the next rectangle ad does not depend on the two-minute wait.
        EXPECT_EQ(host.count("loadRectangleAd"), 1u);
    }
}

TEST_F(ResultTest, OtherGamesOpensTheAppPageAndTheScreenStays) {
    Helper::setCheckNewAppAtWeb(true);
    ResultLayer* result = show(10, 3);
    const eng::MenuItem* other = panelButton(result, ResultLayer::kOtherGamesButton);
    ASSERT_NE(other, nullptr);
    // The raised web flag puts the new mark on the button.
    EXPECT_FALSE(h.findAll(
                      [](const eng::Node* n) {
                          auto* s = dynamic_cast<const eng::Sprite*>(n);
                          return s && s->imageName() == "new_icon.png";
                      },
                      other)
                     .empty());
    settle();
    host.clear();
    // Unlike the menu button, this one does not set busy, so two taps open the page twice.
    tapNode(other);
    tapNode(other);
    EXPECT_EQ(host.count("toWebsite"), 2u);
    EXPECT_FALSE(result->busy);
    EXPECT_FALSE(Helper::shouldCheckNewAppAtWeb());
    // As many frames as the tests allow for a change of screen; the same layer must still be
    // running.
    h.step(40);
    EXPECT_EQ(layer<ResultLayer>(), result);
}

TEST_F(ResultTest, ShareHandsTheDistanceAndTheLinkToTheHost) {
    ResultLayer* result = show(1234, 3);
    settle();
    host.clear();
    // The 100-unit share button's top-right corner is at (W, y0).
    const float y0 = result->downBlank + 218 + 130;
    // The button reaches 100 units left of and below its corner, so 95 lands 5 units inside the
    // far edges.
    h.tap(W() - 95, y0 - 95);  // inside the drawn button, whatever the image's own size
    ASSERT_EQ(host.count("commonShare"), 1u);
    // calls() returns a copy, so the last call is taken by value; a reference into it would
    // dangle.
    const auto call = host.calls().back();
    ASSERT_EQ(call.args.size(), 2u);
    EXPECT_EQ(call.args[0], std::string(LocalizedString("share_string_0", "")) + "1,234" +
                                LocalizedString("share_string_1", "") + " " +
                                Helper::getShareURL() + " " + LocalizedString("hashtag", "") + " ");
    // The host's log writes a null text this way: the second argument is a null pointer, not an
    // empty string.
    EXPECT_EQ(call.args[1], "<null>");
    EXPECT_EQ(layer<ResultLayer>(), result);
}

}  // namespace
}  // namespace tarvex::test
