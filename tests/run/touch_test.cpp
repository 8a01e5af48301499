// Touches on the run: flicks change lane, taps in the band jump, the corner
// pauses, and before the countdown ends the plates choose the start items.
#include "run/run_constants.h"
#include "screens/interstitial_layer.h"
#include "services/helper.h"
#include "tests/run/run_fixture.h"

namespace tarvex::test {
namespace {

using TouchTest = RunTest;

// Points in the 640 by 1136 design, with y counted upwards: the band point lies low on the screen
// and the pause corner 50 in from the top left.
constexpr eng::Vec2 kPlayfield{320.f, 600.f};
constexpr eng::Vec2 kBand{320.f, 150.f};
constexpr eng::Vec2 kPauseCorner{50.f, 1136.f - 50.f};

// Current and target lane are set together so that no lane change is left pending. The runner is
// put where that lane rests: lane 2 gives y = 380 + 112 = 492 and x = 90 + 56 = 146.
void putInLane(GameLayer* run, int lane) {
    run->currentLane = run->targetLane = lane;
    run->runnerY = 380.f + 56.f * float(lane);
    run->runnerX = 90.f + 28.f * float(lane);
}

struct FlickCase {
    float dy;
    int from;
    int to;
    bool sound;  // only a lane change while the finger is down plays one
};

// The distance has to exceed 20: a flick of 20 leaves the lane alone and 21 changes it. Flicks of
// up to 80 change lane silently when the finger lifts, while 100 already does so during the drag
// and plays the sound. Lanes 0 and 2 are the ends, so a flick beyond them leaves the lane as it
// was.
const FlickCase kFlicks[] = {
    {19.f, 0, 0, false},  {20.f, 0, 0, false},   {21.f, 0, 1, false},  {50.f, 0, 1, false},
    {80.f, 0, 1, false},  {100.f, 0, 1, true},   {-19.f, 2, 2, false}, {-20.f, 2, 2, false},
    {-50.f, 2, 1, false}, {-80.f, 2, 1, false},  {-100.f, 2, 1, true}, {100.f, 2, 2, false},
    {50.f, 2, 2, false},  {-100.f, 0, 0, false}, {-50.f, 0, 0, false}, {50.f, 1, 2, false},
    {-50.f, 1, 0, false},
};

TEST_F(TouchTest, FlickThresholdsAndLaneLimits) {
    startRun();
    for (const FlickCase& c : kFlicks) {
        // Each row starts from its own lane, otherwise the result of the row before would decide
        // where this one begins.
        putInLane(run, c.from);
        clearSounds();
        h.flick(kPlayfield, kPlayfield + eng::Vec2(0.f, c.dy), 4);
        // Gives the lane change time to finish, since currentLane and runnerY are compared with
        // their final values.
        h.step(6);
        EXPECT_EQ(run->currentLane, c.to) << "flick of " << c.dy << " from lane " << c.from;
        EXPECT_EQ(run->runnerY, 380.f + 56.f * float(c.to)) << c.dy;
        EXPECT_EQ(soundCount("speedmove"), c.sound ? 1u : 0u) << c.dy << " from " << c.from;
        EXPECT_FALSE(run->swipeTracking);
    }
}

TEST_F(TouchTest, AFlickTowardsNoLaneKeepsTrackingUntilTheFingerLifts) {
    startRun();
    putInLane(run, 2);
    h.press(kPlayfield);
    // Lane 2 has no lane above it, so even 120 upwards changes nothing and the touch stays a
    // candidate for a flick.
    h.drag(kPlayfield + eng::Vec2(0.f, 120.f));
    EXPECT_TRUE(run->swipeTracking);
    EXPECT_EQ(run->currentLane, 2);
    // The distance counts from where the touch began, not from where it turned.
    h.drag(kPlayfield + eng::Vec2(0.f, -90.f));
    EXPECT_EQ(run->targetLane, 1);
    h.release(kPlayfield + eng::Vec2(0.f, -90.f));
    EXPECT_FALSE(run->swipeTracking);
}

TEST_F(TouchTest, ACancelledTouchEndsLikeARelease) {
    startRun();
    putInLane(run, 0);
    h.press(kPlayfield);
    // 40 is past the threshold of 20 but too short to change lane during the drag, so the change
    // seen below has to come from the cancel.
    h.drag(kPlayfield + eng::Vec2(0.f, 40.f));
    h.cancel(kPlayfield + eng::Vec2(0.f, 40.f));
    h.step(5);
    EXPECT_EQ(run->currentLane, 1);
    EXPECT_FALSE(run->swipeTracking);
}

TEST_F(TouchTest, NoNewFlickStartsWhileALaneChangeRuns) {
    startRun();
    putInLane(run, 0);
    h.flick(kPlayfield, kPlayfield + eng::Vec2(0.f, 100.f), 4);
    // Without a shift still under way the next press would be an ordinary one and the test would
    // prove nothing.
    ASSERT_NE(run->laneShift, 0.f);
    h.press(kPlayfield);
    EXPECT_FALSE(run->swipeTracking);
    h.release(kPlayfield);
}

TEST_F(TouchTest, ABandTapJumpsAndASecondTapInTheAirStartsAFlickInstead) {
    startRun();
    finishIntro();
    // With the course emptied, no obstacle can end the run or disturb the jump while it is
    // measured.
    holdCourse();
    clearSounds();
    h.tap(kBand);
    EXPECT_TRUE(run->isJumping);
    EXPECT_EQ(soundCount("jump02"), 1u);
    EXPECT_EQ(run->jumpButton->getColor(), eng::Color3B(100, 100, 100));
    const float speed = run->verticalSpeed;
    h.press(kBand);
    EXPECT_TRUE(run->swipeTracking) << "the band is part of the playfield for flicks";
    // A second jump would have set the speed back up. A lower value shows that the press left the
    // runner to gravity.
    EXPECT_LT(run->verticalSpeed, speed) << "no second jump";
    EXPECT_EQ(soundCount("jump02"), 1u);
    // A flick that starts in the band changes lane during the jump.
    h.drag(kBand + eng::Vec2(0.f, 90.f));
    EXPECT_EQ(run->targetLane, 2);
    h.release(kBand + eng::Vec2(0.f, 90.f));
    h.step(40);
    EXPECT_FALSE(run->isJumping);
    EXPECT_EQ(run->jumpButton->getColor(), eng::Color3B(255, 255, 255));
    EXPECT_EQ(run->currentLane, 2);
}

TEST_F(TouchTest, WithWingsEveryBandTapJumpsAgainInTheAir) {
    startRun();
    finishIntro();
    holdCourse();
    // Set directly, so that the test needs no wing item on the course.
    run->wingOn = true;
    h.tap(kBand);
    h.step(10);
    const float before = run->verticalSpeed;
    h.press(kBand);
    EXPECT_FALSE(run->swipeTracking);
    EXPECT_GT(run->verticalSpeed, before);
    // The jump starts at 2.5 times the run speed, and the frame of the press has already taken off
    // one sixtieth of the gravity. At a run speed of 500 that is 1250 less one frame's pull.
    EXPECT_NEAR(run->verticalSpeed, 2.5f * run->runSpeed - run->gravity / 60.f, 1.f);
    EXPECT_NE(run->jumpButton->getColor(), eng::Color3B(100, 100, 100)) << "not pressed grey";
    h.release(kBand);
}

TEST_F(TouchTest, TheStartPlatesChooseTheStartItemsUntilTheCountdownEnds) {
    setRank(kStartDash, 1);
    setRank(kTempLife, 2);
    setRank(kPermanentLife, 1);
    startRun();
    clearSounds();
    h.tap(100.f, 300.f);
    EXPECT_TRUE(run->dashPlate.enabled->isVisible());
    h.tap(100.f, 300.f);
    EXPECT_FALSE(run->dashPlate.enabled->isVisible()) << "a second tap takes it back";
    h.tap(100.f, 300.f);
    h.tap(540.f, 300.f);
    EXPECT_TRUE(run->lifePlate.enabled->isVisible());
    // Three taps on the dash plate and one on the life plate: taking a choice back sounds like
    // making it.
    EXPECT_EQ(soundCount("select"), 4u);
    EXPECT_FALSE(run->isJumping);
    // Outside the plates the lower band starts a flick as usual.
    h.tap(320.f, 300.f);
    EXPECT_EQ(soundCount("select"), 4u);

    finishIntro();
    for (const auto* plate : {&run->dashPlate, &run->lifePlate}) {
        EXPECT_FALSE(plate->disabled->isVisible());
        EXPECT_FALSE(plate->enabled->isVisible());
        EXPECT_FALSE(plate->icon->isVisible());
        EXPECT_FALSE(plate->label->isVisible());
    }
    EXPECT_TRUE(run->dashActive);
    EXPECT_TRUE(run->invincibleOn);
    EXPECT_TRUE(run->noHoleOn);
    EXPECT_TRUE(run->noHoleRoad->isVisible());
    EXPECT_EQ(run->runner->getOpacity(), 80);
    EXPECT_EQ(soundCount("speedup"), 1u);
    EXPECT_TRUE(run->hearts[1]->isVisible()) << "the spare slot holds the temporary life";
    // The rank was saved as 2, so starting with the temporary life has used up one.
    EXPECT_EQ(Helper::getRank(kTempLife), 1);

    // The dash speed shows one frame after the countdown ends, and finishIntro stops on the ending
    // frame itself.
    h.step();
    EXPECT_EQ(run->runSpeed, 10000.f);
    // After the countdown the plates are gone and taps there do nothing to them.
    h.tap(100.f, 300.f);
    EXPECT_FALSE(run->dashPlate.enabled->isVisible());
}

TEST_F(TouchTest, TheDashRunsToItsMetresThenBothEffectsBlinkOff) {
    setRank(kStartDash, 1);
    startRun();
    h.tap(100.f, 300.f);
    finishIntro();
    int frames = 0;
    // The course is not held back here, so the runner meets whatever is laid while dashing. That
    // is why isDead is checked in every frame. The cap of 2000 keeps a dash that never ends from
    // hanging the test.
    while (run->dashActive && frames < 2000) {
        h.step();
        ++frames;
        EXPECT_FALSE(run->isDead);
    }
    // The dash is due to end at 30 metres, and the upper bound leaves room for the distance
    // covered in its last frames.
    EXPECT_GE(run->metres, 30);
    EXPECT_LE(run->metres, 32);
    // Set to 1 and already one frame into the blink.
    EXPECT_FLOAT_EQ(run->invincibleFade, 1.f + 1.f / 60.f);
    EXPECT_FLOAT_EQ(run->noHoleFade, 1.f + 1.f / 60.f);
    EXPECT_EQ(run->invincibleLength, 0);
    h.step();
    // The normal speed returns a frame later and follows from the distance: 30 metres give 500 +
    // 60 = 560.
    EXPECT_EQ(run->runSpeed, 500.f + 2.f * float(run->metres));
    int blink = 0;
    while ((run->invincibleOn || run->noHoleOn) && blink < 400) {
        h.step();
        ++blink;
    }
    // Both effects have to be off before the loop ends, so this measures the longer of the two, a
    // little over four seconds at 60 frames a second.
    EXPECT_NEAR(blink, 250, 2);
}

TEST_F(TouchTest, TappingThePauseCornerTwiceOpensOneDialogAndFreezesTheRun) {
    startRun();
    finishIntro();
    clearSounds();
    h.tap(kPauseCorner);
    h.tap(kPauseCorner);
    int dialogs = 0;
    // Adds one for each child with the dialog's tag. Looking the tag up would return a single
    // child and hide a second dialog.
    for (eng::Node* child : run->getChildren()) dialogs += child->getTag() == 10000;
    EXPECT_EQ(dialogs, 1);
    auto* dialog = dynamic_cast<InterstitialLayer*>(run->getChildByTag(10000));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mode, 2);
    EXPECT_EQ(dialog->getLocalZOrder(), 2020);
    EXPECT_EQ(soundCount("button"), 1u);
    EXPECT_FALSE(run->pauseButton->isVisible());
    EXPECT_EQ(run->phase(), GameLayer::RunPhase::Paused);

