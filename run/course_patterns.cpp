// What goes into a segment: a pattern chosen at random within the distance
// bracket, then built lane by lane; and the coin fields between cycles. The
// order of the random draws is fixed (key lane, side choice, then each piece's
// own draws in lane order 0, 1, 2), so a scripted source lays a chosen course.
#include <array>
#include <climits>
#include <cstdint>
#include <span>

#include "run/game_layer.h"
#include "run/piece_pool.h"
#include "run/run_constants.h"

using namespace tarvex::run;

namespace {

enum class Piece : std::uint8_t { Wall, Needle, Rock, Bullet, EmptyOrItem, Empty };

// A lane pattern: the key lane k gets `key`; the two other lanes, in ascending
// order, get `sides[s]` where s is drawn only when the pattern has a choice.
struct LanePattern {
    int number;
    Piece key;
    bool drawsSide;
    std::array<std::array<Piece, 2>, 2> sides;
};

using P = Piece;
constexpr P W = P::Wall, N = P::Needle, R = P::Rock, B = P::Bullet, EI = P::EmptyOrItem,
            E = P::Empty;

constexpr std::array<LanePattern, 20> kLanePatterns{{
    {1, W, true, {{{EI, E}, {E, EI}}}},  {2, EI, false, {{{N, N}, {N, N}}}},
    {4, W, true, {{{EI, N}, {N, EI}}}},  {5, W, true, {{{EI, E}, {E, EI}}}},
    {6, R, false, {{{N, N}, {N, N}}}},   {7, N, false, {{{R, R}, {R, R}}}},
    {10, W, true, {{{EI, R}, {R, EI}}}}, {11, W, true, {{{N, R}, {R, N}}}},
    {13, W, false, {{{N, N}, {N, N}}}},  {14, W, false, {{{R, R}, {R, R}}}},
    {15, B, true, {{{EI, E}, {E, EI}}}}, {16, B, true, {{{N, R}, {R, N}}}},
    {17, B, true, {{{N, W}, {W, N}}}},   {18, B, true, {{{R, W}, {W, R}}}},
    {19, W, true, {{{EI, B}, {B, EI}}}}, {20, EI, false, {{{W, W}, {W, W}}}},
    {21, W, false, {{{B, B}, {B, B}}}},  {22, N, false, {{{W, W}, {W, W}}}},
    {23, R, false, {{{W, W}, {W, W}}}},  {24, B, false, {{{W, W}, {W, W}}}},
}};

constexpr int kNarrowHolePattern = 0;
constexpr int kSweepNeedlePattern = 8;
constexpr int kWideHolePattern = 9;
constexpr int kSweepWallPattern = 12;
constexpr int kNeedleRow = -1;  // needles in all three lanes, laid directly

// A distance bracket: up to `lastMetre`, the pattern is choice[r % modulus]
// (modulus 1 draws nothing). r & 3 is r % 4 and "odd" is r % 2 == 1.
struct Bracket {
    int lastMetre;
    std::uint32_t modulus;
    std::array<int, 11> choice;
};

constexpr std::array<Bracket, 11> kPlainBrackets{{
    {14, 2, {1, 2}},
    {29, 2, {kNeedleRow, 4}},
    {44, 4, {kNeedleRow, 5, 4, 4}},
    {59, 4, {4, 6, 7, 8}},
    {74, 6, {6, 7, 4, 10, 11, 8}},
    {89, 7, {6, 7, 4, 10, 11, 8, 12}},
    {104, 7, {6, 7, 13, 14, 11, 12, 15}},
    {119, 6, {16, 11, 17, 18, 19, 12}},
    {134, 7, {16, 11, 17, 18, 12, 20, 20}},
    {149, 11, {11, 17, 18, 13, 14, 21, 22, 23, 24, 20, 12}},
    {INT_MAX, 4, {22, 23, 24, 20}},
}};

// Segments offered an item use patterns with an empty lane to put it in.
constexpr std::array<Bracket, 8> kItemBrackets{{
    {14, 2, {1, 2}},
    {29, 1, {4}},
    {44, 3, {5, 4, 4}},
    {59, 1, {4}},
    {89, 2, {4, 10}},
    {104, 1, {15}},
    {119, 1, {19}},
    {INT_MAX, 1, {20}},
}};

const LanePattern* findLanePattern(int number) {
    for (const LanePattern& p : kLanePatterns) {
        if (p.number == number) return &p;
    }
    return nullptr;
}

int choose(std::span<const Bracket> brackets, int metres) {
    for (const Bracket& b : brackets) {
        if (metres <= b.lastMetre) {
            const std::uint32_t r = b.modulus > 1 ? eng::random32() % b.modulus : 0;
            return b.choice[r];
        }
    }
    return brackets.back().choice[0];
}

// Coin value by the coin-level rank: 1 bronze, 2 silver, 3 gold; one draw
// picks between the rank's two values, none when it has one.
int coinValue(int rank) {
    const CoinValues values = coinValuesAt(rank);
    if (values.lowest == values.highest) return values.lowest;
    return (eng::random32() & 1) ? values.highest : values.lowest;
}

constexpr std::array<PieceKind, 4> kCoinKinds{PieceKind::BronzeCoin, PieceKind::BronzeCoin,
                                              PieceKind::SilverCoin, PieceKind::GoldCoin};

}  // namespace

