// The course meets the runner: each piece moves left and is tested against
// the runner with its kind's hit box and height window. Tests use the piece's
// start-of-frame position; lane pieces are tested only at the list index of
// the runner's lane, which is why a lane pattern always holds three pieces.
#include <algorithm>

#include "app/ad_control.h"
#include "run/game_layer.h"
#include "run/run_constants.h"
#include "services/helper.h"

using namespace tarvex::run;

namespace {

// One range covers both groups, from the road base to nine past the air base, so a tag placed
// between the groups would count as an item too.
bool isItem(int tag) {
    return tag >= GameLayer::kRoadItemTag && tag < GameLayer::kAirItemTag + 10;
}
// Has no upper bound because move_obst calls testPickUp only for tags that isItem has accepted.
bool isAirItem(int tag) {
    return tag >= GameLayer::kAirItemTag;
}
bool isRockOrBullet(int tag) {
    return tag == GameLayer::kRockTag || tag == GameLayer::kLowBulletTag ||
           tag == GameLayer::kHighBulletTag;
}
bool isSweepingWall(int tag) {
    return tag == GameLayer::kSweepWallFartherTag || tag == GameLayer::kSweepWallNearerTag;
}
bool movesFarther(int tag) {
    return tag == GameLayer::kSweepNeedleFartherTag || tag == GameLayer::kSweepWallFartherTag;
}

// Both ends are excluded, so a value exactly on a bound is a miss.
bool between(float low, float value, float high) {
    return low < value && value < high;
}

}  // namespace

// A fade of 0 is the steady phase, shown without blinking. Once the fade is above 0, the look
// shows only in odd blink intervals: 1.5 intervals truncates to 1 and shows it, 2.5 truncates to 2
// and does not.
bool GameLayer::showsInvincibleLook() const {
    return invincibleOn && (invincibleFade == 0.f || int(invincibleFade / blinkInterval) % 2 == 1);
}

