// Pieces meeting the runner: hit windows at their edges, holes and falls,
// hearts, effects and their blinking end, coins and metres.
#include <optional>
#include <vector>

#include "run/run_constants.h"
#include "screens/result_layer.h"
#include "tests/run/run_fixture.h"

namespace tarvex::test {
namespace {

// Length of one frame in seconds, for tests that call move_obst directly and want movement. Tests
// that pass 0 instead keep the pieces exactly where they were put, so that an edge is judged at
// its own x.
constexpr float kDt = 1.f / 60.f;

// Two ways of testing meet here. Window tests build a list of their own and call move_obst on it
// for a single frame. Course tests put pieces into the run's own lists and let the harness step
// whole frames, so that timers, blinks and markers run as well.
class CollisionTest : public RunTest {
protected:
    // A run past its countdown with the course held back; the runner stands
    // in lane 1 at x 118, baseline 436.
    GameLayer* startCourse(int hearts) {
        // The rank is set before the run starts, so that the new run has this many hearts. With 0
        // the first hit is deadly; with 2, hearts[1] is lost before hearts[0].
        setRank(kPermanentLife, hearts);
        startRun();
        finishIntro();
        holdCourse();
        return run;
    }

    // Lays one piece by its builder into a three-lane list at `lane`, the
    // other lanes placeholders, and puts it at x (and y when given).
    eng::Sprite* place(GameLayer::SpriteList& list, int tag, int lane, float x,
                       std::optional<float> y = {}) {
        // The list is built from lane 0 to lane 2 because the index of an ordinary piece stands
        // for its lane. A wall placed at index 0, for example, does not touch a runner in lane 1
        // even when its x lies inside the window.
        for (int l = 0; l < 3; ++l) {
            if (l != lane) {
                run->make_empty(list, l);
                continue;
            }
            // Builders draw from the scripted random numbers, so each script is set right before
            // its builder. For bullets the first number picks the kind: the low tag gives 0, the
            // high tag 1. For items the numbers are kind, road or air, and stagger, so tag 51
            // scripts {1, 1, 0}, a wing in the air.
            switch (tag) {
                case GameLayer::kWallTag:
                    h.random().script({0});
                    run->make_wall(list, l);
                    break;
                case GameLayer::kNeedleTag:
                    h.random().script({0});
                    run->make_needle(list, l);
                    break;
                case GameLayer::kRockTag:
                    h.random().script({0});
                    run->make_rock(list, l);
                    break;
                case GameLayer::kLowBulletTag:
                case GameLayer::kHighBulletTag:
                    h.random().script({std::uint32_t(tag - GameLayer::kLowBulletTag), 0});
                    run->make_bullet(list, l);
                    break;
                case 41:
                case 51:
                    h.random().script({1, std::uint32_t(tag == 51), 0});
                    run->make_item(list, l);
                    break;
                default:
                    ADD_FAILURE() << "no builder for tag " << tag;
            }
        }
        // The position is set after building, over the one the builder chose. Without a y the
        // builder's own height is kept, which already fits the lane.
        eng::Sprite* piece = list[std::size_t(lane)].get();
        piece->setPosition(x, y.value_or(piece->getPositionY()));
        return piece;
    }

    // A sweeper is one sprite that crosses lanes, so it is met by its y and not by its list index.
    // It needs no placeholders and is added to the end of whatever the list already holds.
    eng::Sprite* placeSweeper(GameLayer::SpriteList& list, int tag, float x, float y) {
        const bool wall =
            tag == GameLayer::kSweepWallFartherTag || tag == GameLayer::kSweepWallNearerTag;
        // The second scripted number is the direction, 0 for farther and 1 for nearer. Taking it
        // as tag − base relies on each nearer tag being one above its farther tag.
        const int base = wall ? GameLayer::kSweepWallFartherTag : GameLayer::kSweepNeedleFartherTag;
        h.random().script({0, std::uint32_t(tag - base)});
        run->make_obst(list, wall ? 12 : 8, false);
        list.back()->setPosition(x, y);
        return list.back().get();
    }

