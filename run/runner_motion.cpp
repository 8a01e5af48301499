// The runner and the scenery around it: parallax scroll, lane changes, the
// jump under gravity, and the two death animations. The jump update is exact
// for constant acceleration, so every frame's height lies on the true path.
#include "app/ad_control.h"
#include "run/game_layer.h"
#include "run/run_constants.h"
#include "services/helper.h"

using namespace tarvex::run;

void GameLayer::scrollScenery(float dt) {
    const float w = visibleSize.width;
    auto scrollStrip = [&](eng::Sprite* strip, double factor) {
        const float speed = float(double(runSpeed) * factor);
        float x = speed * dt + strip->getPositionX();
        while (x < -w) x += w;
        strip->setPositionX(x);
    };
    scrollStrip(buildingNear, kNearStripFactor);
    scrollStrip(buildingFar, kFarStripFactor);

    // Holes are laid one window step beyond the rightmost window on screen.
    const float wrap = kWindowGap * float(kWindowCount);
    // Locals: the windows' stores could otherwise be taken to change the
    // layer's speed, pick and list, which would be read again every window.
    const float step = runSpeed * dt;
    const eng::RefPtr<eng::Sprite>* strip = windows.data();
    const std::size_t count = windows.size();
    float rightmost = 0.f;
    int last = 0;
    for (std::size_t i = 0; i < count; ++i) {
        eng::Sprite* window = strip[i].get();
        float x = window->getPositionX() - step;
        while (x < kWindowWrapX) x += wrap;
        window->setPositionX(x);
        if (x > rightmost) {
            rightmost = x;
            last = int(i);
        }
    }
    lastWindow = last;
}

void GameLayer::startLaneChange(int direction) {
    laneShift = float(direction);
    targetLane = currentLane + direction;
}

void GameLayer::changeLane(float dt) {
    if (!isChangingLane()) return;
    // From its first frame the runner counts as being in the lane it moves into.
    if (currentLane != targetLane) {
        currentLane = targetLane;
        const int z = (kLaneCount - currentLane) * kLaneZStep;
        backWing->setLocalZOrder(z);
        runner->setLocalZOrder(z);
        frontWing->setLocalZOrder(z);
    }
    const float step = laneShift * kLaneChangeSpeed;
    const float y = runnerY + step * dt;
    const float target = laneBaseY + float(targetLane) * laneStep;
    if ((laneShift > 0.f && y >= target) || (laneShift < 0.f && y <= target)) {
        runnerY = target;
        laneShift = 0.f;
        runnerX = float(double(laneBaseX) + double(laneStep) * targetLane * 0.5);
    } else {
        runnerY = y;
        runnerX = float(double(runnerX) + double(step) * 0.5 * double(dt));
    }
}

void GameLayer::land(eng::Color3B buttonTint) {
    if (isJumping) {
        isJumping = false;
        jumpButton->setColor(buttonTint);
    }
    jumpHeight = 0.f;
    verticalSpeed = 0.f;
}

bool GameLayer::moveVertically(float dt) {
    // Below the road with no hole under it: the sink has left the hole.
    if (isInHole() && !holeUnderfoot) {
        gameover_obst();
        return false;
    }
    const bool wasOverHole = holeUnderfoot;
    const float rise = jumpHeight + verticalSpeed * dt;
    const float drop = gravity * -0.5f * dt;
    const float h = float(double(rise) + double(drop) * double(dt));
    jumpHeight = h;
    if (h >= 0.f) {
        holeUnderfoot = false;
        if (h > kCeiling) {
            verticalSpeed = 0.f;
            jumpHeight = kCeiling;
        }
    } else if (!wingOn) {
        land(eng::Color3B(255, 255, 255));
    } else if (wasOverHole && !noHoleOn) {
        // Wings do not hold the runner up over a hole: it sinks.
        holeUnderfoot = false;
        if (h < kSinkLimit) {
            if (checkDeadAndSubLife()) {
                backWing->setVisible(false);
                frontWing->setVisible(false);
                isDead = true;
                isFallDeath = true;
                AdControl::canShowRewardAd();
            } else {
                jumpHeight = 0.f;
                startNoHoleBridge();
            }
        }
    } else {
        land(wingColour);
    }
    verticalSpeed = verticalSpeed - gravity * dt;
    placeRunner();
    return true;
}

void GameLayer::placeRunner() {
    runner->setPosition(runnerX, runnerY + jumpHeight);
    shadow->setPosition(runner->getPositionX(), runnerY);
    const eng::Vec2 wings(runnerX - kWingOffsetX, runnerY + jumpHeight + kWingOffsetY);
    backWing->setPosition(wings);
    frontWing->setPosition(wings);
}

void GameLayer::stepDeath(float dt) {
    if (isFallDeath) {
        const float x = float(double(runner->getPositionX()) + double(dt) * kFallDriftX);
        const float y = runner->getPositionY() + dt * -kFallSpeed;
        runner->setPosition(x, y);
        if (y < kFallSoundY && !fallSoundDone) {
            fallSoundDone = true;
            Helper::stopBGM();
            Helper::playDead();
            return;
        }
        if (y < kFallEndY && fallSoundDone) finishRun();
        return;
    }
    // Drawn over the whole course from the moment it starts falling back.
    if (deadSpeed < 0.f) deadRunner->setLocalZOrder(kDeadFallingZ);
    deadSpeed = deadSpeed + dt * -kDeadGravity;
    float y = deadRunner->getPositionY() + deadSpeed * dt;
    y = float(double(y) + (double(dt) * -kDeadHalfGravity) * double(dt));
    deadRunner->setPosition(deadRunner->getPositionX(), y);
    if (y < kDeadEndY) finishRun();
}
