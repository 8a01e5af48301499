// One course piece per call, in a given lane, appended to a segment list. A
// lane's pieces start 0, 1 or 2 stagger steps beyond its right edge; each
// builder draws its own random values in the order the course relies on.
#include <array>
#include <cstdio>
#include <vector>

#include "run/game_layer.h"
#include "run/piece_pool.h"
#include "run/run_constants.h"

using namespace tarvex::run;

namespace {

// make_obst repeats these two anchors as literals for the sweeping wall and needle, so a change
// here has to be made there as well.
constexpr eng::Vec2 kWallAnchor{0.2f, 0.06f};
constexpr eng::Vec2 kNeedleAnchor{0.2f, 0.2f};
constexpr int kBulletFrames = 2;
// The order is shared with kItemKinds, the ranks in make_item and the kind digit read by
// testPickUp; reordering one alone would show one item and grant another.
constexpr std::array<const char*, 4> kItemIcons{"invincible.png", "wing.png", "nohole.png",
                                                "muchcoin.png"};
constexpr std::array<PieceKind, 4> kItemKinds{PieceKind::InvincibleItem, PieceKind::WingItem,
                                              PieceKind::NoHoleItem, PieceKind::MuchCoinItem};
// Indexed by coin value, which starts at 1, so entry 0 is a filler.
constexpr std::array<const char*, 4> kCoinNames{"", "bronz_coin", "silver_coin", "gold_coin"};
constexpr int kCoinFrames = 4;

// Takes exactly one random draw and gives 0, 1 or 2.
float staggerSteps() {
    return float(eng::random32() % 3);
}
float pieceBaseY(int lane) {
    return kPieceBaseY + kLaneStep * float(lane);
}
float laneStartX(float w, int lane) {
    return w + kLaneSlant * float(lane);
}

}  // namespace

eng::Sprite* GameLayer::makeTextureSprite(const std::string& file) {
    return eng::Sprite::createWithTexture(textureCache->addImage(file));
}

// Builds only the sprite tree for a kind. Anchor, position and tag are left to the make_
// functions, which set them on each piece they take. `loop` is filled in only for the animated
// kinds, bullets and coins.
eng::Sprite* GameLayer::makePiece(PieceKind kind, PieceLoop& loop) {
    auto withChild = [this](eng::Sprite* child) {
        eng::Sprite* shadowSprite = makeTextureSprite("shadow.png");
        child->setAnchorPoint({0.f, 0.f});
        // The shadow is the root, so the hit tests follow the ground position while the body above
        // it can be moved on its own. The tag is how move_obst and the builders find that body
        // again.
        shadowSprite->addChild(child, 1, kPieceChildTag);
        return shadowSprite;
    };
    switch (kind) {
        case PieceKind::Wall:
            return makeTextureSprite("wall.png");
        case PieceKind::Needle:
            return makeTextureSprite("needle.png");
        case PieceKind::NarrowHole:
            return makeTextureSprite("hole.png");
        case PieceKind::WideHole:
            return makeTextureSprite("hole2.png");
        case PieceKind::Rock:
            return withChild(makeTextureSprite("rock.png"));
        case PieceKind::Bullet:
            return withChild(makeLoopingSprite("bullet_%d.png", nullptr, kBulletFrames, &loop));
        case PieceKind::Empty:
            return eng::Sprite::create("shadow.png");
        case PieceKind::InvincibleItem:
        case PieceKind::WingItem:
        case PieceKind::NoHoleItem:
        case PieceKind::MuchCoinItem: {
            // The shadow carries the plate, the plate the icon.
            const auto item = std::size_t(kind) - std::size_t(PieceKind::InvincibleItem);
            eng::Sprite* icon = makeTextureSprite(kItemIcons[item]);
            eng::Sprite* itemShadow = makeTextureSprite("shadow.png");
            eng::Sprite* plate = eng::Sprite::create("item_plate.png");
            plate->setAnchorPoint({0.f, 0.f});
            // Carries no tag: make_item reaches the plate as the first child, so nothing may be
            // added to the shadow before it.
            itemShadow->addChild(plate, 1);
            icon->setAnchorPoint({0.f, 0.f});
            icon->setPosition(kIconInset, kIconInset);
            plate->addChild(icon, 1);
            return itemShadow;
        }
        case PieceKind::BronzeCoin:
        case PieceKind::SilverCoin:
        case PieceKind::GoldCoin: {
            // The added 1 turns the kind into the coin value: BronzeCoin gives 1 and GoldCoin
            // gives 3, matching kCoinNames. The three coin kinds must be consecutive for this.
            const auto value = std::size_t(kind) - std::size_t(PieceKind::BronzeCoin) + 1;
            eng::Sprite* coinShadow = makeTextureSprite("shadow.png");
            coinShadow->addChild(
                makeLoopingSprite("%s_%d.png", kCoinNames[value], kCoinFrames, &loop));
            return coinShadow;
        }
    }
    return nullptr;
}