    // Each piece is detached from its parent node before the list lets go of it. Cases that share
    // one run call this at their end, so that no piece of one case is left in the layer during the
    // next.
    void clear(GameLayer::SpriteList& list) {
        for (const auto& piece : list) piece->removeFromParentAndCleanup(true);
        list.clear();
    }
};

// One row: a piece at x (and y), the runner at height h; the runner's x is 118.
struct HitCase {
    const char* what;
    int tag;
    int index;  // list index of the piece; the runner is in lane 1
    float x;
    float y;  // sweepers only
    // Set as the run's jumpHeight, that is, units above the road and not a y on the screen.
    float height;
    // Expected result for a runner without invincibility. With it the test expects no hit in any
    // row, whatever stands here.
    bool hit;
};

const HitCase kHitWindows[] = {
    {"wall left edge", GameLayer::kWallTag, 1, 88.f, 0, 0.f, false},
    {"wall left inside", GameLayer::kWallTag, 1, 87.5f, 0, 0.f, true},
    {"wall right inside", GameLayer::kWallTag, 1, 28.5f, 0, 0.f, true},
    {"wall right edge", GameLayer::kWallTag, 1, 28.f, 0, 0.f, false},
    {"wall at 219", GameLayer::kWallTag, 1, 50.f, 0, 219.f, true},
    {"wall at 219.9", GameLayer::kWallTag, 1, 50.f, 0, 219.9f, true},
    {"wall at 220", GameLayer::kWallTag, 1, 50.f, 0, 220.f, false},
    {"wall in another lane", GameLayer::kWallTag, 0, 50.f, 0, 0.f, false},
    {"needle left edge", GameLayer::kNeedleTag, 1, 88.f, 0, 0.f, false},
    {"needle left inside", GameLayer::kNeedleTag, 1, 87.5f, 0, 0.f, true},
    {"needle right inside", GameLayer::kNeedleTag, 1, 8.5f, 0, 0.f, true},
    {"needle right edge", GameLayer::kNeedleTag, 1, 8.f, 0, 0.f, false},
    {"needle at 19.5", GameLayer::kNeedleTag, 1, 50.f, 0, 19.5f, true},
    {"needle at 20", GameLayer::kNeedleTag, 1, 50.f, 0, 20.f, false},
    {"needle in another lane", GameLayer::kNeedleTag, 2, 50.f, 0, 0.f, false},
    {"rock on the road", GameLayer::kRockTag, 1, 8.5f, 0, 0.f, true},
    {"rock at 20", GameLayer::kRockTag, 1, 50.f, 0, 20.f, false},
    {"low bullet at 19.5", GameLayer::kLowBulletTag, 1, 50.f, 0, 19.5f, true},
    {"low bullet at 20", GameLayer::kLowBulletTag, 1, 50.f, 0, 20.f, false},
    {"low bullet right edge", GameLayer::kLowBulletTag, 1, 8.f, 0, 0.f, false},
    {"high bullet on the road", GameLayer::kHighBulletTag, 1, 50.f, 0, 0.f, false},
    {"high bullet at 80", GameLayer::kHighBulletTag, 1, 50.f, 0, 80.f, false},
    {"high bullet at 80.5", GameLayer::kHighBulletTag, 1, 50.f, 0, 80.5f, true},
    {"high bullet at 170", GameLayer::kHighBulletTag, 1, 50.f, 0, 170.f, true},
    {"high bullet at 219.5", GameLayer::kHighBulletTag, 1, 50.f, 0, 219.5f, true},
    {"high bullet at 220", GameLayer::kHighBulletTag, 1, 50.f, 0, 220.f, false},
    {"sweeping needle left edge", GameLayer::kSweepNeedleFartherTag, 0, 88.f, 436.f, 0.f, false},
    {"sweeping needle left inside", GameLayer::kSweepNeedleFartherTag, 0, 87.5f, 436.f, 0.f, true},
    {"sweeping needle right inside", GameLayer::kSweepNeedleNearerTag, 0, 8.5f, 436.f, 0.f, true},
    {"sweeping needle right edge", GameLayer::kSweepNeedleNearerTag, 0, 8.f, 436.f, 0.f, false},
    {"sweeping needle at 20", GameLayer::kSweepNeedleFartherTag, 0, 50.f, 436.f, 20.f, true},
    {"sweeping needle at 20.5", GameLayer::kSweepNeedleFartherTag, 0, 50.f, 436.f, 20.5f, false},
    {"sweeping needle a lane below", GameLayer::kSweepNeedleFartherTag, 0, 50.f, 416.f, 0.f, false},
    {"sweeping needle just inside below", GameLayer::kSweepNeedleFartherTag, 0, 50.f, 416.5f, 0.f,
     true},
    {"sweeping needle just inside above", GameLayer::kSweepNeedleNearerTag, 0, 50.f, 455.5f, 0.f,
     true},
    {"sweeping needle a lane above", GameLayer::kSweepNeedleNearerTag, 0, 50.f, 456.f, 0.f, false},
    {"sweeping wall left edge", GameLayer::kSweepWallFartherTag, 0, 88.f, 436.f, 0.f, false},
    {"sweeping wall left inside", GameLayer::kSweepWallFartherTag, 0, 87.5f, 436.f, 0.f, true},
    {"sweeping wall right inside", GameLayer::kSweepWallNearerTag, 0, 28.5f, 436.f, 0.f, true},
    {"sweeping wall right edge", GameLayer::kSweepWallNearerTag, 0, 28.f, 436.f, 0.f, false},
    {"sweeping wall at 220", GameLayer::kSweepWallFartherTag, 0, 50.f, 436.f, 220.f, true},
    {"sweeping wall at 220.5", GameLayer::kSweepWallFartherTag, 0, 50.f, 436.f, 220.5f, false},
};

// Each row is played twice in the same run, without and with invincibility. A missing heart is the
// sign of a hit, which is why the run has exactly one.
TEST_F(CollisionTest, HitWindowsAtTheirEdges) {
    startCourse(1);
    for (const HitCase& c : kHitWindows) {
        for (bool invincible : {false, true}) {
            // A hit hides the heart and starts a blink that itself makes the runner invincible.
            // Without this reset a row after a hit would start protected and pass or fail for the
            // wrong reason.
            run->hearts[0]->setVisible(true);
            run->invincibleOn = invincible;
            run->invincibleFade = 0.f;
            run->damageTimer = 0;
            run->jumpHeight = c.height;
            GameLayer::SpriteList list;
            // Sweepers are told apart by a tag range, which holds as long as their four tags stay
            // together, from the farther needle to the nearer wall.
            const bool sweeper = c.tag >= GameLayer::kSweepNeedleFartherTag &&
                                 c.tag <= GameLayer::kSweepWallNearerTag;
            if (sweeper) {
                placeSweeper(list, c.tag, c.x, c.y);
            } else {
                place(list, c.tag, c.index, c.x);
            }
            // The heart takes the hit, so move_obst returns false in hit rows and missed rows
            // alike; the outcome has to be read from the heart.
            EXPECT_FALSE(run->move_obst(list, 0.f));
            const bool hit = !run->hearts[0]->isVisible();
            EXPECT_EQ(hit, c.hit && !invincible) << c.what << (invincible ? " (invincible)" : "");
            if (hit) {
                // The timer still has its full 100 because move_obst alone does not count it down.
                // In whole frames it has already started to run, as the bridge test below shows
                // with 96.
                EXPECT_EQ(run->damageTimer, 100) << c.what;
            }
            clear(list);
        }
    }
}

// Like HitCase, but for an item in the runner's own lane. The tag decides whether the item lies on
// the road or hangs in the air, and height is again the jumpHeight.
struct PickCase {
    const char* what;
    int tag;  // 41 a wing on the road, 51 a wing in the air
    float x;
    float height;
    bool picked;
};

// Items are easier to meet than obstacles: their window runs from x 88 down to −12, 100 units
// against 80 for a needle and 60 for a wall. Road items need a height below 20, air items one
// above 80 and below 240. The edges themselves miss.
const PickCase kPickWindows[] = {
    {"road item left edge", 41, 88.f, 0.f, false},
    {"road item left inside", 41, 87.5f, 0.f, true},
    {"road item right inside", 41, -11.5f, 0.f, true},
    {"road item right edge", 41, -12.f, 0.f, false},
    {"road item at 19.5", 41, 50.f, 19.5f, true},
    {"road item at 20", 41, 50.f, 20.f, false},
    {"air item on the road", 51, 50.f, 0.f, false},
    {"air item at 80", 51, 50.f, 80.f, false},
    {"air item at 80.5", 51, 50.f, 80.5f, true},
    {"air item at 239.5", 51, 50.f, 239.5f, true},
    {"air item at 240", 51, 50.f, 240.f, false},
};

// A pick-up has to show in three ways at once: the item is hidden, the wing is on and the sound
// has played. A miss must show none of them.
TEST_F(CollisionTest, ItemsArePickedUpInTheirWindows) {
    setRank(kWing, 1);
    startCourse(1);
    for (const PickCase& c : kPickWindows) {
        // Cleared for each row, since a wing left on by the row before would look like a pick-up.
        run->wingOn = false;
        run->jumpHeight = c.height;
        GameLayer::SpriteList list;
        eng::Sprite* item = place(list, c.tag, 1, c.x);
        // The tag follows from the scripted kind and place, so this catches a builder that reads
        // its random numbers in another order before the window is judged with the wrong item.
        ASSERT_EQ(item->getTag(), c.tag);
        clearSounds();
        run->move_obst(list, 0.f);
        EXPECT_EQ(!item->isVisible(), c.picked) << c.what;
        EXPECT_EQ(run->wingOn, c.picked) << c.what;
        EXPECT_EQ(soundCount("getstar"), c.picked ? 1u : 0u) << c.what;
        // A picked item is not picked again.
        if (c.picked) {
            // The effect is switched off by hand so that a second pick-up of the hidden item would
            // be seen.
            run->wingOn = false;
            run->move_obst(list, 0.f);
            EXPECT_FALSE(run->wingOn) << c.what;
        }
        EXPECT_TRUE(run->hearts[0]->isVisible()) << "items never hurt";
        clear(list);
    }
}

// The three picks happen in one run and are not reset in between, so each effect is started while
// the earlier ones are still on.
TEST_F(CollisionTest, EachItemKindStartsItsEffect) {
    for (Item item : {kInvincible, kWing, kNoHole}) setRank(item, 1);
    startCourse(0);
    // Builds a row with the item in the runner's lane, at x 50 and so well inside the window, and
    // plays one frame of it. The script is set before the first make_empty, so it works only while
    // placeholders draw no random numbers; otherwise the kind would be used up before make_item.
    auto pick = [&](std::uint32_t kind) {
        GameLayer::SpriteList list;
        h.random().script({kind, 0, 0});  // on the road, no stagger
        run->make_empty(list, 0);
        run->make_item(list, 1);
        run->make_empty(list, 2);
        list[1]->setPositionX(50.f);
        run->jumpHeight = 0.f;
        run->move_obst(list, 0.f);
        clear(list);
    };
    pick(0);
    EXPECT_TRUE(run->invincibleOn);
    EXPECT_EQ(run->runner->getOpacity(), 80);
    EXPECT_EQ(run->shadow->getOpacity(), 80);
    // With the wing on, the button shows the wing label instead of the jump label and takes
    // another colour, and one wing is shown behind the runner and one in front.
    pick(1);
    EXPECT_TRUE(run->wingOn);
    EXPECT_TRUE(run->wingLabel->isVisible());
    EXPECT_FALSE(run->jumpLabel->isVisible());
    EXPECT_TRUE(run->backWing->isVisible());
    EXPECT_TRUE(run->frontWing->isVisible());
    EXPECT_EQ(run->jumpButton->getColor(), eng::Color3B(200, 50, 50));
    pick(2);
    EXPECT_TRUE(run->noHoleOn);
    EXPECT_TRUE(run->noHoleRoad->isVisible());
}

TEST_F(CollisionTest, MuchCoinPaysByItsRank) {
    // Each rank gets a fresh run. The counter has to start at 0 again, because the check compares
    // the run's total and not the gain.
    for (const auto& [rank, paid] : {std::pair{1, 20}, {2, 100}, {3, 500}, {4, 1000}}) {
        setRank(kMuchCoin, rank);
        startCourse(0);
        GameLayer::SpriteList list;
        run->make_empty(list, 0);
        h.random().script({3, 1, 0});  // much-coin, in the air
        run->make_item(list, 1);
        list[1]->setPosition(50.f, 492.f);
        // Height 100 lies in the air item's window between 80 and 240; from the road the item
        // would be missed.
        run->jumpHeight = 100.f;
        run->move_obst(list, 0.f);
        EXPECT_EQ(run->coins, paid) << "rank " << rank;
        EXPECT_EQ(Harness::labelText(run->coinsLabel), std::to_string(paid) + " coins");
        auto* text = dynamic_cast<eng::Label*>(run->getChildByTag(100100));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), "+ " + std::to_string(paid));
        // The text starts 50 + 180 above the item, here at 492 + 230 = 722. The check further down
        // measures its rise from that height.
        EXPECT_EQ(text->getPosition(), eng::Vec2(50.f, 492.f + 50.f + 180.f));
        EXPECT_EQ(text->getLocalZOrder(), 1000);
        EXPECT_EQ(text->getTextColor(), eng::Color4B(255, 255, 0, 255));
        EXPECT_EQ(text->getOutlineWidth(), 6);
        // The 100 and 25 frames make 125, a little over 2 s at 60 frames per second, so the text
        // is seen high up before its end and gone shortly after it.
        h.step(100);
        EXPECT_GT(text->getPositionY(), 722.f + 200.f);
        h.step(25);
        EXPECT_EQ(run->getChildByTag(100100), nullptr) << "the text rises for 2 s, then goes";
        clear(list);
    }
}

