// Course generation with scripted random draws: each pattern and piece lands
// in its lane at its place, the distance brackets pick their patterns, and the
// segment schedule repeats its cycle.
#include <optional>

#include "run/run_constants.h"
#include "tests/run/run_fixture.h"

namespace tarvex::test {
namespace {

using CourseTest = RunTest;

// One-letter names keep the pattern table readable as a picture of the three lanes, lane 0 on the
// left.
constexpr int E = GameLayer::kEmptyTag;
constexpr int N = GameLayer::kNeedleTag;
constexpr int W = GameLayer::kWallTag;
constexpr int R = GameLayer::kRockTag;
constexpr int B = GameLayer::kLowBulletTag;

// Draws a piece of this kind makes: the stagger, and a bullet's height first.
std::vector<std::uint32_t> pieceDraws(int tag, std::uint32_t stagger) {
    // The leading 0 is the height draw and gives a low bullet, which is why B stands for the low
    // tag. Drawing 1 there would give the high tag.
    if (tag == B) return {0, stagger};
    // A placeholder consumes nothing, so the draws of the lanes after it move up by one.
    if (tag == E) return {};
    return {stagger};
}

// One expected layout. Tags are indexed by lane, not by the order in which the pattern names its
// pieces.
struct LaneCase {
    int pattern;
    std::uint32_t k;
    // Empty and 0 mean different things: 0 is pushed into the script as a draw, while empty pushes
    // nothing. Mixing them up would shift every later draw by one.
    std::optional<std::uint32_t> side;  // drawn only by patterns with a choice
    std::array<int, 3> tags;            // by lane, without items
};

// The pattern table: key lane k, then the two other lanes in ascending order.
const LaneCase kLaneCases[] = {
    {1, 0, 0, {W, E, E}},   {1, 2, 1, {E, E, W}},   {2, 1, {}, {N, E, N}},  {4, 0, 0, {W, E, N}},
    {4, 0, 1, {W, N, E}},   {4, 2, 1, {N, E, W}},   {5, 1, 0, {E, W, E}},   {6, 1, {}, {N, R, N}},
    {7, 0, {}, {N, R, R}},  {10, 2, 0, {E, R, W}},  {10, 2, 1, {R, E, W}},  {11, 1, 0, {N, W, R}},
    {11, 1, 1, {R, W, N}},  {13, 0, {}, {W, N, N}}, {14, 2, {}, {R, R, W}}, {15, 0, 0, {B, E, E}},
    {15, 0, 1, {B, E, E}},  {16, 0, 0, {B, N, R}},  {16, 0, 1, {B, R, N}},  {17, 1, 0, {N, B, W}},
    {17, 1, 1, {W, B, N}},  {18, 2, 0, {R, W, B}},  {18, 2, 1, {W, R, B}},  {19, 1, 0, {E, W, B}},
    {19, 1, 1, {B, W, E}},  {20, 0, {}, {E, W, W}}, {21, 1, {}, {B, W, B}}, {22, 2, {}, {W, W, N}},
    {23, 0, {}, {R, W, W}}, {24, 1, {}, {W, B, W}},
};

// Each row is scripted as k, then the side if there is one, then the piece draws lane by lane. For
// {16, 0, 1, {B, R, N}} the script is 0, 1, then 0 and 0 for the bullet, 1 for the rock and 2 for
// the needle.
TEST_F(CourseTest, LanePatternsLayOnePiecePerLaneInLaneOrder) {
    startRun();
    for (const LaneCase& c : kLaneCases) {
        std::vector<std::uint32_t> draws{c.k};
        if (c.side) draws.push_back(*c.side);
        // Lane L's piece is staggered L steps, so every lane's x is distinct.
        for (std::uint32_t lane = 0; lane < 3; ++lane) {
            for (std::uint32_t d : pieceDraws(c.tags[lane], lane)) draws.push_back(d);
        }
        const GameLayer::SpriteList list = lay(c.pattern, false, draws);
        // The list must have exactly three entries here, because the loop below uses the lane as
        // an index into it.
        ASSERT_EQ(tagsOf(list), std::vector<int>(c.tags.begin(), c.tags.end()))
            << "pattern " << c.pattern << " k " << c.k;
        for (int lane = 0; lane < 3; ++lane) {
            eng::Sprite* piece = list[std::size_t(lane)].get();
            const int tag = c.tags[std::size_t(lane)];
            // A lane shifts x by 28 and each stagger step by 160. Stagger equals lane in this
            // test, so a needle in lane 2 stands at 640 + 56 + 320 = 1016.
            float x = 640.f + 28.f * float(lane) + 160.f * float(lane);
            // A placeholder draws no stagger, so it keeps the bare lane offset.
            if (tag == E) x = 640.f + 28.f * float(lane);
            // Bullets start 0.3 * 640 = 192 further right, so one in lane 0 with no stagger is at
            // 832.
            if (tag == B) x += 0.3f * 640.f;
            const float y = 360.f + 56.f * float(lane);
            // The bullet's 0.3f factor may round, so x is compared with a tolerance. The y values
            // are small whole numbers and can be compared exactly.
            EXPECT_FLOAT_EQ(piece->getPositionX(), x)
                << "pattern " << c.pattern << " lane " << lane;
            EXPECT_EQ(piece->getPositionY(), y) << "pattern " << c.pattern << " lane " << lane;
            if (tag == E) {
                // The placeholder still takes its slot in the list, which keeps list index and
                // lane equal.
                EXPECT_EQ(piece->getParent(), nullptr) << "placeholders are never drawn";
            } else {
                EXPECT_EQ(piece->getParent(), run);
                // Lanes 0, 1 and 2 get 31, 21 and 11, so a piece lower on the screen has the
                // higher order.
                EXPECT_EQ(piece->getLocalZOrder(), 31 - 10 * lane);
            }
        }
    }
}

TEST_F(CourseTest, TheItemFlagFillsOnlyTheEmptyOrItemLane) {
    setRank(kWing, 1);
    startRun();
    // Pattern 4, k 0, s 1: wall, needle, E/I. The item draws its kind (1,
    // wing), its height (1, in the air) and its stagger (2).
    GameLayer::SpriteList list = lay(4, true, {0, 1, 0, 0, 1, 1, 2});
    ASSERT_EQ(tagsOf(list), (std::vector<int>{W, N, 51}));
    eng::Sprite* item = list[2].get();
    // Lane 2 gives 56 and stagger 2 gives 320. The base height is 380, not the 360 of the
    // obstacles.
    EXPECT_EQ(item->getPosition(), eng::Vec2(640.f + 56.f + 320.f, 380.f + 112.f));
    EXPECT_EQ(item->getAnchorPoint(), eng::Vec2(0.f, 0.5f));
    ASSERT_EQ(item->getChildrenCount(), 1u);
    eng::Node* plate = item->getChildren()[0];
    // The item itself stays on its lane's line although it was drawn in the air. The height is
    // carried by the plate's offset.
    EXPECT_EQ(plate->getPosition(), eng::Vec2(6.f, 200.f));
    ASSERT_EQ(plate->getChildrenCount(), 1u);
    EXPECT_EQ(plate->getChildren()[0]->getPosition(), eng::Vec2(5.f, 5.f));

    // Pattern 1 keeps its second lane empty whatever the flag: s 0 puts E/I first.
    list = lay(1, true, {1, 0, 1, 0, 0, 1});
    // The script reads k 1, side 0, then for the item kind 1, height 0 and stagger 0, then the
    // wall's stagger 1. Together with the 51 above, 41 fits 40 + 10 * height + kind.
    EXPECT_EQ(tagsOf(list), (std::vector<int>{41, W, E}));
}

TEST_F(CourseTest, PatternsWithoutAnEmptyLaneIgnoreTheItemFlag) {
    // With every kind at rank 1, an item offered by mistake would show up under an item tag and
    // not as a placeholder.
    for (Item item : {kInvincible, kWing, kNoHole, kMuchCoin}) setRank(item, 1);
    startRun();
    for (const LaneCase& c : kLaneCases) {
        // Rows with an empty lane are skipped because the flag may put an item there, which would
        // need draws this script does not hold.
        if (std::count(c.tags.begin(), c.tags.end(), E) > 0) continue;
        std::vector<std::uint32_t> draws{c.k};
        if (c.side) draws.push_back(*c.side);
        for (std::uint32_t lane = 0; lane < 3; ++lane) {
            for (std::uint32_t d : pieceDraws(c.tags[lane], lane)) draws.push_back(d);
        }
        EXPECT_EQ(tagsOf(lay(c.pattern, true, draws)),
                  std::vector<int>(c.tags.begin(), c.tags.end()))
            << "pattern " << c.pattern;
    }
}

TEST_F(CourseTest, AnItemNotBoughtIsAPlaceholder) {
    setRank(kInvincible, 0);
    startRun();
    // Kind 0 (invincible) drawn with rank 0: no height or stagger draw follows.
    GameLayer::SpriteList list = lay(20, true, {0, 0, 0, 0});
    EXPECT_EQ(tagsOf(list), (std::vector<int>{E, W, W}));
    EXPECT_EQ(list[0]->getParent(), nullptr);
}

TEST_F(CourseTest, SingleSpritePatternsHolesAndSweepers) {
    startRun();
    // Holes are placed relative to the last window, not the 640 start, so the test pins which
    // window that is before reading its x.
    run->lastWindow = 2;
    const float windowX = run->windows[2]->getPositionX();

    // The script is empty because a hole needs neither lane nor stagger. The item flag is set to
    // show that it changes nothing here.
    GameLayer::SpriteList hole = lay(0, true, {});
    ASSERT_EQ(tagsOf(hole), std::vector<int>{GameLayer::kNarrowHoleTag});
    EXPECT_EQ(hole[0]->getPosition(), eng::Vec2(windowX + 130.f, 200.f));
    // Order 5 lies below the 11 to 31 of the lane pieces.
    EXPECT_EQ(hole[0]->getLocalZOrder(), 5);
    EXPECT_EQ(hole[0]->getAnchorPoint(), eng::Vec2(0.f, 0.f));

    GameLayer::SpriteList wide = lay(9, false, {});
    ASSERT_EQ(tagsOf(wide), std::vector<int>{GameLayer::kWideHoleTag});
    EXPECT_EQ(wide[0]->getPositionX(), windowX + 130.f);

    // The first draw is the lane, the second picks the nearer (1) or farther (0) variant. There is
    // no stagger, so x is just 640 + 2 * 28.
    GameLayer::SpriteList needle = lay(8, false, {2, 1});
    ASSERT_EQ(tagsOf(needle), std::vector<int>{GameLayer::kSweepNeedleNearerTag});
    EXPECT_EQ(needle[0]->getPosition(), eng::Vec2(640.f + 56.f, 280.f + 112.f));
    EXPECT_EQ(needle[0]->getLocalZOrder(), 11);

    GameLayer::SpriteList wall = lay(12, false, {0, 0});
    ASSERT_EQ(tagsOf(wall), std::vector<int>{GameLayer::kSweepWallFartherTag});
    EXPECT_EQ(wall[0]->getPosition(), eng::Vec2(640.f, 360.f));
    EXPECT_EQ(wall[0]->getLocalZOrder(), 31);

    // 3 is a gap in the pattern numbers, while 25 and -1 lie just outside the range 0 to 24. Each
    // must yield an empty list.
    for (int unknown : {3, 25, -1}) EXPECT_TRUE(lay(unknown, false, {}).empty());
}

TEST_F(CourseTest, PiecesCarryTheirChildrenAtTheirPlaces) {
    startRun();
    GameLayer::SpriteList list;
    h.random().script({1, 2});  // high, stagger 2
    // The piece makers append to the list they are given, so one list serves the whole test and
    // back() is the newest piece.
    run->make_bullet(list, 2);
    eng::Sprite* bullet = list.back().get();
    EXPECT_EQ(bullet->getTag(), GameLayer::kHighBulletTag);
    // This is 832 + 56 + 320 = 1208: the bullet start, lane 2 and two stagger steps.
    EXPECT_FLOAT_EQ(bullet->getPositionX(), 1.3f * 640.f + 56.f + 320.f);
    EXPECT_EQ(bullet->getOpacity(), 100);
    ASSERT_NE(bullet->getChildByTag(GameLayer::kPieceChildTag), nullptr);
    EXPECT_EQ(bullet->getChildByTag(GameLayer::kPieceChildTag)->getPosition(),
              eng::Vec2(10.f, 216.f));

    h.random().script({0});
    run->make_rock(list, 1);
    eng::Sprite* rock = list.back().get();
    EXPECT_EQ(rock->getTag(), GameLayer::kRockTag);
    EXPECT_EQ(rock->getPosition(), eng::Vec2(668.f, 416.f));
    ASSERT_NE(rock->getChildByTag(GameLayer::kPieceChildTag), nullptr);
    EXPECT_EQ(rock->getChildByTag(GameLayer::kPieceChildTag)->getPosition(), eng::Vec2(2.f, 600.f));

    h.random().script({1});
    run->make_wall(list, 0);
    EXPECT_EQ(list.back()->getAnchorPoint(), eng::Vec2(0.2f, 0.06f));
    EXPECT_EQ(list.back()->getPosition(), eng::Vec2(800.f, 360.f));
    // Nothing may be left over. A maker that took fewer draws than scripted would leave some
    // behind.
    EXPECT_EQ(h.random().scriptedLeft(), 0u);
}

// One draw in one distance bracket. An empty r means that the bracket makes no draw of its own
// before building its pattern.
struct BracketCase {
    int metres;
    bool item;
    std::optional<std::uint32_t> r;
    int pattern;  // -1: needles in all three lanes
};

// Rows come in neighbours such as 14 and 15 m, or 59 and 60 m, so a boundary that moves by one
// metre changes the expected pattern.
const BracketCase kBrackets[] = {
    {1, false, 1, 2},    {14, false, 0, 1},   {15, false, 0, -1},  {29, false, 1, 4},
    {30, false, 4, -1},  {44, false, 1, 5},   {44, false, 3, 4},   {45, false, 0, 4},
    {59, false, 3, 8},   {60, false, 3, 10},  {74, false, 5, 8},   {75, false, 6, 12},
    {89, false, 2, 4},   {90, false, 2, 13},  {104, false, 6, 15}, {105, false, 4, 19},
    {119, false, 0, 16}, {120, false, 5, 20}, {134, false, 4, 12}, {135, false, 10, 12},
    {149, false, 5, 21}, {150, false, 2, 24}, {900, false, 7, 20}, {0, true, 1, 2},
    {14, true, 0, 1},    {15, true, {}, 4},   {30, true, 3, 5},    {44, true, 1, 4},
    {59, true, {}, 4},   {60, true, 1, 10},   {89, true, 0, 4},    {90, true, {}, 15},
    {105, true, {}, 19}, {120, true, {}, 20}, {999, true, {}, 20},
};

TEST_F(CourseTest, DistanceBracketsPickTheirPatterns) {
    setRank(kWing, 1);
    startRun();
    // After the bracket's own draw, every later draw is 1: key lane 1, side 1,
    // items of kind 1 (wing) in the air, stagger 1.
    const std::vector<std::uint32_t> ones(12, 1);
    // Patterns use different numbers of draws, so the rest of the twelve ones is thrown away.
    // Otherwise leftovers would come ahead of the next script and be read as the bracket draw.
    auto drain = [&] {
        while (h.random().scriptedLeft() > 0) eng::random32();
    };
    for (const BracketCase& c : kBrackets) {
        GameLayer::SpriteList chosen;
        // The bracket's draw has to be queued before the ones, since it is read first.
        if (c.r) h.random().script({*c.r});
        h.random().script(ones);
        run->make_obst_by_level(c.metres, chosen, c.item);
        drain();

        // The expected list is built by calling the pattern directly with the same ones, so the
        // table needs to name only the pattern and not its positions.
        GameLayer::SpriteList expected;
        h.random().script(ones);
        if (c.pattern < 0) {
            // The all-needle row has no pattern number, so it is built lane by lane, each needle
            // taking one stagger draw.
            for (int lane = 0; lane < 3; ++lane) run->make_needle(expected, lane);
        } else {
            run->make_obst(expected, c.pattern, c.item);
        }
        drain();
        EXPECT_EQ(tagsOf(chosen), tagsOf(expected)) << c.metres << " m, item " << c.item;
        ASSERT_EQ(chosen.size(), expected.size());
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            EXPECT_EQ(chosen[i]->getPosition(), expected[i]->getPosition());
        }
    }
}

// Even ranks give a fixed value of 1, 2 or 3. Ranks 1 and 3 draw per coin and add the draw to 1 or
// 2, so at rank 3 the draws 1, 0 give 3, 2.
TEST_F(CourseTest, CoinFieldRowsAndValuesByCoinLevel) {
    struct Case {
        int rank;
        std::vector<std::uint32_t> valueDraws;  // one per coin, ranks 1 and 3 only
        std::vector<int> values;
    };
    const std::vector<Case> cases{
        {0, {}, std::vector<int>(9, 1)},
        {1, {0, 1, 0, 1, 1, 1, 0, 0, 0}, {1, 2, 1, 2, 2, 2, 1, 1, 1}},
        {2, {}, std::vector<int>(9, 2)},
        {3, {1, 0, 1, 0, 0, 0, 1, 1, 1}, {3, 2, 3, 2, 2, 2, 3, 3, 3}},
        {4, {}, std::vector<int>(9, 3)},
    };
    for (const Case& c : cases) {
        setRank(kCoinLevel, c.rank);
        startRun();
        // Groups: lane 2 on the road, lane 0 in the air, lane 1 on the road.
        const std::array<std::pair<std::uint32_t, std::uint32_t>, 3> groups{
            {{2, 0}, {0, 1}, {1, 0}}};
        std::vector<std::uint32_t> draws;
        std::size_t v = 0;
        for (const auto& [lane, high] : groups) {
            draws.push_back(lane);
            draws.push_back(high);
            for (int coin = 0; coin < 3; ++coin) {
                // v runs on across the groups, so the nine values are spread three to a group,
                // each trio after its group's lane and height.
                if (!c.valueDraws.empty()) draws.push_back(c.valueDraws[v++]);
            }
        }
        h.random().script(draws);
        run->makeCoinField();
        EXPECT_EQ(h.random().scriptedLeft(), 0u) << "rank " << c.rank;
        ASSERT_EQ(run->coinField.size(), 9u);
        for (std::size_t i = 0; i < 9; ++i) {
            const int g = int(i / 3);
            const int coin = int(i % 3);
            const int lane = int(groups[std::size_t(g)].first);
            const int high = int(groups[std::size_t(g)].second);
            eng::Sprite* p = run->coinField[i].get();
            // The tag packs value, lane and height as decimal digits. At rank 0 the first coin, in
            // lane 2 on the road, is 120, and the coins of the middle group are 101.
            EXPECT_EQ(p->getTag(), c.values[i] * 100 + lane * 10 + high) << "rank " << c.rank;
            // Coins stand 60 apart and groups 440 apart. Coin 4 is the second of group 1 in lane
            // 0, so its x is 640 + 60 + 440 = 1140. Height does not enter here.
            EXPECT_EQ(p->getPosition(),
                      eng::Vec2(640.f + 28.f * float(lane) + 60.f * float(coin) + 440.f * float(g),
                                380.f + 56.f * float(lane)));
            EXPECT_EQ(p->getOpacity(), high ? 100 : 255);
            EXPECT_EQ(p->getLocalZOrder(), 31 - 10 * lane);
            ASSERT_EQ(p->getChildrenCount(), 1u);
            // Height moves the child alone: 20 on the road, 200 in the air.
            EXPECT_EQ(p->getChildren()[0]->getPosition(),
                      eng::Vec2(16.f, 20.f + 180.f * float(high)));
        }
    }
}

// Watches a run lay its course: what each new segment or field was, at which
// metre.
struct Laid {
    char list;  // 'A', 'B' or 'C' (coin field)
    int metres;
    std::vector<int> tags;
};

// Steps the run frame by frame and records what appeared, with the metre count as it stands after
// the step.
std::vector<Laid> watchCourse(Harness& h, GameLayer* run, int frames) {
    std::vector<Laid> laid;
    for (int i = 0; i < frames; ++i) {
        // The field counter is read before the step, since a change across it is the sign that a
        // field was laid.
        const int fieldsBefore = run->coinFields;
        h.step();
        // A segment's distance is 0 only at the end of the frame that laid it.
        if (!run->obstaclesA.empty() && run->scrolledA == 0.f) {
            laid.push_back({'A', run->metres, tagsOf(run->obstaclesA)});
        }
        if (!run->obstaclesB.empty() && run->scrolledB == 0.f) {
            laid.push_back({'B', run->metres, tagsOf(run->obstaclesB)});
        }
        if (run->coinFields != fieldsBefore) laid.push_back({'C', run->metres, {}});
    }
    return laid;
}

TEST_F(CourseTest, TheCycleIsLevelLevelHoleLevelCoinsAndCountsSevenMetres) {
    startRun();
    finishIntro();
    holdEffects();
    const std::vector<Laid> laid = watchCourse(h, run, 60 * 20);
    // Entries up to index 9 are read below, so a shorter record must stop the test here.
    ASSERT_GE(laid.size(), 10u);
    const std::string order = [&] {
        std::string s;
        for (const Laid& l : laid) s += l.list;
        return s;
    }();
    // One cycle is five entries: level A, level B, hole A, level B, then the coin field.
    EXPECT_EQ(order.substr(0, 10), "ABABCABABC");
    // Metres: one per segment, and the field's own three.
    EXPECT_EQ(laid[0].metres, 1);
    EXPECT_EQ(laid[3].metres, 4);
    // The field is recorded at 5 m, where it begins. Its remaining metres pass before the next
    // segment, which is why that one is at 8 and not 6.
    EXPECT_EQ(laid[4].metres, 5);
    EXPECT_EQ(laid[5].metres, 8) << "7 metres after the first full cycle";
    EXPECT_EQ(laid[9].metres, 12);
    // The third segment of a cycle is a narrow hole below 60 m.
    EXPECT_EQ(laid[2].tags, std::vector<int>{GameLayer::kNarrowHoleTag});
    EXPECT_EQ(laid[7].tags, std::vector<int>{GameLayer::kNarrowHoleTag});
    // Level segments hold three entries even when a lane is empty, because the placeholder is
    // counted.
    for (std::size_t i : {0u, 1u, 3u, 5u, 6u, 8u}) EXPECT_EQ(laid[i].tags.size(), 3u);
}

TEST_F(CourseTest, ItemsAreOfferedInTheFirstBOfTheFourthAndEveryLaterSixthCycle) {
    // An item kind at rank 0 would come out as a placeholder and go unnoticed, so all four are
    // bought to make any offer visible.
    for (Item item : {kInvincible, kWing, kNoHole, kMuchCoin}) setRank(item, 1);
    startRun();
    finishIntro();
    holdEffects();
    const std::vector<Laid> laid = watchCourse(h, run, 60 * 45);
    int itemSegments = 0;
    for (const Laid& l : laid) {
        const bool hasItem =
            std::any_of(l.tags.begin(), l.tags.end(), [](int t) { return t >= 40 && t < 60; });
        if (!hasItem) continue;
        ++itemSegments;
        // Cycle 4 starts at 22 m; its first B is the 23rd metre.
        EXPECT_EQ(l.list, 'B');
        // Three cycles of 7 metres end at 21, so the fourth lays its first A at 22 and its first B
        // at 23.
        EXPECT_EQ(l.metres, 23);
    }
    EXPECT_EQ(itemSegments, 1);
    // Four cycles take 28 metres. Going beyond that shows the single item was counted over the
    // whole fourth cycle, not over a run that stopped early.
    EXPECT_GT(run->metres, 28);
}

// Below 60 m the hole is narrow and from 135 m it is wide, both without a draw. In between a draw
// decides: 1 gives wide, 0 narrow.
TEST_F(CourseTest, HoleSegmentsWidenWithTheDistance) {
    struct Case {
        int metres;
        std::optional<std::uint32_t> r;
        int tag;
    };
    for (const Case c :
         {Case{59, {}, GameLayer::kNarrowHoleTag}, Case{60, 1, GameLayer::kWideHoleTag},
          Case{134, 0, GameLayer::kNarrowHoleTag}, Case{135, {}, GameLayer::kWideHoleTag}}) {
        startRun();
        finishIntro();
        holdEffects();
        // Both lists are emptied so that the next step has to lay a new segment.
        run->obstaclesA.clear();
        run->obstaclesB.clear();
        // One finished pair puts the run at the third segment of its cycle, the hole.
        run->segmentPairs = 1;
        // Laying a segment adds a metre, so the count starts one short: 59 becomes 60 during the
        // step, and the bracket is chosen at 60.
        run->metres = c.metres - 1;
        if (c.r) h.random().script({*c.r});
        h.step();
        EXPECT_EQ(run->metres, c.metres);
        EXPECT_EQ(tagsOf(run->obstaclesA), std::vector<int>{c.tag}) << c.metres << " m";
    }
}

}  // namespace
}  // namespace tarvex::test