eng::Sprite* GameLayer::takePiece(PieceKind kind) {
    return piecePool->take(kind, [this, kind](PieceLoop& loop) { return makePiece(kind, loop); });
}

// Uses the same maker as takePiece, so reserved pieces do not differ from those built on demand.
void GameLayer::reservePieces(PieceKind kind, std::size_t count) {
    piecePool->reserve(kind, count,
                       [this, kind](PieceLoop& loop) { return makePiece(kind, loop); });
}

// `frameFormat` must take a string and a number when `name` is given, and only a number when it is
// null; a mismatch is undefined behaviour in snprintf. Frames that are not found are skipped, so
// the loop may run with fewer than `frames` images.
eng::Sprite* GameLayer::makeLoopingSprite(const char* frameFormat, const char* name, int frames,
                                          PieceLoop* loop) {
    std::vector<eng::SpriteFrame*> found;
    found.reserve(std::size_t(frames));
    char first[64] = {};
    for (int i = 0; i < frames; ++i) {
        char frameName[64];
        if (name) {
            std::snprintf(frameName, sizeof frameName, frameFormat, name, i);
        } else {
            std::snprintf(frameName, sizeof frameName, frameFormat, i);
        }
        // Frame 0's name is kept outside the loop because it serves as the image file name if no
        // frame is found.
        if (i == 0) std::snprintf(first, sizeof first, "%s", frameName);
        if (eng::SpriteFrame* frame = frameCache->getSpriteFrameByName(frameName)) {
            found.push_back(frame);
        }
    }
    // A sheet that did not load leaves the placeholder image, standing still.
    if (found.empty()) return eng::Sprite::create(first);
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(found.front());
    eng::Animation* animation = eng::Animation::create(found, kAnimationDelay);
    eng::Action* action =
        sprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
    // Hands the caller the sprite, its running action and its first frame. The still placeholder
    // returns earlier and leaves `loop` untouched.
    if (loop) *loop = {sprite, eng::RefPtr<eng::Action>(action), found.front()};
    return sprite;
}

// Higher lanes are drawn further back: lane 2 lies two z steps behind lane 0. Lane patterns must
// add their pieces in lane order, because move_obst takes the list index for the lane.
void GameLayer::addPiece(SpriteList& list, eng::Sprite* piece, int lane) {
    addChild(piece, kPieceZBase - kLaneZStep * lane);
    list.emplace_back(piece);
}

// Each piece goes back to the pool while the list still holds its reference; only then are the
// references dropped.
void GameLayer::clearPieces(SpriteList& list) {
    for (const auto& piece : list) piecePool->giveBack(piece.get());
    list.clear();
}

void GameLayer::make_wall(SpriteList& list, int lane) {
    const float o = staggerSteps();
    eng::Sprite* wall = takePiece(PieceKind::Wall);
    wall->setAnchorPoint(kWallAnchor);
    // For lane 2 with a stagger of 1, x is the screen width plus two kLaneSlant plus one
    // kStaggerStep.
    wall->setPosition(laneStartX(visibleSize.width, lane) + kStaggerStep * o, pieceBaseY(lane));
    wall->setTag(kWallTag);
    addPiece(list, wall, lane);
}