// The sprite in the list is the rock's shadow on the road, and the falling rock is its child. The
// child's y and the opacity of the shadow both depend on how far the rock still is from its
// landing point.
TEST_F(CollisionTest, RocksFallOntoTheRunnersLaneAndShadowsDarken) {
    struct Case {
        int runnerLane;
        float x;
        float rockY;
        int opacity;
    };
    startCourse(0);
    // The expected heights follow 16 + 3.5 × (x − 200 − 28 × runner's lane) and stay at 16 after
    // landing. In lane 1 at x 400 this is 16 + 3.5 × 172 = 618; in lane 0 the rock lands 28
    // further left and is still 98 higher, at 716. The shadow goes from 50 far out to 255 at the
    // landing.
    for (const Case c :
         {Case{1, 600.f, 1318.f, 50}, Case{1, 400.f, 618.f, 127}, Case{1, 228.f, 16.f, 255},
          Case{1, 100.f, 16.f, 255}, Case{0, 400.f, 716.f, 106}, Case{2, 400.f, 520.f, 147}}) {
        run->currentLane = c.runnerLane;
        GameLayer::SpriteList list;
        // The rock is in lane 0; its landing point follows the runner's lane.
        eng::Sprite* rock = place(list, GameLayer::kRockTag, 0, c.x);
        run->jumpHeight = 100.f;
        run->move_obst(list, 0.f);
        EXPECT_FLOAT_EQ(rock->getChildByTag(GameLayer::kPieceChildTag)->getPositionY(), c.rockY)
            << c.x;
        EXPECT_EQ(rock->getChildByTag(GameLayer::kPieceChildTag)->getPositionX(), 2.f);
        EXPECT_EQ(rock->getOpacity(), c.opacity) << c.x;
        clear(list);
    }
}