    const int metres = run->metres;
    // The metres are whole numbers and could stand still by rounding, so the position of a scenery
    // strip is compared as well.
    const float strip = run->buildingNear->getPositionX();
    h.step(120);
    EXPECT_EQ(run->metres, metres);
    EXPECT_EQ(run->buildingNear->getPositionX(), strip);
    // The dialog swallows taps on the band: no jump under it.
    h.tap(kBand);
    EXPECT_FALSE(run->isJumping);
}

TEST_F(TouchTest, APauseDuringTheCountdownFreezesItUntilResumed) {
    startRun();
    h.step(90);  // the number shows "3"
    h.tap(kPauseCorner);
    ASSERT_TRUE(run->isPaused());
    // These are read after the pause has taken hold, so the exact comparisons below allow no
    // further frame of movement.
    const float time = run->introTime;
    const float phase = run->hintPhase;
    const float strip = run->buildingNear->getPositionX();
    const std::string number = Harness::labelText(run->countdownNumber);
    clearSounds();
    h.step(180);
    EXPECT_EQ(run->introTime, time);
    EXPECT_EQ(run->hintPhase, phase);
    EXPECT_EQ(run->buildingNear->getPositionX(), strip);
    EXPECT_EQ(Harness::labelText(run->countdownNumber), number);
    EXPECT_EQ(soundCount("countdown"), 0u);

    auto* dialog = run->getChildByTag(10000);
    ASSERT_NE(dialog, nullptr);
    eng::Node* resume = h.findByTag(dialog, InterstitialLayer::kResumeButton);
    ASSERT_NE(resume, nullptr);
    const eng::Rect box = resume->getBoundingBox();
    // The bounding box is in the coordinates of the button's parent, so the parent converts its
    // centre into the world position that a tap needs.
    h.tap(resume->getParent()->convertToWorldSpace({box.midX(), box.midY()}));
    EXPECT_TRUE(run->pauseButton->isVisible());
    EXPECT_EQ(run->getChildByTag(10000), nullptr);
    // The countdown goes on from the stored time within the tap itself, without another step.
    EXPECT_GT(run->introTime, time);
}

TEST_F(TouchTest, TheDemoClaimsNoTouch) {
    startDemo();
    // The demo's lane is remembered rather than assumed, so the check holds whichever lane it
    // starts in.
    const int lane = run->currentLane;
    h.tap(kBand);
    h.flick(kPlayfield, kPlayfield + eng::Vec2(0.f, 100.f), 4);
    h.tap(kPauseCorner);
    EXPECT_FALSE(run->isJumping);
    EXPECT_EQ(run->currentLane, lane);
    EXPECT_FALSE(run->swipeTracking);
    EXPECT_EQ(run->getChildByTag(10000), nullptr);
}

TEST_F(TouchTest, TouchesDuringTheDeathAreClaimedAndDoNothing) {
    startRun();
    finishIntro();
    holdCourse();
    run->gameover_obst();  // no heart: the hit death starts
    ASSERT_TRUE(run->isDead);
    h.tap(kBand);
    h.flick(kPlayfield, kPlayfield + eng::Vec2(0.f, 100.f), 4);
    h.tap(kPauseCorner);
    EXPECT_FALSE(run->isJumping);
    EXPECT_FALSE(run->swipeTracking);
    EXPECT_EQ(run->getChildByTag(10000), nullptr);
    // Opening the pause dialog hides this button, so its being visible confirms that the corner
    // tap did nothing.
    EXPECT_TRUE(run->pauseButton->isVisible());
}

}  // namespace
}  // namespace tarvex::test
