// What a new run and a new demo put on the screen.
#include "run/run_constants.h"
#include "services/helper.h"
#include "tests/run/run_fixture.h"

namespace tarvex::test {
namespace {

using RunBuildTest = RunTest;

TEST_F(RunBuildTest, RealRunShowsCountersPauseButtonAndStartsTheRunMusic) {
    startRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getName(), "GameLayer");
    EXPECT_EQ(run->className(), "GameLayer");
    EXPECT_EQ(run->playMode, 1);

    // The expected positions are measured down from the top of a screen 1136 units high, so the
    // pause button's centre is at y 1086.
    const float top = 1136.f;
    EXPECT_TRUE(run->pauseButton->isVisible());
    EXPECT_EQ(run->pauseButton->getPosition(), eng::Vec2(50.f, top - 50.f));
    EXPECT_EQ(Harness::labelText(run->metresLabel), "0 m");
    EXPECT_EQ(Harness::labelText(run->coinsLabel), "0 coins");
    EXPECT_EQ(run->metresLabel->getPosition(), eng::Vec2(410.f, top - 44.f));
    EXPECT_EQ(run->coinsLabel->getPosition(), eng::Vec2(410.f, top - 6.f));
    EXPECT_TRUE(run->countdownBand->isVisible());
    EXPECT_TRUE(run->skies[0]->isVisible());
    EXPECT_EQ(run->runner->getPosition(), eng::Vec2(118.f, 436.f));
    EXPECT_EQ(run->runner->getLocalZOrder(), 20);
    EXPECT_EQ(run->windows.size(), 6u);
    EXPECT_EQ(run->windows[0]->getPosition(), eng::Vec2(60.f, 230.f));

    // Taking the call's loop flag makes the check fail both when the track is never played and
    // when it is played without looping.
    bool musicStarted = false;
    for (const eng::AudioCall& call : h.audioCalls()) {
        if (call.op == eng::AudioCall::Op::Play && call.path == "ogg/soundloop_hm.ogg") {
            musicStarted = call.loop;
        }
    }
    EXPECT_TRUE(musicStarted);
    EXPECT_EQ(host.count("hideFooterAd"), 1u);
    EXPECT_EQ(host.count("hideRectangleAd"), 1u);
    EXPECT_TRUE(run->isScheduled(&GameLayer::startGame));
}

TEST_F(RunBuildTest, HeartSlotsFollowThePermanentLifeRank) {
    struct Case {
        int rank;
        std::size_t slots;
        int visible;
    };
    // A run builds rank + 1 heart slots and shows the first rank of them. Rank 4 gives five slots
    // at x 30, 80, 130, 180 and 230, with the one at 230 hidden until a temporary life fills it.
    for (const Case c : {Case{0, 1, 0}, Case{1, 2, 1}, Case{4, 5, 4}}) {
        setRank(kPermanentLife, c.rank);
        startRun();
        ASSERT_EQ(run->hearts.size(), c.slots) << "rank " << c.rank;
        int visible = 0;
        for (std::size_t i = 0; i < run->hearts.size(); ++i) {
            visible += run->hearts[i]->isVisible();
            EXPECT_EQ(run->hearts[i]->getPosition(), eng::Vec2(50.f * float(i) + 30.f, 1016.f));
        }
        EXPECT_EQ(visible, c.visible) << "rank " << c.rank;
        // The spare slot is the last one, hidden.
        EXPECT_FALSE(run->hearts.back()->isVisible());
    }
}

TEST_F(RunBuildTest, StartPlatesShowTheDashLengthAndTheLivesHeld) {
    // The two ranks read differently: the dash rank is a level worth 30 metres a step, so 3 gives
    // 90, while the temporary life rank is the number held and is printed as it stands.
    setRank(kStartDash, 3);
    setRank(kTempLife, 12);
    startRun();
    EXPECT_EQ(run->dashMetres, 90);
    EXPECT_EQ(Harness::labelText(run->dashPlate.label), "90 m");
    EXPECT_EQ(Harness::labelText(run->lifePlate.label), "x12");
    EXPECT_EQ(run->dashPlate.disabled->getPosition(), eng::Vec2(100.f, 300.f));
    EXPECT_EQ(run->lifePlate.disabled->getPosition(), eng::Vec2(540.f, 300.f));
    EXPECT_EQ(run->dashPlate.label->getPosition(), eng::Vec2(100.f, 260.f));
    EXPECT_TRUE(run->dashPlate.disabled->isVisible());
    EXPECT_FALSE(run->dashPlate.enabled->isVisible());
    EXPECT_EQ(run->dashPlate.enabled->getLocalZOrder(), 121);
    EXPECT_EQ(run->lifePlate.icon->getLocalZOrder(), 122);
}

TEST_F(RunBuildTest, DashLengthByRank) {
    for (const auto& [rank, metres] : {std::pair{1, 30}, {2, 60}, {3, 90}, {4, 120}}) {
        setRank(kStartDash, rank);
        startRun();
        EXPECT_EQ(run->dashMetres, metres) << "rank " << rank;
    }
}

TEST_F(RunBuildTest, WithoutStartItemsNoPlatesAreBuilt) {
    startRun();
    // A null plate pointer means the item is not owned, so code that touches a plate has to test
    // for it first.
    EXPECT_EQ(run->dashPlate.disabled, nullptr);
    EXPECT_EQ(run->lifePlate.disabled, nullptr);
    EXPECT_EQ(run->dashMetres, 0);
}

TEST_F(RunBuildTest, DemoHasNoCountersPauseButtonBandItemsOrHeartsAndKeepsTheMusic) {
    // All three items are owned here, so that their absence from the demo is due to the play mode
    // and not to an empty inventory.
    setRank(kStartDash, 2);
    setRank(kTempLife, 3);
    setRank(kPermanentLife, 2);
    startDemo();
    EXPECT_EQ(run->playMode, 0);
    EXPECT_FALSE(run->metresLabel->isVisible());
    EXPECT_FALSE(run->coinsLabel->isVisible());
    // The button is hidden by position, 100 units above the top edge of the screen, rather than by
    // its visible flag.
    EXPECT_EQ(run->pauseButton->getPositionY(), 1136.f + 100.f);
    EXPECT_FALSE(run->countdownBand->isVisible());
    EXPECT_EQ(run->dashPlate.disabled, nullptr);
    EXPECT_EQ(run->lifePlate.disabled, nullptr);
    EXPECT_TRUE(run->hearts.empty());
    // A demo must neither stop the music already playing nor start the run's own track over it.
    for (const eng::AudioCall& call : h.audioCalls()) {
        EXPECT_NE(call.op, eng::AudioCall::Op::Stop);
        EXPECT_NE(call.path, "ogg/soundloop_hm.ogg");
    }
}

TEST_F(RunBuildTest, DemoSkyFollowsTheBestDistanceAndARunAlwaysStartsOnSkyOne) {
    struct Case {
        int best;
        std::size_t sky;
    };
    // The sky index is the best distance divided by 60, rounded down and capped at 3: 59 gives 0,
    // 119 gives 1, and 5000 would give 83 but stays at 3. The pairs sit on both sides of each
    // step.
    for (const Case c : {Case{0, 0}, Case{59, 0}, Case{60, 1}, Case{119, 1}, Case{120, 2},
                         Case{179, 2}, Case{180, 3}, Case{5000, 3}}) {
        Helper::saveHighScore(c.best, 0);
        // The hash is worked out from the same score and saved along with it, so the stored pair
        // agrees when the demo reads the best distance.
        Helper::saveHighScoreHash(Helper::calcHash(c.best, 0), 0);
        startDemo();
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(run->skies[i]->isVisible(), i == c.sky) << "best " << c.best << " sky " << i;
        }
        startRun();
        EXPECT_TRUE(run->skies[0]->isVisible());
        // Sky 0 is the one a run shows, so when the demo used sky 0 as well, sky 1 is checked for
        // being hidden instead.
        EXPECT_FALSE(run->skies[c.sky == 0 ? 1 : c.sky]->isVisible());
    }
}