TEST_F(CollisionTest, SweepersCrossTheLanesAndTurnAtTheOuterLanes) {
    startCourse(0);
    run->jumpHeight = 300.f;  // out of reach
    GameLayer::SpriteList list;
    // Starting at 361 and not at 360 keeps the turn frame certain. 36 steps of 200 / 60 make 120,
    // which from 360 would end exactly on the limit, where rounding could move the turn by a
    // frame.
    eng::Sprite* wall = placeSweeper(list, GameLayer::kSweepWallFartherTag, 600.f, 361.f);
    float lastY = 361.f;
    int turnFrame = -1;
    // 60 frames take the wall up to 480 and, in the 24 frames after the turn, back down to about
    // 400. It so passes through the three drawing bands in both directions.
    for (int frame = 1; frame <= 60; ++frame) {
        const float x = wall->getPositionX();
        const bool farther = wall->getTag() == GameLayer::kSweepWallFartherTag;
        run->move_obst(list, kDt);
        const float y = wall->getPositionY();
        // On the turning frame y is set to the limit itself, not limit plus overshoot, so this
        // frame fits neither of the step checks below.
        if (farther && wall->getTag() == GameLayer::kSweepWallNearerTag) {
            turnFrame = frame;
            EXPECT_EQ(y, 480.f);
        } else if (farther) {
            EXPECT_FLOAT_EQ(y, lastY + 200.f * kDt);
            EXPECT_FLOAT_EQ(wall->getPositionX(), x - 500.f * kDt + 100.f * kDt);
        } else {
            EXPECT_FLOAT_EQ(y, lastY - 200.f * kDt);
        }
        // The drawing order follows y and is renewed as the sweeper moves: the lower it stands on
        // the screen, the nearer it is and the higher its order.
        const int z = y < 416.f ? 31 : y < 472.f ? 21 : 11;
        EXPECT_EQ(wall->getLocalZOrder(), z) << "y " << y;
        lastY = y;
    }
    // 119 units at 200 per second: the 36th frame passes 480.
    EXPECT_EQ(turnFrame, 36);
    clear(list);
}

// A sweeping needle is laid 80 units below its lane's piece line, so in the
// near lanes one that moves nearer is already past the band's bottom: on its
// first frame it turns, and jumps sideways by half the distance it was out.
TEST_F(CollisionTest, SweepersTurnOnTheirFirstFrameWhenLaidOutsideTheBand) {
    struct Case {
        int pattern;  // 8 needle, 12 wall
        std::uint32_t k;
        std::uint32_t nearer;
        float laidY;
        int tag;  // after the first frame
        float y;
        float sideways;  // besides the course's own 500 × dt
    };
    // Sideways drift is half the vertical step, which matches the slant of the lanes: 28 units to
    // the right for 56 units up.
    constexpr float kStep = 200.f * kDt;
    constexpr float kSide = 100.f * kDt;
    // In each row the sideways value is half of y − laidY. The first needle is laid at 280 and put
    // at 360, so it moves 80 up and 40 sideways; the second goes from 336 to 360, 24 and 12. A
    // needle at 280 that moves farther is below the band too, but takes a normal step. A wall at
    // 360 that moves nearer turns where it stands and drifts by 0.
    const Case cases[] = {
        {8, 0, 1, 280.f, GameLayer::kSweepNeedleFartherTag, 360.f, 40.f},
        {8, 1, 1, 336.f, GameLayer::kSweepNeedleFartherTag, 360.f, 12.f},
        {8, 2, 1, 392.f, GameLayer::kSweepNeedleNearerTag, 392.f - kStep, -kSide},
        {8, 0, 0, 280.f, GameLayer::kSweepNeedleFartherTag, 280.f + kStep, kSide},
        {12, 0, 1, 360.f, GameLayer::kSweepWallFartherTag, 360.f, 0.f},
        {12, 2, 0, 472.f, GameLayer::kSweepWallFartherTag, 472.f + kStep, kSide},
        {12, 2, 1, 472.f, GameLayer::kSweepWallNearerTag, 472.f - kStep, -kSide},
    };
    startCourse(0);
    run->jumpHeight = 300.f;  // out of reach
    for (const Case& c : cases) {
        // The two scripted numbers are the lane the sweeper is laid in and its direction.
        GameLayer::SpriteList list = lay(c.pattern, false, {c.k, c.nearer});
        eng::Sprite* sweeper = list[0].get();
        const float laidX = 640.f + 28.f * float(c.k);
        ASSERT_EQ(sweeper->getPosition(), eng::Vec2(laidX, c.laidY)) << c.pattern << " k " << c.k;
        run->move_obst(list, kDt);
        EXPECT_EQ(sweeper->getTag(), c.tag) << c.pattern << " k " << c.k;
        EXPECT_FLOAT_EQ(sweeper->getPositionY(), c.y) << c.pattern << " k " << c.k;
        EXPECT_FLOAT_EQ(sweeper->getPositionX(), laidX - 500.f * kDt + c.sideways)
            << c.pattern << " k " << c.k;
        clear(list);
    }
}

// Three states are compared on the same pieces: steady invincibility, its blink, and steady
// invincibility again over a hole.
TEST_F(CollisionTest, InvinciblePiecesAreDrawnFaintExceptHolesAndItems) {
    startCourse(0);
    run->invincibleOn = true;
    run->jumpHeight = 300.f;
    GameLayer::SpriteList list;
    eng::Sprite* bullet = place(list, GameLayer::kLowBulletTag, 1, 400.f);
    run->move_obst(list, 0.f);
    EXPECT_EQ(bullet->getOpacity(), 80);
    EXPECT_EQ(bullet->getChildren()[0]->getOpacity(), 80);
    EXPECT_EQ(list[0]->getOpacity(), 80) << "placeholders too";

    // In the blink's even half the normal look is back; the shadow of a bullet
    // keeps its own opacity.
    run->invincibleFade = 1.f;
    run->move_obst(list, 0.f);
    EXPECT_EQ(bullet->getChildren()[0]->getOpacity(), 255);
    EXPECT_EQ(bullet->getOpacity(), 80);
    EXPECT_EQ(list[0]->getOpacity(), 255) << "placeholders back too";
    // A look set from outside between frames is put right on the next.
    list[0]->setOpacity(10);
    run->move_obst(list, 0.f);
    EXPECT_EQ(list[0]->getOpacity(), 255);
    clear(list);

    // Back to the steady effect, in which other pieces are faint. A hole at 255 therefore shows
    // that holes are left out, and not that the blink happened to be in its normal half.
    run->invincibleFade = 0.f;
    GameLayer::SpriteList hole;
    run->make_obst(hole, 0, false);
    run->move_obst(hole, 0.f);
    EXPECT_EQ(hole[0]->getOpacity(), 255);
    clear(hole);
}