// Places a needle by the same rule as a wall, with one draw. make_obst_by_level also calls it
// directly to fill all three lanes.
void GameLayer::make_needle(SpriteList& list, int lane) {
    const float o = staggerSteps();
    eng::Sprite* needle = takePiece(PieceKind::Needle);
    needle->setAnchorPoint(kNeedleAnchor);
    needle->setPosition(laneStartX(visibleSize.width, lane) + kStaggerStep * o, pieceBaseY(lane));
    needle->setTag(kNeedleTag);
    addPiece(list, needle, lane);
}

void GameLayer::make_rock(SpriteList& list, int lane) {
    const float o = staggerSteps();
    eng::Sprite* rockShadow = takePiece(PieceKind::Rock);
    rockShadow->setAnchorPoint({0.f, 0.f});
    rockShadow->setPosition(laneStartX(visibleSize.width, lane) + kStaggerStep * o,
                            pieceBaseY(lane));
    rockShadow->setTag(kRockTag);
    // The x set here lasts for the whole pass, since move_obst changes only the rock's y;
    // kRockDropY is just the height until its first update.
    rockShadow->getChildByTag(kPieceChildTag)->setPosition(kRockChildX, kRockDropY);
    addPiece(list, rockShadow, lane);
}

// Draws the height first and the stagger second; swapping the two would change the course laid by
// a scripted random source.
void GameLayer::make_bullet(SpriteList& list, int lane) {
    const int high = int(eng::random32() & 1);
    const float o = staggerSteps();
    // Starts from a multiple of the screen width, not from the right edge like the other lane
    // pieces.
    const double x = kBulletStartFactor * double(visibleSize.width) + double(kLaneSlant) * lane +
                     double(kStaggerStep) * o;
    eng::Sprite* bulletShadow = takePiece(PieceKind::Bullet);
    bulletShadow->setAnchorPoint({0.f, 0.f});
    bulletShadow->setPosition(float(x), pieceBaseY(lane));
    // Works only while kHighBulletTag is one more than kLowBulletTag.
    bulletShadow->setTag(kLowBulletTag + high);
    if (high) bulletShadow->setOpacity(kHighShadowOpacity);
    bulletShadow->getChildByTag(kPieceChildTag)
        ->setPosition(kBulletChildX, kBulletChildY + kAirLift * float(high));
    addPiece(list, bulletShadow, lane);
}

// Takes one draw when the chosen kind has rank 0 and three otherwise: kind, height, stagger. The
// fallback to an empty piece keeps the lane's place in the list, so later lanes do not shift to a
// wrong index.
void GameLayer::make_item(SpriteList& list, int lane) {
    const int kind = int(eng::random32() & 3);
    const std::array<int, 4> ranks{invincibleRank, wingRank, noHoleRank, muchCoinRank};
    // Only power-ups the player has bought ever appear.
    if (ranks[std::size_t(kind)] == 0) {
        make_empty(list, lane);
        return;
    }
    const int high = int(eng::random32() & 1);
    const float o = staggerSteps();
    eng::Sprite* itemShadow = takePiece(kItemKinds[std::size_t(kind)]);
    itemShadow->setAnchorPoint({0.f, 0.5f});
    itemShadow->setPosition(laneStartX(visibleSize.width, lane) + kStaggerStep * o,
                            laneBaseY + kLaneStep * float(lane));
    // Kind 1 gives kRoadItemTag + 1 on the road and kAirItemTag + 1 in the air, since the
    // difference of the bases is added only when `high` is 1.
    itemShadow->setTag(kRoadItemTag + kind + (kAirItemTag - kRoadItemTag) * high);
    // Moving the plate is enough, as the icon is its child and rises with it.
    itemShadow->getChildren().front()->setPosition(kPlateChildX,
                                                   kPlateChildY + kAirLift * float(high));
    addPiece(list, itemShadow, lane);
}

void GameLayer::make_empty(SpriteList& list, int lane) {
    // Never drawn: it only keeps the lane's index and moves with the segment.
    eng::Sprite* placeholder = takePiece(PieceKind::Empty);
    placeholder->setAnchorPoint({0.f, 0.f});
    placeholder->setPosition(laneStartX(visibleSize.width, lane), pieceBaseY(lane));
    placeholder->setTag(kEmptyTag);
    // Bypasses addPiece, which would also put the placeholder into the scene.
    list.emplace_back(placeholder);
}
