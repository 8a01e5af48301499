// One course piece per call, in a given lane, appended to a segment list. A
// lane's pieces start 0, 1 or 2 stagger steps beyond its right edge; each
// builder draws its own random values in the order the course relies on.
#include <array>
#include <cstdio>
#include <vector>

#include "run/game_layer.h"
#include "run/run_constants.h"

using namespace tarvex::run;

namespace {

// The wall stands on a point 20% in from the picture's left edge and 6% up from its bottom, so
// that point, not a corner, lands on the position make_wall sets.
constexpr eng::Vec2 kWallAnchor{0.2f, 0.06f};
constexpr eng::Vec2 kNeedleAnchor{0.2f, 0.2f};
constexpr int kBulletFrames = 2;
// Indexed by the item kind, in the order of ItemKind and of the ranks array in make_item.
// Reordering one without the others would show the wrong icon for a power-up.
constexpr std::array<const char*, 4> kItemIcons{"invincible.png", "wing.png", "nohole.png",
                                                "muchcoin.png"};

// Takes exactly one random value per call. An extra or dropped call shifts every later draw of the
// course.
float staggerSteps() {
    return float(eng::random32() % 3);
}
float pieceBaseY(int lane) {
    return kPieceBaseY + kLaneStep * float(lane);
}
// Lane 0 starts exactly at the right edge, and each further lane starts one kLaneSlant more to the
// right, following the slant of the road.
float laneStartX(float w, int lane) {
    return w + kLaneSlant * float(lane);
}

}  // namespace

eng::Sprite* GameLayer::makeTextureSprite(const std::string& file) {
    return eng::Sprite::createWithTexture(textureCache->addImage(file));
}

// With a null name the format must hold a single %d; otherwise it must hold %s and then %d. Frame
// numbers start at 0. The caller still has to set anchor and position and add the sprite to a
// parent.
eng::Sprite* GameLayer::makeLoopingSprite(const char* frameFormat, const char* name, int frames) {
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
        // Kept because the fallback below needs the name of frame 0 after the loop has ended.
        if (i == 0) std::snprintf(first, sizeof first, "%s", frameName);
        // A missing frame is skipped, so a partly loaded sheet gives a shorter loop instead of a
        // null entry in the animation.
        if (eng::SpriteFrame* frame = frameCache->getSpriteFrameByName(frameName)) {
            found.push_back(frame);
        }
    }
    // A sheet that did not load leaves the placeholder image, standing still.
    if (found.empty()) return eng::Sprite::create(first);
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(found.front());
    eng::Animation* loop = eng::Animation::create(found, kAnimationDelay);
    sprite->runAction(eng::RepeatForever::create(eng::Animate::create(loop)));
    return sprite;
}

// Gives a piece its two holders: the layer draws it and the list moves it. The z value drops by
// kLaneZStep per lane, the same step buildRunner uses, so pieces and runner sort by lane alike.
void GameLayer::addPiece(SpriteList& list, eng::Sprite* piece, int lane) {
    addChild(piece, kPieceZBase - kLaneZStep * lane);
    list.emplace_back(piece);
}

void GameLayer::make_wall(SpriteList& list, int lane) {
    const float o = staggerSteps();
    eng::Sprite* wall = makeTextureSprite("wall.png");
    wall->setAnchorPoint(kWallAnchor);
    wall->setPosition(laneStartX(visibleSize.width, lane) + kStaggerStep * o, pieceBaseY(lane));
    wall->setTag(kWallTag);
    addPiece(list, wall, lane);
}

void GameLayer::make_needle(SpriteList& list, int lane) {
    const float o = staggerSteps();
    eng::Sprite* needle = makeTextureSprite("needle.png");
    needle->setAnchorPoint(kNeedleAnchor);
    needle->setPosition(laneStartX(visibleSize.width, lane) + kStaggerStep * o, pieceBaseY(lane));
    needle->setTag(kNeedleTag);
    addPiece(list, needle, lane);
}