// What a piece starts in a frame (a heart lost and its blink, a picked-up
// invincibility) holds for the pieces after it in the same list and frame,
// and not for those before it.
TEST_F(CollisionTest, APieceMeetsWhatTheOnesBeforeItStartedInTheSameFrame) {
    constexpr int kSweeper = GameLayer::kSweepNeedleFartherTag;
    // An item's tag is the base for its place, road or air, plus its kind.
    constexpr int kInvincibleOnRoad =
        int(GameLayer::kRoadItemTag) + int(GameLayer::kInvincibleItem);
    struct Case {
        const char* what;
        std::vector<int> tags;  // by list index; the runner is in lane 1
        int heartsLost;
        std::vector<int> opacities;  // by list index, after the frame
    };
    // A hit starts invincibility in its blink, whose first look is the normal one, hence 255 for
    // the pieces after it. A picked-up item starts the steady effect, hence 80. In the last case
    // both happen: the sweeper takes a heart first, then the item turns the blink into the steady
    // effect, and the placeholder after it is faint.
    const Case cases[] = {
        {"a wall's hit spares the sweeper after it",
         {GameLayer::kEmptyTag, GameLayer::kWallTag, kSweeper},
         1,
         {255, 255, 255}},
        {"a sweeper's hit spares the wall after it",
         {kSweeper, GameLayer::kWallTag, GameLayer::kEmptyTag},
         1,
         {255, 255, 255}},
        {"invincibility shows the pieces after it faint",
         {GameLayer::kEmptyTag, kInvincibleOnRoad, GameLayer::kWallTag},
         0,
         {255, 255, 80}},
        {"invincibility spares the sweeper after it",
         {GameLayer::kEmptyTag, kInvincibleOnRoad, kSweeper},
         0,
         {255, 255, 80}},
        {"a sweeper's hit before the item still costs a heart",
         {kSweeper, kInvincibleOnRoad, GameLayer::kEmptyTag},
         1,
         {255, 255, 80}},
    };
    setRank(kInvincible, 1);
    // Two hearts, so that a wrong second hit in one frame shows up as two lost hearts and does not
    // end the run.
    startCourse(2);
    for (const Case& c : cases) {
        // Both hits and the item leave invincibility behind, so hearts, effect, blink and metre
        // count are put back before each case.
        for (const auto& heart : run->hearts) heart->setVisible(true);
        run->invincibleOn = false;
        run->invincibleFade = 0.f;
        run->invincibleMetres = 0;
        run->jumpHeight = 0.f;
        GameLayer::SpriteList list;
        // Pieces are added in list order because move_obst works through them in that order, and
        // this is what the test is about. The sweeper may stand at index 0 or 2 and still meet the
        // runner, since its y of 436 counts and not its index.
        for (std::size_t i = 0; i < c.tags.size(); ++i) {
            const int lane = int(i);
            switch (c.tags[i]) {
                case GameLayer::kEmptyTag:
                    run->make_empty(list, lane);
                    break;
                case GameLayer::kWallTag:
                    h.random().script({0});
                    run->make_wall(list, lane);
                    list.back()->setPositionX(50.f);
                    break;
                case kSweeper:
                    placeSweeper(list, kSweeper, 50.f, 436.f);
                    break;
                case kInvincibleOnRoad:
                    h.random().script({GameLayer::kInvincibleItem, 0, 0});
                    run->make_item(list, lane);
                    list.back()->setPositionX(50.f);
                    break;
                default:
                    ADD_FAILURE() << "no builder for tag " << c.tags[i];
            }
        }
        // Stops before the frame is played if a script produced another piece; the expected
        // opacities go by list index and would mean nothing then.
        ASSERT_EQ(tagsOf(list), c.tags) << c.what;
        clearSounds();
        EXPECT_FALSE(run->move_obst(list, 0.f)) << c.what;
        int lost = 0;
        for (const auto& heart : run->hearts) lost += !heart->isVisible();
        EXPECT_EQ(lost, c.heartsLost) << c.what;
        EXPECT_EQ(soundCount("damage"), std::size_t(c.heartsLost)) << c.what;
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(int(list[i]->getOpacity()), c.opacities[i]) << c.what << ", piece " << i;
        }
        clear(list);
    }
}

TEST_F(CollisionTest, AWallHitCostsAHeartThenTheRunnerBlinksFor25SixthsOfASecond) {
    startCourse(2);
    // Put into the run's own list, so that whole frames move it. At 500 units per second it covers
    // about 8.3 per frame and enters the window at x 88 within a few frames.
    place(run->obstaclesA, GameLayer::kWallTag, 1, 100.f);
    int frame = 0;
    // The last heart in the row is the first to go, so hearts[1] is watched and hearts[0] must
    // stay.
    while (run->hearts[1]->isVisible() && frame < 30) {
        h.step();
        ++frame;
    }
    ASSERT_FALSE(run->hearts[1]->isVisible());
    EXPECT_TRUE(run->hearts[0]->isVisible());
    EXPECT_EQ(soundCount("damage"), 1u);
    EXPECT_TRUE(run->invincibleOn);
    EXPECT_FALSE(run->isDead);

    // The heart-lost marker rises 100 units over 100 frames and fades out.
    const eng::Vec2 at = run->damagePos;
    EXPECT_EQ(at, run->runner->getPosition());
    EXPECT_TRUE(run->heartLost->isVisible());
    EXPECT_EQ(run->heartLost->getPosition(), eng::Vec2(at.x - 40.f, at.y + 240.f - 100.f));
    EXPECT_EQ(run->heartLost->getOpacity(), 255);

    // A second wall during the blink passes through the runner.
    place(run->obstaclesB, GameLayer::kWallTag, 1, 400.f);
    int blinkFrames = 0;
    int toggles = 0;
    std::uint8_t look = run->runner->getOpacity();
    while (run->invincibleOn && blinkFrames < 400) {
        h.step();
        ++blinkFrames;
        if (blinkFrames == 50) {
            // The marker stands at 240 minus the damage timer above the runner. It starts at 140,
            // and 50 frames later it is at 190 with an opacity of 50 × 255 / 100 = 127 in whole
            // numbers.
            EXPECT_EQ(run->heartLost->getPositionY(), at.y + 240.f - 50.f);
            EXPECT_EQ(run->heartLost->getOpacity(), std::uint8_t(50 * 255 / 100));
        }
        if (blinkFrames == 100) {
            EXPECT_FALSE(run->heartLost->isVisible());
        }
        if (run->runner->getOpacity() != look) {
            ++toggles;
            look = run->runner->getOpacity();
        }
    }
    EXPECT_NEAR(blinkFrames, 250, 1) << "25/6 s at 60 frames per second";
    // 0.05 s is three frames, so 250 frames hold about 83 changes of look.
    EXPECT_NEAR(toggles, 250 / 3, 2) << "every 0.05 s";
    EXPECT_EQ(run->runner->getOpacity(), 255);
    EXPECT_TRUE(run->hearts[0]->isVisible());
}

