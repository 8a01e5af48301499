// Holes at the edges of their gap, and what a winged runner that sinks into
// one ends up losing.
#include <algorithm>

#include "run/run_constants.h"
#include "tests/run/run_fixture.h"

namespace tarvex::test {
namespace {

class HoleEdgeTest : public RunTest {
protected:
    // A run past its countdown with one heart and the course held back.
    void startCourse() {
        setRank(kPermanentLife, 1);
        startRun();
        finishIntro();
        holdCourse();
    }
};

enum class Outcome { Nothing, HeartSpent, Underfoot };

struct HoleCase {
    const char* what;
    int pattern;  // 0 narrow, 9 wide
    float x;
    int lane;  // the runner's lane; its sprite stays at x 118
    float height;
    bool wings;
    bool noHole;
    Outcome outcome;
};

// The runner's x is 118; the gap is x + 90 + 28 L < 118 < x + width − 70 + 28 L.
const HoleCase kHoleCases[] = {
    {"narrow, near lip", 0, 0.f, 1, 0.f, false, false, Outcome::Nothing},
    {"narrow, just past the near lip", 0, -0.5f, 1, 0.f, false, false, Outcome::HeartSpent},
    {"narrow, just before the far lip", 0, -47.5f, 1, 0.f, false, false, Outcome::HeartSpent},
    {"narrow, far lip", 0, -48.f, 1, 0.f, false, false, Outcome::Nothing},
    {"wide, just past the near lip", 9, -0.5f, 1, 0.f, false, false, Outcome::HeartSpent},
    {"wide, just before the far lip", 9, -175.5f, 1, 0.f, false, false, Outcome::HeartSpent},
    {"wide, far lip", 9, -176.f, 1, 0.f, false, false, Outcome::Nothing},
    // The gap follows the lane the runner counts as in, not where its sprite is.
    {"lane 2 mid-change, short of the gap", 0, -20.f, 2, 0.f, false, false, Outcome::Nothing},
    {"lane 2 mid-change, over the gap", 0, -30.f, 2, 0.f, false, false, Outcome::HeartSpent},
    {"airborne", 0, -20.f, 1, 0.5f, false, false, Outcome::Nothing},
    {"already sinking", 0, -20.f, 1, -3.f, false, false, Outcome::HeartSpent},
    {"with the bridge", 9, -20.f, 1, 0.f, false, true, Outcome::Nothing},
    {"with wings", 0, -20.f, 1, 0.f, true, false, Outcome::Underfoot},
    {"with wings and the bridge", 0, -20.f, 1, 0.f, true, true, Outcome::Underfoot},
};

TEST_F(HoleEdgeTest, TheGapAtItsEdges) {
    startCourse();
    for (const HoleCase& c : kHoleCases) {
        run->hearts[0]->setVisible(true);
        run->currentLane = run->targetLane = c.lane;
        run->jumpHeight = c.height;
        run->wingOn = c.wings;
        run->noHoleOn = c.noHole;
        run->noHoleFade = 0.f;
        run->holeUnderfoot = false;
        GameLayer::SpriteList list;
        run->make_obst(list, c.pattern, false);
        list[0]->setPositionX(c.x);
        EXPECT_FALSE(run->move_obst(list, 0.f)) << c.what;

        const bool spent = !run->hearts[0]->isVisible();
        EXPECT_EQ(spent, c.outcome == Outcome::HeartSpent) << c.what;
        EXPECT_EQ(run->holeUnderfoot, c.outcome == Outcome::Underfoot) << c.what;
        EXPECT_FALSE(run->isDead) << c.what;
        if (spent) {
            EXPECT_EQ(run->jumpHeight, 0.f) << c.what;
            EXPECT_TRUE(run->noHoleOn) << c.what;
            EXPECT_EQ(run->noHoleFade, 1.f) << c.what << ": the bridge blinks away";
        }
        for (const auto& piece : list) piece->removeFromParentAndCleanup(true);
    }
}

// Over a wide hole a winged runner sinks below 240 before the gap has passed:
// the heart goes then, and the bridge carries it over the rest of the hole.
TEST_F(HoleEdgeTest, WithWingsAndAHeartAWideHoleTakesTheHeartAtTheSinkLimit) {
    startCourse();
    run->wingOn = true;
    run->make_obst(run->obstaclesA, 9, false);
    run->obstaclesA[0]->setPositionX(40.f);
    float deepest = 0.f;
    int frames = 0;
    while (run->hearts[0]->isVisible() && frames < 60) {
        h.step();
        ++frames;
        deepest = std::min(deepest, run->jumpHeight);
    }
    ASSERT_FALSE(run->hearts[0]->isVisible());
    // The step that passes 240 sets the height back to 0, so the deepest
    // height seen is the frame before; the gap was not left yet.
    EXPECT_LT(deepest, -200.f);
    EXPECT_GT(run->obstaclesA[0]->getPositionX() + 336.f - 70.f + 28.f, 118.f);
    EXPECT_EQ(run->jumpHeight, 0.f);
    EXPECT_TRUE(run->noHoleOn);
    EXPECT_FALSE(run->isDead);
    EXPECT_EQ(soundCount("damage"), 1u);
    // Unlike a heart spent on leaving the hole, the frame went on: the marker
    // and the bridge's blink already ran once.
    EXPECT_EQ(run->damageTimer, 99);
    EXPECT_FLOAT_EQ(run->noHoleFade, 1.f + 1.f / 60.f);

    // Across the rest of the hole the runner stays on the road.
    while (run->obstaclesA[0]->getPositionX() > -200.f && frames < 120) {
        h.step();
        ++frames;
        EXPECT_EQ(run->jumpHeight, 0.f);
    }
    EXPECT_FALSE(run->isDead);
}

}  // namespace
}  // namespace tarvex::test