// Returns true only in the frame that clears the list, which runAutopilot takes as the end of the
// segment; an empty list gives false. Hits and pick-ups are not reported here, they act through
// gameover_obst, testHole and testPickUp.
bool GameLayer::move_obst(SpriteList& list, float dt) {
    if (list.empty()) return false;
    const float rx = runner->getPositionX();
    // The speed is set before the course moves and no hit changes it.
    const float step = runSpeed * dt;
    // Locals: the pieces' stores could otherwise be taken to change the list,
    // which only clearing it (and leaving the loop) does.
    const eng::RefPtr<eng::Sprite>* pieces = list.data();
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        eng::Sprite* p = pieces[i].get();
        const float x = p->getPositionX();
        const float y = p->getPositionY();

        // A piece past the edge is hidden and stays where it is. Staggered pieces get here in
        // different frames, so the early ones wait in the list, which keeps the lane indices of
        // the others valid until no piece is visible.
        if (x < kOffScreenX) {
            if (p->isVisible()) p->setVisible(false);
            const bool anyVisible = std::any_of(
                pieces, pieces + count, [](const auto& piece) { return piece->isVisible(); });
            if (!anyVisible) {
                // The clear leaves `pieces` pointing at elements that are gone, so the function
                // must return at once.
                clearPieces(list);
                return true;
            }
            continue;
        }

        float newX = x - step;
        float newY = y;
        const int tag = p->getTag();
        const bool inRunnerLane = int(i) == currentLane;
        // Guards obstacle hits only: testHole runs whatever its value, and items can be collected
        // while invincible.
        const bool hittable = !isInvincible();

        // Holes and items keep their own look; every other piece shows the
        // invincible one.
        bool ownLook = false;
        switch (tag) {
            case kNarrowHoleTag:
            case kWideHoleTag:
                ownLook = true;
                // A hole is the only piece in its list and spans the lanes, so inRunnerLane is not
                // asked; testHole shifts its bounds by lane instead.
                if (!isAirborne()) {
                    testHole(p, x, newX);
                }
                break;
            case kWallTag:
                if (inRunnerLane && between(x + kPieceHitFrom, rx, x + kWallHitTo) &&
                    jumpHeight < kWallLimit && hittable) {
                    gameover_obst();
                }
                break;
            case kNeedleTag:
            // Needles and rocks share one test. It looks at the piece's x and the jump height, not
            // at how far the rock has still to fall.
            case kRockTag:
                if (inRunnerLane && between(x + kPieceHitFrom, rx, x + kNeedleHitTo) &&
                    jumpHeight < kLowLimit && hittable) {
                    gameover_obst();
                }
                if (tag == kRockTag) {
                    // The rock lands when its piece reaches the runner's lane, not its own.
                    if (eng::Node* rock = p->getChildByTag(kPieceChildTag)) {
                        const float landX = kRockLandX + kLaneSlant * float(currentLane);
                        const float rockY =
                            std::max(kRockRestY, kRockDropPerUnit * (x - landX) + kRockRestY);
                        // The fall is a function of x, not of time: the height shrinks by
                        // kRockDropPerUnit for each unit the piece travels, then stays at
                        // kRockRestY once x reaches landX.
                        rock->setPositionY(rockY);
                        const double drop = double(rockY) - double(kRockRestY);
                        // The shadow darkens as the rock comes down: with no drop left the shade
                        // is 255, at half the span 127.5 truncates to 127. Beyond the full span it
                        // would go negative, so kRockFaintest is the floor before the cast to
                        // eight bits.
                        const double shade = (kRockShadeSpan - drop) * 255.0 / kRockShadeSpan;
                        p->setOpacity(std::uint8_t(std::max(kRockFaintest, int(shade))));
                    }
                }
                break;
            case kSweepNeedleFartherTag:
            case kSweepNeedleNearerTag:
            case kSweepWallFartherTag:
            case kSweepWallNearerTag: {
                const bool wall = isSweepingWall(tag);
                const float reach = wall ? kSweepWallReach : kSweepNeedleReach;
                const float limit = wall ? kWallLimit : kLowLimit;
                // A sweeper is alone in its list and crosses lanes, so its y is compared with
                // runnerY instead of using the list index. The height limit is inclusive here,
                // unlike the strict comparisons for lane pieces.
                if (between(x + kPieceHitFrom, rx, x + kSweepHitTo + reach) &&
                    between(y - kSweepLaneTolerance, runnerY, y + kSweepLaneTolerance) &&
                    jumpHeight <= limit && hittable) {
                    gameover_obst();
                }
                // newX already holds the course step, and the sideways part is added to it. The
                // call may also flip the piece's tag, while the local `tag` keeps the old
                // direction for the rest of this pass.
                moveSweeper(p, y, newX, newY, dt);
                break;
            }
            case kLowBulletTag:
            case kHighBulletTag: {
                // A low bullet is cleared by jumping to kLowLimit or more; a high one hits only
                // inside its height band, so a runner below kHighBulletFrom passes under it.
                const bool heightHit = tag == kLowBulletTag
                                           ? jumpHeight < kLowLimit
                                           : between(kHighBulletFrom, jumpHeight, kHighBulletTo);
                if (inRunnerLane && between(x + kPieceHitFrom, rx, x + kNeedleHitTo) && heightHit &&
                    hittable) {
                    gameover_obst();
                }
                // Replaces the x computed from the course step, so kBulletSpeedFactor gives the
                // bullet's whole motion and not an addition to the scrolling.
                newX = float(double(x) + double(runSpeed) * double(dt) * kBulletSpeedFactor);
                break;
            }
            default:
                if (isItem(tag)) {
                    ownLook = true;
                    if (inRunnerLane && between(x + kPieceHitFrom, rx, x + kItemHitTo)) {
                        testPickUp(p, x, y);
                    }
                }
                break;
        }

        // Has to follow the switch: the invincible look must override the shade the rock's fall
        // has just given its shadow.
        if (!ownLook) showPieceLook(p, tag);
        p->setPosition(newX, newY);
    }
    return false;
}