// The shadow is the course piece: it carries the tag and goes into the list. The rock is its
// child, placed relative to it and found through kPieceChildTag, so moving the shadow moves both.
void GameLayer::make_rock(SpriteList& list, int lane) {
    const float o = staggerSteps();
    eng::Sprite* rockShadow = makeTextureSprite("shadow.png");
    rockShadow->setAnchorPoint({0.f, 0.f});
    rockShadow->setPosition(laneStartX(visibleSize.width, lane) + kStaggerStep * o,
                            pieceBaseY(lane));
    rockShadow->setTag(kRockTag);
    eng::Sprite* rock = makeTextureSprite("rock.png");
    rock->setAnchorPoint({0.f, 0.f});
    rock->setPosition(kRockChildX, kRockDropY);
    rockShadow->addChild(rock, 1, kPieceChildTag);
    addPiece(list, rockShadow, lane);
}

void GameLayer::make_bullet(SpriteList& list, int lane) {
    // The height is drawn before the stagger. Swapping the two lines would give another course
    // from the same random values.
    const int high = int(eng::random32() & 1);
    const float o = staggerSteps();
    const double x = kBulletStartFactor * double(visibleSize.width) + double(kLaneSlant) * lane +
                     double(kStaggerStep) * o;
    eng::Sprite* bulletShadow = makeTextureSprite("shadow.png");
    bulletShadow->setAnchorPoint({0.f, 0.f});
    bulletShadow->setPosition(float(x), pieceBaseY(lane));
    // Relies on the high tag following the low one: 12 + 0 is kLowBulletTag, 12 + 1 is
    // kHighBulletTag.
    bulletShadow->setTag(kLowBulletTag + high);
    if (high) bulletShadow->setOpacity(kHighShadowOpacity);
    eng::Sprite* bullet = makeLoopingSprite("bullet_%d.png", nullptr, kBulletFrames);
    bullet->setAnchorPoint({0.f, 0.f});
    // Only the bullet is lifted. Its shadow stays on the road, which shows the lane of a high
    // bullet.
    bullet->setPosition(kBulletChildX, kBulletChildY + kAirLift * float(high));
    bulletShadow->addChild(bullet, 1, kPieceChildTag);
    addPiece(list, bulletShadow, lane);
}

void GameLayer::make_item(SpriteList& list, int lane) {
    // An item the player owns takes three random values: kind, height, stagger. One not owned
    // stops after the kind, since make_empty draws none.
    const int kind = int(eng::random32() & 3);
    const std::array<int, 4> ranks{invincibleRank, wingRank, noHoleRank, muchCoinRank};
    // Only power-ups the player has bought ever appear.
    if (ranks[std::size_t(kind)] == 0) {
        make_empty(list, lane);
        return;
    }
    eng::Sprite* icon = makeTextureSprite(kItemIcons[std::size_t(kind)]);
    const int high = int(eng::random32() & 1);
    const float o = staggerSteps();
    eng::Sprite* itemShadow = makeTextureSprite("shadow.png");
    itemShadow->setAnchorPoint({0.f, 0.5f});
    itemShadow->setPosition(laneStartX(visibleSize.width, lane) + kStaggerStep * o,
                            laneBaseY + kLaneStep * float(lane));
    // Packs kind and height into one tag. Kind 2 gives 40 + 2 = 42 on the road and 40 + 2 + 10 =
    // 52 in the air.
    itemShadow->setTag(kRoadItemTag + kind + (kAirItemTag - kRoadItemTag) * high);
    eng::Sprite* plate = eng::Sprite::create("item_plate.png");
    plate->setAnchorPoint({0.f, 0.f});
    plate->setPosition(kPlateChildX, kPlateChildY + kAirLift * float(high));
    itemShadow->addChild(plate, 1);
    icon->setAnchorPoint({0.f, 0.f});
    icon->setPosition(kIconInset, kIconInset);
    // The icon hangs on the plate, not on the shadow, so it gets the plate's lift without adding
    // kAirLift again.
    plate->addChild(icon, 1);
    addPiece(list, itemShadow, lane);
}

void GameLayer::make_empty(SpriteList& list, int lane) {
    // Never drawn: it only keeps the lane's index and moves with the segment.
    eng::Sprite* placeholder = eng::Sprite::create("shadow.png");
    placeholder->setAnchorPoint({0.f, 0.f});
    placeholder->setPosition(laneStartX(visibleSize.width, lane), pieceBaseY(lane));
    placeholder->setTag(kEmptyTag);
    // Bypasses addPiece on purpose: the sprite gets no parent, so this list entry is the reference
    // that holds it.
    list.emplace_back(placeholder);
}
