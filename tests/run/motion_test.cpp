// The runner's motion and the start of a run, frame by frame at 1/60 s.
#include <cmath>

#include "run/run_constants.h"
#include "tests/run/run_fixture.h"

namespace tarvex::test {
namespace {

using RunMotionTest = RunTest;

// Drives a run through the harness and compares the runner, countdown, hints and scenery with
// values worked out from speeds and times. Most tests start with startRun(), and those that need
// the real course speed also call finishIntro(), because the countdown uses its own start gravity.
// Tests that set metres step once before reading speed or gravity, since the step derives both
// from the distance.
constexpr eng::Vec2 kJumpBand{320.f, 150.f};
constexpr double kDt = 1.0 / 60.0;

TEST_F(RunMotionTest, SpeedAndGravityFollowTheDistanceBands) {
    struct Case {
        int metres;
        float speed;
    };
    startRun();
    finishIntro();
    // Speed rises by 2 per metre from 500 to 650 at 75 m, holds until 165 m, then rises again to
    // 780 at 230 m and stays there. At 200 m it is 650 + 2 * 35 = 720.
    for (const Case c : {Case{0, 500.f}, Case{1, 502.f}, Case{74, 648.f}, Case{75, 650.f},
                         Case{164, 650.f}, Case{165, 650.f}, Case{200, 720.f}, Case{229, 778.f},
                         Case{230, 780.f}, Case{1000, 780.f}}) {
        holdCourse();
        run->metres = c.metres;
        h.step();
        EXPECT_EQ(run->runSpeed, c.speed) << c.metres << " m";
        // Every jump peaks at 170: g = (2.5 v)² / 340.
        const double v = 2.5 * double(c.speed);
        EXPECT_NEAR(run->gravity, v * v / 340.0, 1e-3 * run->gravity) << c.metres << " m";
    }
    run->metres = 0;
    holdCourse();
    h.step();
    EXPECT_NEAR(run->gravity, 4595.588f, 1e-3f);
    run->metres = 230;
    holdCourse();
    h.step();
    EXPECT_NEAR(run->gravity, 11183.82f, 1e-2f);
}

// Heights of a jump from its first frame until it is back on the lane.
std::vector<float> jumpHeights(Harness& h, GameLayer* run) {
    std::vector<float> heights;
    // Press and release each run a frame, so the first two heights belong to frames 1 and 2.
    h.press(kJumpBand);
    heights.push_back(run->jumpHeight);
    h.release(kJumpBand);
    heights.push_back(run->jumpHeight);
    while (run->jumpHeight > 0.f && heights.size() < 200) {
        h.step();
        heights.push_back(run->jumpHeight);
    }
    return heights;
}

TEST_F(RunMotionTest, JumpPeaksAt170AndLandsOnTheFirstFramePastItsTime) {
    struct Case {
        int metres;
        float speed;
        // The flight lasts 2v / g = 680 / v seconds. At 500 that is 680 / 1250 = 0.544 s or 32.64
        // frames, so the landing shows on frame 33; at 780 it is 20.9 frames, so 21.
        std::size_t landingFrame;  // 0.544 s at 500, 0.349 s at 780
    };
    for (const Case c : {Case{0, 500.f, 33}, Case{230, 780.f, 21}}) {
        startRun();
        finishIntro();
        holdCourse();
        run->metres = c.metres;
        h.step();
        ASSERT_EQ(run->runSpeed, c.speed);

        const std::vector<float> heights = jumpHeights(h, run);
        const double v = 2.5 * double(c.speed);
        const double g = double(run->gravity);
        float peak = 0.f;
        // The last height is left out because landing sets it to 0, which is not on the curve.
        for (std::size_t n = 0; n + 1 < heights.size(); ++n) {
            // The update is exact for constant acceleration.
            const double t = double(n + 1) * kDt;
            EXPECT_NEAR(heights[n], v * t - 0.5 * g * t * t, 0.05) << "frame " << n + 1;
            EXPECT_GT(heights[n], 0.f) << "frame " << n + 1;
            peak = std::max(peak, heights[n]);
        }
        EXPECT_EQ(heights.size(), c.landingFrame) << "at " << c.speed;
        EXPECT_EQ(heights.back(), 0.f);
        // Frames sample the path; the true top lies at most half a frame away.
        EXPECT_LE(peak, 170.001f);
        // Half a frame from the top costs 0.5 g / 120², about 0.16 at speed 500 and 0.39 at 780;
        // the extra 0.01 allows for rounding.
        EXPECT_GT(peak, 170.0 - 0.5 * g * (kDt / 2) * (kDt / 2) - 0.01);
        EXPECT_FALSE(run->isJumping);
        EXPECT_EQ(run->jumpButton->getColor(), eng::Color3B(255, 255, 255));
    }
}

TEST_F(RunMotionTest, DuringTheIntroJumpsUseTheStartGravityAndPeakAt160) {
    startRun();
    const std::vector<float> heights = jumpHeights(h, run);
    // Confirms that the whole jump took place before the countdown ended, so no frame of it used
    // the course gravity.
    EXPECT_TRUE(run->introActive);
    const float peak = *std::max_element(heights.begin(), heights.end());
    // The highest frame can miss the top by 0.5 * 4882.8125 / 120² = 0.17, just inside the
    // tolerance.
    EXPECT_NEAR(peak, 160.f, 0.2f);
    EXPECT_LE(peak, 160.001f);
}

TEST_F(RunMotionTest, WingsKeepClimbingUntilTheCeiling) {
    startRun();
    finishIntro();
    holdCourse();
    run->wingOn = true;
    float highest = 0.f;
    for (int tap = 0; tap < 20; ++tap) {
        h.tap(kJumpBand);
        h.step(4);
        highest = std::max(highest, run->jumpHeight);
        EXPECT_LE(run->jumpHeight, 500.f);
    }
    // Exact equality shows that the height is clamped at the ceiling, not merely kept near it.
    EXPECT_EQ(highest, 500.f);
}

TEST_F(RunMotionTest, LaneChangeTakesFourFramesAndSnapsOntoTheLane) {
    startRun();
    h.flick({320.f, 600.f}, {320.f, 700.f}, 4);
    // The lane change started on the fourth move: the runner counts as in
    // lane 2 from its first frame and is drawn in that lane's z.
    EXPECT_EQ(run->currentLane, 2);
    EXPECT_EQ(run->runner->getLocalZOrder(), 10);
    EXPECT_EQ(run->backWing->getLocalZOrder(), 10);
    EXPECT_EQ(run->frontWing->getLocalZOrder(), 10);
    int frames = 2;  // the fourth move's frame and the release frame
    while (run->laneShift != 0.f && frames < 20) {
        h.step();
        ++frames;
    }
    EXPECT_EQ(frames, 4);  // 56 units at 1000 per second: 0.056 s
    // Four frames at 1000 per second would cover 66.7 units, more than the 56 needed, so these
    // exact values hold only if the last step snaps to the lane.
    EXPECT_EQ(run->runnerY, 492.f);
    EXPECT_EQ(run->runnerX, 146.f);
    EXPECT_EQ(run->runner->getPosition(), eng::Vec2(146.f, 492.f));
    EXPECT_EQ(run->shadow->getPosition(), eng::Vec2(146.f, 492.f));
}

TEST_F(RunMotionTest, CountdownCountsThreeTwoOneThenStartSweepsAwayAndTheRunBegins) {
    startRun();
    // Steps until introTime reaches the given second, then returns the number shown, or an empty
    // string while it is hidden. Time only moves forward, so the calls must go in rising order.
    auto textAt = [&](float seconds) {
        while (run->introTime < seconds) h.step();
        return run->countdownNumber->isVisible() ? Harness::labelText(run->countdownNumber)
                                                 : std::string();
    };
    EXPECT_EQ(textAt(0.99f), "");
    EXPECT_EQ(soundCount("countdown"), 0u);
    EXPECT_EQ(textAt(1.01f), "3");
    EXPECT_EQ(soundCount("countdown"), 1u);
    EXPECT_EQ(textAt(1.99f), "3");
    EXPECT_EQ(textAt(2.01f), "2");
    EXPECT_EQ(textAt(3.01f), "1");
    EXPECT_EQ(textAt(3.99f), "1");
    EXPECT_EQ(soundCount("countdown"), 3u);
    EXPECT_EQ(soundCount("runaway"), 0u);
    EXPECT_FALSE(run->startLabel->isVisible());
    // Called only to move time past 4 s; the text it returns is not needed.
    textAt(4.01f);
    EXPECT_FALSE(run->countdownNumber->isVisible());
    EXPECT_TRUE(run->startLabel->isVisible());
    EXPECT_EQ(soundCount("runaway"), 1u);
    EXPECT_EQ(host.count("logEventCustom"), 0u);

    const int more = finishIntro();
    // "START!" starts at 1.5 W and sweeps 1280 units at 1000 per second.
    EXPECT_NEAR(float(more), 1.28f * 60.f, 2.f);
    EXPECT_FALSE(run->startLabel->isVisible());
    EXPECT_FALSE(run->countdownBand->isVisible());
    EXPECT_EQ(host.count("logEventCustom"), 1u);
    // No obstacles exist when the countdown ends; the first step after it counts the first metre
    // and places the first ones.
    EXPECT_TRUE(run->obstaclesA.empty());
    EXPECT_EQ(run->metres, 0);
    h.step();
    EXPECT_EQ(run->metres, 1);
    EXPECT_FALSE(run->obstaclesA.empty());
}

TEST_F(RunMotionTest, FlickHintsSweepThreeTimesUpThenThreeTimesDown) {
    startRun();
    std::vector<int> sweepEnds;
    for (int frame = 1; frame < 330 && run->introActive; ++frame) {
        // Read before the step, which may move on to the next sweep; the arrows still show the one
        // that was current when the frame began.
        const int sweep = run->hintStep;
        h.step();
        if (sweep <= 5) {
            EXPECT_EQ(run->hintUpArrow->isVisible(), sweep <= 2) << "sweep " << sweep;
            EXPECT_NE(run->hintUpArrow->isVisible(), run->hintDownArrow->isVisible());
            EXPECT_EQ(run->hintUpLabel->isVisible(), run->hintUpArrow->isVisible());
            EXPECT_EQ(run->hintDownLabel->isVisible(), run->hintDownArrow->isVisible());
            EXPECT_FLOAT_EQ(run->hintUpArrow->getPositionY(), 460.f + run->hintPhase);
            EXPECT_FLOAT_EQ(run->hintDownArrow->getPositionY(), 340.f - run->hintPhase);
            // The opacity is cut to a whole number before the comparison, so fractions do not
            // matter.
            EXPECT_EQ(run->hintUpArrow->getOpacity(), std::uint8_t(int(run->hintOpacity)));
        }
        if (run->hintStep != sweep) sweepEnds.push_back(frame);
    }
    // Six ends, one for each of sweeps 0 to 5.
    ASSERT_EQ(sweepEnds.size(), 6u);
    // 120 units at 144 per second: 50 frames a sweep.
    for (std::size_t i = 1; i < sweepEnds.size(); ++i) {
        EXPECT_NEAR(sweepEnds[i] - sweepEnds[i - 1], 50, 1);
    }
    EXPECT_FALSE(run->hintUpArrow->isVisible());
    EXPECT_FALSE(run->hintDownArrow->isVisible());
}

TEST_F(RunMotionTest, ScenerySlidesAtItsParallaxAndWindowsWrap) {
    startRun();
    const float near0 = run->buildingNear->getPositionX();
    const float far0 = run->buildingFar->getPositionX();
    h.step(60);
    // At speed 500, one second moves the near strip by 0.8 * 500 = 400 and the far one by 0.3 *
    // 500 = 150.
    EXPECT_NEAR(run->buildingNear->getPositionX() - near0, -400.f, 1.f);
    EXPECT_NEAR(run->buildingFar->getPositionX() - far0, -150.f, 1.f);
    h.step(60);
    // The near strip wrapped once (it moved 800 of its 640).
    EXPECT_NEAR(run->buildingNear->getPositionX(), near0 - 160.f, 1.f);
    float rightmost = -1e9f;
    for (const auto& window : run->windows) {
        EXPECT_GE(window->getPositionX(), -60.f);
        EXPECT_LT(window->getPositionX(), 720.f);
        rightmost = std::max(rightmost, window->getPositionX());
    }
    // lastWindow has to keep naming the rightmost window even after windows have wrapped.
    EXPECT_EQ(run->windows[std::size_t(run->lastWindow)]->getPositionX(), rightmost);
}

}  // namespace
}  // namespace tarvex::test