// Called only while the runner is not airborne. The bounds lean with the lanes, so in lane 2 both
// move by twice kLaneSlant. A bridge or wings are considered first, then a heart is spent, and
// only then does the runner fall.
void GameLayer::testHole(eng::Sprite* hole, float x, float newX) {
    const float width = hole->getTag() == kWideHoleTag ? kWideHoleWidth : kNarrowHoleWidth;
    const float slant = kLaneSlant * float(currentLane);
    const float rx = runner->getPositionX();
    if (!between(x + kHoleLip + slant, rx, x + width - kHoleFarLip + slant)) return;

    if (noHoleOn || wingOn) {
        // With wings the runner sinks in the frame step instead of falling here.
        if (wingOn) holeUnderfoot = true;
        return;
    }
    if (eng::Sprite* heart = lastVisibleHeart()) {
        loseHeart(heart);
        jumpHeight = 0.f;
        startNoHoleBridge();
        return;
    }
    // The hole's far edge is drawn in front of the falling runner.
    holeEdge = makeTextureSprite("hole_r.png");
    holeEdge->setAnchorPoint({1.f, 0.f});
    // Uses newX because the hole itself moves there at the end of this pass; with the old x the
    // edge would be one step off. The anchor is the bottom right corner, so this x is the edge's
    // right side.
    holeEdge->setPosition(newX + width + kHoleEdgeOverhang, groundY);
    addChild(holeEdge, kHoleEdgeZ);
    isDead = true;
    isFallDeath = true;
    AdControl::canShowRewardAd();
}

// Visibility doubles as the "not yet taken" mark: a collected item stays in the list, hidden, and
// so cannot be collected twice. The return value tells whether it was taken now.
bool GameLayer::testPickUp(eng::Sprite* item, float x, float y) {
    const int tag = item->getTag();
    const bool air = isAirItem(tag);
    const bool reachable = air ? between(kAirFrom, jumpHeight, kAirTo) : jumpHeight < kLowLimit;
    if (!item->isVisible() || !reachable) return false;

    item->setVisible(false);
    Helper::playStar();
    // make_item adds the kind to the road or air base, so the last digit is the kind as long as
    // both bases are multiples of ten.
    switch (tag % 10) {
        case kInvincibleItem:
            invincibleOn = true;
            // Collecting the same kind again restarts its distance and leaves the ending phase;
            // nothing is added to what remained.
            invincibleMetres = 0;
            invincibleFade = 0.f;
            showEffectLook(Effect::Invincible, true);
            break;
        case kWingItem:
            wingOn = true;
            wingMetres = 0;
            wingFade = 0.f;
            showEffectLook(Effect::Wing, true);
            break;
        case kNoHoleItem:
            noHoleOn = true;
            noHoleMetres = 0;
            noHoleFade = 0.f;
            showEffectLook(Effect::NoHole, true);
            break;
        case kMuchCoinItem: {
            const int value = muchCoinPayout(muchCoinRank);
            add_coin(value);
            showAddCoin(value, {x, y + kAddCoinLift + (air ? kAirLift : 0.f)}, kMuchCoinTextTag);
            break;
        }
        default:
            break;
    }
    return true;
}