void GameLayer::make_obst_by_level(int metres_, SpriteList& list, bool item) {
    const int pattern = item ? choose(kItemBrackets, metres_) : choose(kPlainBrackets, metres_);
    if (pattern == kNeedleRow) {
        for (int lane = 0; lane < kLaneCount; ++lane) make_needle(list, lane);
        return;
    }
    make_obst(list, pattern, item);
}

void GameLayer::make_obst(SpriteList& list, int pattern, bool item) {
    const float w = visibleSize.width;
    switch (pattern) {
        case kNarrowHolePattern:
        case kWideHolePattern: {
            // One window step beyond the rightmost window, so the hole lines up
            // with the building's window grid.
            const bool wide = pattern == kWideHolePattern;
            eng::Sprite* hole =
                wide ? takePiece(PieceKind::WideHole) : takePiece(PieceKind::NarrowHole);
            hole->setAnchorPoint({0.f, 0.f});
            hole->setPosition(windows[std::size_t(lastWindow)]->getPositionX() + windowGap,
                              groundY);
            hole->setTag(wide ? kWideHoleTag : kNarrowHoleTag);
            addChild(hole, kHoleZ);
            list.emplace_back(hole);
            return;
        }
        case kSweepNeedlePattern:
        case kSweepWallPattern: {
            const int k = int(eng::random32() % 3);
            const int s = int(eng::random32() & 1);
            const bool wall = pattern == kSweepWallPattern;
            eng::Sprite* sweeper = wall ? takePiece(PieceKind::Wall) : takePiece(PieceKind::Needle);
            sweeper->setAnchorPoint(wall ? eng::Vec2(0.2f, 0.06f) : eng::Vec2(0.2f, 0.2f));
            const float y = (wall ? kPieceBaseY : kSweepNeedleY) + kLaneStep * float(k);
            sweeper->setPosition(w + kLaneSlant * float(k), y);
            sweeper->setTag((wall ? kSweepWallFartherTag : kSweepNeedleFartherTag) + s);
            addPiece(list, sweeper, k);
            return;
        }
        default:
            break;
    }

    const LanePattern* p = findLanePattern(pattern);
    if (!p) return;
    const int k = int(eng::random32() % 3);
    const int s = p->drawsSide ? int(eng::random32() & 1) : 0;
    int sideIndex = 0;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        const Piece piece = lane == k ? p->key : p->sides[std::size_t(s)][std::size_t(sideIndex++)];
        switch (piece) {
            case Piece::Wall:
                make_wall(list, lane);
                break;
            case Piece::Needle:
                make_needle(list, lane);
                break;
            case Piece::Rock:
                make_rock(list, lane);
                break;
            case Piece::Bullet:
                make_bullet(list, lane);
                break;
            case Piece::EmptyOrItem:
                if (item) {
                    make_item(list, lane);
                } else {
                    make_empty(list, lane);
                }
                break;
            case Piece::Empty:
                make_empty(list, lane);
                break;
        }
    }
}

void GameLayer::makeCoinField() {
    const double w = visibleSize.width;
    for (int g = 0; g < kCoinGroups; ++g) {
        const int lane = int(eng::random32() % 3);
        const int high = int(eng::random32() & 1);
        for (int c = 0; c < kCoinsPerGroup; ++c) {
            const int value = coinValue(coinLevelRank);
            eng::Sprite* coinShadow = takePiece(kCoinKinds[std::size_t(value)]);
            coinShadow->setAnchorPoint({0.f, 0.5f});
            const double x = w + double(kLaneSlant) * lane + double(kCoinSpacing) * c +
                             double(kCoinGroupSpacing) * g;
            const double y = double(laneBaseY) + double(kLaneStep) * lane;
            coinShadow->setPosition(float(x), float(y));
            if (high) coinShadow->setOpacity(kHighShadowOpacity);
            coinShadow->setTag(value * 100 + lane * 10 + high);
            eng::Node* coin = coinShadow->getChildren().front();
            coin->setAnchorPoint({0.f, 0.f});
            coin->setPosition(kCoinChildX, kCoinChildY + kAirLift * float(high));
            addChild(coinShadow, kPieceZBase - kLaneZStep * lane);
            coinField.emplace_back(coinShadow);
        }
    }
}
