// One finger plays the run: a tap in the control band jumps, a flick on the
// playfield changes lane, the top-left corner pauses, and before the
// countdown ends the two start-item plates toggle. The demo claims nothing,
// so touches reach the title screen's buttons.
#include "run/game_layer.h"
#include "run/run_constants.h"
#include "screens/interstitial_layer.h"
#include "services/helper.h"

using namespace tarvex::run;

bool GameLayer::onTouchBegan(eng::Touch* touch, eng::Event* /*event*/) {
    if (isDemo()) return false;
    const eng::Vec2 at = Helper::locationFromTouch(touch);
    const float h = visibleSize.height;

    // The plates' x ranges are fixed design values, not derived from the width.
    if (introActive && groundY < at.y && at.y < groundY + kStartItemBand) {
        if (0.f < at.x && at.x < kStartItemLeftTo && startDashRank >= 1) {
            dashPlate.enabled->setVisible(!dashPlate.enabled->isVisible());
            Helper::playSelect();
            return false;
        }
        if (kStartItemRightFrom < at.x && at.x < kStartItemRightTo && tempLifeRank >= 1) {
            lifePlate.enabled->setVisible(!lifePlate.enabled->isVisible());
            Helper::playSelect();
            return false;
        }
    }

    // Without wings a tap while airborne falls through to a flick.
    if (0.f <= at.y && at.y <= groundY && (!isJumping || wingOn)) {
        if (isDead || isPaused()) return true;
        Helper::playJump1();
        isJumping = true;
        verticalSpeed = kJumpSpeedFactor * runSpeed;
        if (!wingOn) jumpButton->setColor(eng::Color3B(100, 100, 100));
        return true;
    }

    if (0.f <= at.y && at.y < h - pauseZone) {
        if (isDead) return true;
        if (!isPaused() && !isChangingLane()) {
            swipeTouch.reset(touch);
            swipeStartY = at.y;
            swipeTracking = true;
        }
        return true;
    }

    if (h - pauseZone < at.y && at.y < h && at.x < kPauseCornerWidth) {
        if (!isPaused() && !isDemo() && !isDead) {
            Helper::playButton();
            // Hiding the button is what stops the frame step.
            pauseButton->setVisible(false);
            if (!getChildByTag(kDialogTag)) {
                addChild(InterstitialLayer::create(kPauseDialogMode), kDialogZ, kDialogTag);
            }
        }
        return true;
    }
    return true;
}

void GameLayer::onTouchMoved(eng::Touch* touch, eng::Event* /*event*/) {
    if (isDemo()) return;
    if (!swipeTracking || touch != swipeTouch.get()) return;
    const float dy = Helper::locationFromTouch(touch).y - swipeStartY;
    if (dy > kFlickWhileDown && currentLane < kFarLane) {
        Helper::playGravity();
        swipeTracking = false;
        startLaneChange(+1);
    } else if (dy < -kFlickWhileDown && currentLane >= 1) {
        Helper::playGravity();
        swipeTracking = false;
        startLaneChange(-1);
    }
}

void GameLayer::onTouchEnded(eng::Touch* touch, eng::Event* /*event*/) {
    if (isDemo()) return;
    if (swipeTracking && touch == swipeTouch.get()) {
        // A lane change on release plays no sound.
        const float dy = Helper::locationFromTouch(touch).y - swipeStartY;
        if (dy > kFlickOnRelease && currentLane <= 1) {
            startLaneChange(+1);
        } else if (dy < -kFlickOnRelease && currentLane >= 1) {
            startLaneChange(-1);
        }
    }
    swipeTracking = false;
}

void GameLayer::onTouchCancelled(eng::Touch* touch, eng::Event* event) {
    onTouchEnded(touch, event);
}