// Bounces the piece between kSweepBottom and kSweepTop, with the direction stored in its tag. At a
// limit the sideways shift is half the distance really covered: 6 units short of the top adds 3 to
// newX, 6 units above the bottom takes 3 away.
void GameLayer::moveSweeper(eng::Sprite* piece, float y, float& newX, float& newY, float dt) {
    const int tag = piece->getTag();
    const bool wall = isSweepingWall(tag);
    // Sideways by half the vertical motion: the lanes' slant.
    if (movesFarther(tag)) {
        newY = y + kSweepSpeed * dt;
        if (newY <= kSweepTop) {
            newX = newX + kSweepSideSpeed * dt;
        } else {
            newY = kSweepTop;
            piece->setTag(wall ? kSweepWallNearerTag : kSweepNeedleNearerTag);
            newX = newX + (kSweepTop - y) * 0.5f;
        }
    } else {
        newY = y - kSweepSpeed * dt;
        if (newY >= kSweepBottom) {
            newX = newX - kSweepSideSpeed * dt;
        } else {
            newY = kSweepBottom;
            piece->setTag(wall ? kSweepWallFartherTag : kSweepNeedleFartherTag);
            newX = newX + (kSweepBottom - y) * 0.5f;
        }
    }
    // Redone each frame so that a sweeper passes behind or in front of other pieces as it changes
    // lane; the steps match those addPiece gives lanes 0, 1 and 2.
    const int z = newY < kSweepZMiddle ? kPieceZBase
                  : newY < kSweepZFar  ? kPieceZBase - kLaneZStep
                                       : kPieceZBase - 2 * kLaneZStep;
    piece->setLocalZOrder(z);
}

void GameLayer::showPieceLook(eng::Sprite* piece, int tag) {
    // Every frame sets the look; most frames it is already set, and a
    // piece's opacity is all its setter changes.
    auto show = [](eng::Node* node, std::uint8_t opacity) {
        if (node->getOpacity() != opacity) node->setOpacity(opacity);
    };
    const auto& children = piece->getChildren();
    // Only rocks and bullets have their visible body in a child of the shadow; for other tags the
    // piece itself carries the look.
    eng::Node* child = isRockOrBullet(tag) && !children.empty() ? children.front() : nullptr;
    if (showsInvincibleLook()) {
        show(piece, kEffectOpacity);
        if (child) show(child, kEffectOpacity);
    } else if (child) {
        // The rock's shadow keeps the opacity its fall gave it.
        show(child, 255);
    } else {
        show(piece, 255);
    }
}

// The visible hearts are the remaining lives, spent from the back of the list. Null means that
// none is left.
eng::Sprite* GameLayer::lastVisibleHeart() const {
    for (auto it = hearts.rbegin(); it != hearts.rend(); ++it) {
        if ((*it)->isVisible()) return it->get();
    }
    return nullptr;
}

void GameLayer::loseHeart(eng::Sprite* heart) {
    heart->setVisible(false);
    damageTimer = kDamageFrames;
    Helper::playDamage();
}

// Ends the run only when no heart is left; otherwise the heart pays for the hit and the run goes
// on.
void GameLayer::gameover_obst() {
    if (eng::Sprite* heart = lastVisibleHeart()) {
        loseHeart(heart);
        if (isInHole()) {
            jumpHeight = 0.f;
            startNoHoleBridge();
        } else {
            // Blinks for the ending phase and cannot be hit meanwhile.
            invincibleOn = true;
            showEffectLook(Effect::Invincible, true);
            // Any value above 0 selects the blinking branch of showsInvincibleLook, where a
            // pick-up sets 0 for the steady look.
            invincibleFade = 1.f;
        }
        return;
    }
    hitDeath();
}

void GameLayer::hitDeath() {
    Helper::stopBGM();
    Helper::playDead();
    isDead = true;
    AdControl::canShowRewardAd();
    runner->setVisible(false);
    shadow->setVisible(false);
    backWing->setVisible(false);
    frontWing->setVisible(false);
    // Lower lanes are drawn in front: with three lanes, lane 0 gives three z steps and lane 2
    // gives one.
    deadRunner->setLocalZOrder((kLaneCount - currentLane) * kLaneZStep);
    deadRunner->setPosition(runner->getPosition());
    deadRunner->setVisible(true);
}

// True means no heart was left. It does not set isDead or start any protection, so acting on the
// result is up to the caller.
bool GameLayer::checkDeadAndSubLife() {
    if (eng::Sprite* heart = lastVisibleHeart()) {
        loseHeart(heart);
        return false;
    }
    return true;
}