// A damaged save may hold a negative rank: the run still has its spare slot,
// and a chosen temporary life fills it.
TEST_F(RunBuildTest, ANegativePermanentLifeRankCountsAsNone) {
    // The slot count treats a rank below zero as 0, which leaves the one spare slot; using -3
    // directly would ask for -2 slots.
    setRank(kPermanentLife, -3);
    setRank(kTempLife, 1);
    startRun();
    ASSERT_EQ(run->hearts.size(), 1u);
    EXPECT_FALSE(run->hearts[0]->isVisible());
    // The tap lands on the centre of the life plate. Choosing it only switches the plate on; after
    // the intro the spare heart is shown and the held life has been spent, taking the rank from 1
    // to 0.
    h.tap(540.f, 300.f);
    ASSERT_TRUE(run->lifePlate.enabled->isVisible());
    finishIntro();
    EXPECT_TRUE(run->hearts[0]->isVisible());
    EXPECT_EQ(Helper::getRank(kTempLife), 0);
}

// The blocks depend on the sky picture's height: they continue the sky up to
// the top of the screen and exist only when the picture falls short.
class SkyBlockTest : public RunTest, public ::testing::WithParamInterface<float> {
protected:
    // The screen size goes to the base constructor, so it is fixed before the test body starts a
    // run.
    SkyBlockTest() : RunTest(eng::Size(640, GetParam())) {}
};

TEST_P(SkyBlockTest, ColourBlocksFillTheRoomAboveTheSky) {
    startRun();
    const float skyHeight = run->skies[0]->getContentSize().height;
    // The sky's lower edge is at y 520, so the three screen heights leave 440, 616 and 732 units
    // for the picture, and what it does not cover is the room the block must fill.
    const float room = GetParam() - 520.f - skyHeight;
    const std::array<eng::Color3B, 4> colours{
        {{70, 190, 255}, {255, 102, 0}, {0, 0, 0}, {0, 255, 204}}};
    for (std::size_t i = 0; i < 4; ++i) {
        eng::Sprite* sky = run->skies[i];
        EXPECT_EQ(sky->getPosition(), eng::Vec2(0.f, 520.f));
        // Later skies lie further back, from -5 down to -8, so fading one out uncovers the next
        // behind it.
        EXPECT_EQ(sky->getLocalZOrder(), -5 - int(i));
        if (room <= 0.f) {
            EXPECT_EQ(sky->getChildrenCount(), 0u);
            continue;
        }
        ASSERT_EQ(sky->getChildrenCount(), 1u);
        eng::Node* block = sky->getChildren()[0];
        EXPECT_STREQ(block->kind(), "ColorLayer");
        EXPECT_EQ(block->getContentSize(), eng::Size(sky->getContentSize().width, room));
        // The block is a child of the sky, so its position is in the sky's coordinates: y equal to
        // the picture's height puts it directly on top.
        EXPECT_EQ(block->getPosition(), eng::Vec2(0.f, sky->getContentSize().height));
        EXPECT_EQ(block->getColor(), colours[i]);
        // Cascading makes the block fade together with its picture; without it a plain band would
        // stay on screen during a cross-fade.
        EXPECT_TRUE(sky->isCascadeOpacityEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenHeights, SkyBlockTest, ::testing::Values(960.f, 1136.f, 1252.f));

}  // namespace
}  // namespace tarvex::test
