// The title screen's self-playing run.
#include <set>

#include "tests/run/run_fixture.h"

namespace tarvex::test {
namespace {

using DemoTest = RunTest;

// Steps the demo and seeded sessions frame by frame through the harness h and reads the
// GameLayer's state straight from the fields of run. The demo tests call startDemo() before they
// touch run; the seeded one builds two ordinary runs and compares them. Loops that wait for a
// state have a frame limit, so a state that never comes fails a check instead of hanging.
TEST_F(DemoTest, TheDemoLoopsAHoleItJumpsAndAWallPatternItDodges) {
    startDemo();
    std::vector<std::vector<int>> segments;
    // A list that startDemo() already filled counts as segment 0; without it the narrow holes
    // would move from even to odd indexes.
    bool had = !run->obstaclesA.empty();
    if (had) segments.push_back(tagsOf(run->obstaclesA));
    float highest = 0.f;
    std::set<int> lanes;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        h.step();
        ASSERT_FALSE(run->isDead) << "frame " << frame;
        const bool has = !run->obstaclesA.empty();
        // Only the change from empty to filled records a segment, so obstacles that stay for many
        // frames count once.
        if (has && !had) segments.push_back(tagsOf(run->obstaclesA));
        had = has;
        highest = std::max(highest, run->jumpHeight);
        lanes.insert(run->currentLane);
        // The demo keeps the start speed and gravity and counts nothing.
        ASSERT_EQ(run->runSpeed, 500.f);
        // With a jump speed of 2.5 * 500 = 1250, this gravity gives a peak of 1250² / (2 *
        // 4882.8125) = 160, the height checked below.
        ASSERT_EQ(run->gravity, 4882.8125f);
    }
    ASSERT_GE(segments.size(), 8u);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i % 2 == 0) {
            EXPECT_EQ(segments[i], std::vector<int>{GameLayer::kNarrowHoleTag}) << "segment " << i;
        } else {
            ASSERT_EQ(segments[i].size(), 3u) << "segment " << i;
            EXPECT_EQ(std::count(segments[i].begin(), segments[i].end(), GameLayer::kWallTag), 1);
            EXPECT_EQ(std::count(segments[i].begin(), segments[i].end(), GameLayer::kNeedleTag), 1);
        }
    }
    EXPECT_TRUE(run->obstaclesB.empty());
    EXPECT_TRUE(run->coinField.empty());
    EXPECT_EQ(run->metres, 0);
    EXPECT_NEAR(highest, 160.f, 0.2f) << "jumps at the start gravity peak at 160";
    EXPECT_GE(lanes.size(), 2u) << "it dodged a wall";
}

// A run is a function of its seed and its touches: two sessions with the
// same seed and the same taps and flicks build the same scene, frame for frame.
TEST_F(DemoTest, TwoRunsWithTheSameSeedAndTouchesAreTheSame) {
    auto play = [&] {
        // Seeding inside the lambda starts both sessions at the same point of the random sequence.
        h.random().seed(7);
        startRun();
        finishIntro();
        holdEffects();  // so the run outlives the test
        std::vector<std::string> dumps;
        for (int second = 0; second < 20; ++second) {
            h.tap(320.f, 100.f);
            h.step(20);
            const float dy = second % 2 ? -100.f : 100.f;
            h.flick({320.f, 700.f}, {320.f, 700.f + dy}, 4);
            h.step(32);
            dumps.push_back(Harness::dumpTree(run));
        }
        return dumps;
    };
    const std::vector<std::string> first = play();
    const std::vector<std::string> second = play();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], second[i]) << "second " << i;
    }
    // Without this, a scene that never changed would also pass the comparison above.
    EXPECT_NE(first.front(), first.back());
}

TEST_F(DemoTest, ADemoThatLosesItsRunnerStandsStillOnItsScreen) {
    startDemo();
    eng::Scene* scene = h.scene();
    run->gameover_obst();
    ASSERT_TRUE(run->isDead);
    int frames = 0;
    while (run->isScheduled(&GameLayer::startGame) && frames < 200) {
        h.step();
        ++frames;
    }
    EXPECT_FALSE(run->isScheduled(&GameLayer::startGame));
    EXPECT_EQ(run->phase(), GameLayer::RunPhase::Finished);
    h.step(60);
    EXPECT_EQ(h.scene(), scene);
    EXPECT_FALSE(h.director().isInTransition());
}

TEST_F(DemoTest, HidingThePauseButtonStopsTheDemo) {
    startDemo();
    h.step(30);
    run->pauseButton->setVisible(false);
    // The near building strip shows whether the run moves, so its position must stay exactly equal
    // while the button is hidden.
    const float strip = run->buildingNear->getPositionX();
    h.step(60);
    EXPECT_EQ(run->buildingNear->getPositionX(), strip);
    run->pauseButton->setVisible(true);
    h.step();
    EXPECT_NE(run->buildingNear->getPositionX(), strip);
}

}  // namespace
}  // namespace tarvex::test