TEST_F(CollisionTest, EffectsBlinkEveryTwentiethForTwentyFiveSixthsThenEnd) {
    struct Case {
        // Pointers to members let one test body drive three effects, each with its own switch and
        // blink time.
        GameLayer::Effect effect;
        bool GameLayer::*on;
        float GameLayer::*fade;
    };
    for (const Case c :
         {Case{GameLayer::Effect::Invincible, &GameLayer::invincibleOn, &GameLayer::invincibleFade},
          Case{GameLayer::Effect::Wing, &GameLayer::wingOn, &GameLayer::wingFade},
          Case{GameLayer::Effect::NoHole, &GameLayer::noHoleOn, &GameLayer::noHoleFade}}) {
        startCourse(0);
        // The effect is put straight at the start of its blink. A fade of 0 means not blinking;
        // from 1 on it counts up in seconds until the effect ends and it is set back to 0.
        run->*c.on = true;
        run->*c.fade = 1.f;
        // Each effect is judged by something the player sees, not by its switch, because the
        // switch stays on during the whole blink.
        auto looksOn = [&] {
            switch (c.effect) {
                case GameLayer::Effect::Invincible:
                    return run->runner->getOpacity() == 80;
                case GameLayer::Effect::Wing:
                    return run->wingLabel->isVisible();
                case GameLayer::Effect::NoHole:
                    return run->noHoleRoad->isVisible();
            }
            return false;
        };
        // A stretch grows while the look stays the same and a new one starts when it changes. 250
        // frames in stretches of three give about 83 entries.
        std::vector<int> runs;  // lengths of the stretches of one look
        bool last = false;
        int frames = 0;
        while (run->*c.on && frames < 400) {
            h.step();
            ++frames;
            const bool now = looksOn();
            if (!runs.empty() && now == last) {
                ++runs.back();
            } else {
                runs.push_back(1);
            }
            last = now;
        }
        EXPECT_NEAR(frames, 250, 1);
        EXPECT_FALSE(looksOn());
        EXPECT_EQ(run->*c.fade, 0.f);
        // Three frames of each look (the first and last may be cut short).
        ASSERT_GT(runs.size(), 80u);
        // One frame of slack, because the summed frame times can fall on either side of a 0.05 s
        // boundary.
        for (std::size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_NEAR(runs[i], 3, 1);
    }
}

// The effect outlasts its length by one metre and blinks from the next. With length 7 the counter
// starts at 0 and the ninth call starts the blink; with length 0 it is the second.
TEST_F(CollisionTest, AnEffectStartsBlinkingAtTheSecondMetrePastItsLength) {
    for (const int length : {0, 7, 14, 28}) {
        startCourse(0);
        run->wingOn = true;
        run->wingMetres = 0;
        run->wingFade = 0.f;
        run->wingLength = length;
        int metre = 0;
        while (run->wingFade == 0.f && metre < 100) {
            // Metres are added without stepping frames, so the blink time cannot move on between
            // two of them.
            run->addMeter();
            ++metre;
        }
        EXPECT_EQ(metre, length + 2) << "length " << length;
    }
}

TEST_F(CollisionTest, TheSkyCrossFadesAt60_120And180Metres) {
    struct Case {
        int metres;
        std::size_t from;
        eng::Color4B labels;  // once the fade is done
    };
    for (const Case c : {Case{60, 0, {0, 0, 0, 255}}, Case{120, 1, {255, 255, 255, 255}},
                         Case{180, 2, {0, 0, 0, 255}}}) {
        startCourse(0);
        // A fresh run shows the first sky, so for the later fades the right one is shown by hand.
        run->skies[0]->setVisible(c.from == 0);
        run->skies[c.from]->setVisible(true);
        // One metre short, so that the call below reaches the mark itself.
        run->metres = c.metres - 1;
        run->addMeter();
        // Stages are odd during a fade and even after it: 1 and 2 at 60 metres, 3 and 4 at 120, 5
        // and 6 at 180. The stage comes from the metre count, since the later cases start in a
        // fresh run and skip the fades before.
        EXPECT_EQ(run->skyStage, int(2 * c.from + 1));
        EXPECT_EQ(Harness::labelText(run->metresLabel), std::to_string(c.metres) + " m");
        h.step();
        EXPECT_TRUE(run->skies[c.from + 1]->isVisible());
        // The old sky loses 10 of its 255 per frame: 245 after one, 5 after 25, and on the 26th it
        // is hidden. The labels must have their new colour by then.
        EXPECT_EQ(run->skies[c.from]->getOpacity(), 245);
        h.step(24);
        EXPECT_EQ(run->skies[c.from]->getOpacity(), 5);
        EXPECT_TRUE(run->skies[c.from]->isVisible());
        h.step();
        EXPECT_FALSE(run->skies[c.from]->isVisible());
        EXPECT_EQ(run->skyStage, int(2 * c.from + 2));
        EXPECT_EQ(run->metresLabel->getTextColor(), c.labels);
        EXPECT_EQ(run->coinsLabel->getTextColor(), c.labels);
    }
}

// ---- holes --------------------------------------------------------------------

class HoleTest : public CollisionTest {
protected:
    // A hole whose near lip is just ahead of the runner.
    eng::Sprite* layHole(int pattern) {
        // The hole goes into the run's own list, so stepping frames carries it under the runner.
        // Pattern 0 is a narrow hole and pattern 9 a wide one.
        run->make_obst(run->obstaclesA, pattern, false);
        eng::Sprite* hole = run->obstaclesA.back().get();
        hole->setPositionX(40.f);
        return hole;
    }
    // Steps until the condition holds and returns the number of frames, 0 if it held at the start.
    // Reaching the limit is recorded as a failure, but the test goes on. The condition is asked
    // before each step and once more at the end, so one that gathers values must bear being called
    // twice on the same state.
    int stepUntil(const std::function<bool()>& done, int limit) {
        int frames = 0;
        while (!done() && frames < limit) {
            h.step();
            ++frames;
        }
        EXPECT_TRUE(done()) << "not reached in " << limit << " frames";
        return frames;
    }
};

TEST_F(HoleTest, WithoutAHeartTheRunnerFallsAndTheResultScreenFollows) {
    startCourse(0);
    eng::Sprite* hole = layHole(0);
    stepUntil([&] { return run->isDead; }, 30);
    EXPECT_TRUE(run->isFallDeath);
    EXPECT_EQ(host.count("canShowRewardAd"), 1u);
    ASSERT_NE(run->holeEdge, nullptr);
    EXPECT_EQ(run->holeEdge->getParent(), run);
    EXPECT_EQ(run->holeEdge->getLocalZOrder(), 50);
    EXPECT_EQ(run->holeEdge->getAnchorPoint(), eng::Vec2(1.f, 0.f));
    // The edge piece is anchored at its lower right corner, so this x is its right side, 208 + 38
    // from the hole's own position.
    EXPECT_EQ(run->holeEdge->getPosition(), eng::Vec2(hole->getPositionX() + 208.f + 38.f, 200.f));
    const float holeX = hole->getPositionX();
    clearSounds();

    // The runner drifts right and drops; the death sound plays once, at -200.
    const int toSound = stepUntil([&] { return soundCount("dead") == 1; }, 60);
    EXPECT_LT(run->runner->getPositionY(), -200.f);
    EXPECT_NEAR(toSound, 39, 1);  // 636 units at 1000 per second
    // The calls are searched for a stop anywhere among them, since other sounds may have been
    // recorded around it.
    bool stopped = false;
    for (const eng::AudioCall& call : h.audioCalls())
        stopped |= call.op == eng::AudioCall::Op::Stop;
    EXPECT_TRUE(stopped) << "the run music stops";
    EXPECT_EQ(hole->getPositionX(), holeX) << "nothing moves after the death";

    // The run is over when its frame function is no longer scheduled. The count continues from the
    // death sound, so both parts together cover the fall from 436 to −1200.
    const int toEnd = stepUntil([&] { return !run->isScheduled(&GameLayer::startGame); }, 80);
    EXPECT_NEAR(toSound + toEnd, 99, 1);  // 1636 units
    EXPECT_EQ(soundCount("dead"), 1u);
    // The change of screen gets some frames of its own after the run has stopped, before the scene
    // is searched for the result layer.
    h.step(30);
    bool onResult = false;
    for (eng::Node* child : h.scene()->getChildren()) {
        onResult |= dynamic_cast<ResultLayer*>(child) != nullptr;
    }
    EXPECT_TRUE(onResult);
}

TEST_F(HoleTest, AHeartBuildsABridgeThatBlinksAway) {
    startCourse(1);
    layHole(0);
    stepUntil([&] { return !run->hearts[0]->isVisible(); }, 30);
    EXPECT_FALSE(run->isDead);
    EXPECT_TRUE(run->noHoleOn);
    // The same frame's blink step starts in the dark half (fade 1 + 1/60 is
    // 20 blink intervals): the bridge shows from the fourth frame on.
    EXPECT_FALSE(run->noHoleRoad->isVisible());
    h.step(3);
    EXPECT_TRUE(run->noHoleRoad->isVisible());
    EXPECT_EQ(run->damageTimer, 96) << "the marker ran in the same frame";
    EXPECT_EQ(run->jumpHeight, 0.f);
    EXPECT_EQ(soundCount("damage"), 1u);
    // The three frames stepped above belong to the blink and are added to the count.
    const int blink = 3 + stepUntil([&] { return !run->noHoleOn; }, 300);
    EXPECT_NEAR(blink, 250, 1);
    EXPECT_FALSE(run->noHoleRoad->isVisible());
    EXPECT_FALSE(run->isDead);
}

// Wings slow the fall: the runner sinks below the road while over the hole, and the heart is
// charged at the far side, where the runner is put back at height 0.
TEST_F(HoleTest, WithWingsTheRunnerSinksAndLosesAHeartWhenItLeavesTheHole) {
    startCourse(1);
    run->wingOn = true;
    layHole(0);
    float deepest = 0.f;
    stepUntil(
        [&] {
            // The depth is gathered inside the condition, because the height is already back at 0
            // in the frame that takes the heart.
            deepest = std::min(deepest, run->jumpHeight);
            return !run->hearts[0]->isVisible();
        },
        40);
    EXPECT_LT(deepest, -5.f) << "it sank for some frames";
    EXPECT_GT(deepest, -240.f);
    EXPECT_EQ(run->jumpHeight, 0.f);
    EXPECT_TRUE(run->noHoleOn);
    // Still exactly 1, so the blink has begun but not advanced in this frame. The heart lost at
    // the near lip in the test before differs: its blink has already moved on in the frame of the
    // loss.
    EXPECT_EQ(run->noHoleFade, 1.f);
    EXPECT_FALSE(run->isDead);
}

// The far side arrives before the runner has sunk 240 units, so it dies against the edge as if it
// had hit a piece, below the road line and with the dead sprite shown.
TEST_F(HoleTest, WithWingsAndNoHeartANarrowHoleEndsInAHitDeath) {
    startCourse(0);
    run->wingOn = true;
    layHole(0);
    stepUntil([&] { return run->isDead; }, 40);
    EXPECT_FALSE(run->isFallDeath);
    EXPECT_TRUE(run->deadRunner->isVisible());
    EXPECT_FALSE(run->runner->isVisible());
    EXPECT_LT(run->deadRunner->getPositionY(), 436.f);
}

// A wide hole leaves time to sink past −240, where the fall takes over: the wings vanish and the
// death counts as a fall. Width is what separates this from the narrow hole above.
TEST_F(HoleTest, WithWingsAndNoHeartAWideHoleSwallowsTheRunner) {
    startCourse(0);
    run->wingOn = true;
    layHole(9);
    stepUntil([&] { return run->isDead; }, 40);
    EXPECT_TRUE(run->isFallDeath);
    EXPECT_FALSE(run->backWing->isVisible());
    EXPECT_FALSE(run->frontWing->isVisible());
    EXPECT_LT(run->jumpHeight, -240.f);
    EXPECT_EQ(host.count("canShowRewardAd"), 1u);
    stepUntil([&] { return !run->isScheduled(&GameLayer::startGame); }, 120);
}

TEST_F(HoleTest, NoHoleOrInvincibleHoldTheRunnerOverAHoleOnlyWithTheBridge) {
    startCourse(0);
    run->invincibleOn = true;
    layHole(0);
    stepUntil([&] { return run->isDead; }, 30);
    EXPECT_TRUE(run->isFallDeath) << "invincibility does not cover holes";

    // The first half ended in a death, so the second half needs a run of its own.
    startCourse(0);
    run->noHoleOn = true;
    eng::Sprite* hole = layHole(9);
    // The hole needs 240 units to get from x 40 to beyond −200, about 29 frames, and the runner
    // must stay at height 0 throughout.
    stepUntil([&] { return hole->getPositionX() < -200.f; }, 60);
    EXPECT_FALSE(run->isDead);
    EXPECT_EQ(run->jumpHeight, 0.f);
}

TEST_F(HoleTest, AHitDeathHopsUpAndFallsOutOfTheScreen) {
    startCourse(0);
    run->currentLane = run->targetLane = 1;
    place(run->obstaclesA, GameLayer::kWallTag, 1, 100.f);
    stepUntil([&] { return run->isDead; }, 30);
    EXPECT_FALSE(run->isFallDeath);
    EXPECT_EQ(soundCount("dead"), 1u);
    EXPECT_EQ(run->deadRunner->getPosition(), eng::Vec2(118.f, 436.f));
    EXPECT_EQ(run->deadRunner->getLocalZOrder(), 20);
    float top = 0.f;
    // Going up at 2000 units per second and slowed by 4595.6 per second squared, the runner climbs
    // about 435 units in 0.435 s, a little over 26 frames. The bound of 300 above the road line
    // leaves room for the frame steps.
    const int rising = stepUntil(
        [&] {
            top = std::max(top, run->deadRunner->getPositionY());
            return run->deadSpeed < 0.f;
        },
        60);
    EXPECT_NEAR(rising, 27, 1);  // 2000 / 4595.6 s
    // The order still has its old value in the frame in which the speed turns negative; it changes
    // on the next one.
    EXPECT_EQ(run->deadRunner->getLocalZOrder(), 20);
    h.step();
    EXPECT_EQ(run->deadRunner->getLocalZOrder(), 99) << "over the course once it falls";
    EXPECT_GT(top, 436.f + 300.f);
    stepUntil([&] { return !run->isScheduled(&GameLayer::startGame); }, 120);
    EXPECT_LT(run->deadRunner->getPositionY(), -200.f);
    EXPECT_EQ(run->deadRunner->getPositionX(), 118.f);
    // A hit death sounds at the hit and must stay silent when the runner leaves the screen,
    // whereas a fall sounds only at −200.
    EXPECT_EQ(soundCount("dead"), 1u);
}

// ---- coins ----------------------------------------------------------------------

class CoinTest : public HoleTest {
protected:
    // Three groups, all in lane 1, bronze.
    void layField(std::array<std::uint32_t, 3> heights) {
        // The field already there is removed first, so that exactly the nine coins laid here can
        // be collected.
        for (const auto& piece : run->coinField) piece->removeFromParentAndCleanup(true);
        run->coinField.clear();
        // Each group of three draws its lane and then its height, 0 for the road and 1 for the
        // air.
        h.random().script({1, heights[0], 1, heights[1], 1, heights[2]});
        run->makeCoinField();
    }
};

TEST_F(CoinTest, RoadCoinsAreCollectedOnTheRoadButAirCoinsAreNot) {
    startCourse(0);
    holdEffects();
    layField({0, 1, 0});
    // Adds up texts over frames, so one text that stays for several frames is counted several
    // times. That is why it is only compared with 0.
    int texts = 0;
    stepUntil(
        [&] {
            for (int i = 0; i < 9; ++i) texts += run->getChildByTag(100000 + i) != nullptr;
            return run->coinField.empty();
        },
        400);
    // Two road groups of three coins worth 1 each; the air group passes over the runner.
    EXPECT_EQ(run->coins, 6);
    EXPECT_EQ(Harness::labelText(run->coinsLabel), "6 coins");
    EXPECT_EQ(soundCount("coin"), 6u);
    EXPECT_GT(texts, 0) << "each pick-up shows its '+ 1'";
}

TEST_F(CoinTest, RoadCoinsAreMissedWhileJumpingAndAirCoinsNeedTheHeight) {
    startCourse(0);
    holdEffects();
    layField({0, 1, 0});
    // At 500 per second the first row passes the runner in frames 66 to 94,
    // the air row in 119 to 147 and the last road row in 172 to 200.
    int frame = 0;
    // Steps to an absolute frame number, so the jumps can be timed against the passing rows. A
    // coin gained during a jump must have been taken between 80 and 240, the window of the air
    // coins; anything lower would be a road coin.
    auto stepTo = [&](int target) {
        while (frame < target) {
            const int before = run->coins;
            h.step();
            ++frame;
            if (run->coins > before && run->isJumping) {
                EXPECT_GT(run->jumpHeight, 80.f)
                    << "a road coin was taken in the air, frame " << frame;
                EXPECT_LT(run->jumpHeight, 240.f);
            }
        }
    };
    stepTo(61);
    h.press({320.f, 100.f});  // a jump over the whole first row
    h.release({320.f, 100.f});
    // The press and the release take a frame each, which has to be counted by hand or the later
    // targets would drift.
    frame += 2;
    stepTo(100);
    EXPECT_EQ(run->coins, 0) << "the first row passed under the jump";
    // With the press in frame 115 the fifth frame of the jump is 119, just when the air row
    // reaches the runner.
    stepTo(114);
    h.press({320.f, 100.f});  // above 80 from the 5th frame to the 28th
    h.release({320.f, 100.f});
    frame += 2;
    stepTo(150);
    EXPECT_EQ(run->coins, 3) << "the air row";
    stepTo(260);
    EXPECT_EQ(run->coins, 6) << "the last row, on the road";
    EXPECT_EQ(soundCount("coin"), 6u);
}

}  // namespace
}  // namespace tarvex::test
