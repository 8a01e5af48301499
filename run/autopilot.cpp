// The title screen's demo: only segment A is used, looping a narrow hole that
// the runner jumps and a wall pattern that it dodges (jumping a needle that
// lies in its new lane). It keeps the start speed and gravity throughout.
#include "run/game_layer.h"
#include "run/run_constants.h"
#include "services/helper.h"

using namespace tarvex::run;

namespace {

constexpr int kDemoHolePattern = 0;
constexpr int kDemoWallPattern = 4;
constexpr float kJumpHoleAtX = 80.f;    // the hole's left edge passes this: jump
constexpr float kDodgeWallAtX = 560.f;  // a wall in the lane is this close: change lane
constexpr float kJumpNeedleAtX = 160.f;

enum DemoStep : int { kAwaitHole = 0, kHoleJumped = 1, kAwaitWall = 2, kNeedleJumped = 3 };

}  // namespace

void GameLayer::jump() {
    Helper::playJump1();
    verticalSpeed = kJumpSpeedFactor * runSpeed;
}

void GameLayer::runAutopilot(float dt) {
    if (obstaclesA.empty()) {
        scrolledA = 0.f;
        if (demoStep == kAwaitHole) make_obst(obstaclesA, kDemoHolePattern, false);
        if (demoStep == kAwaitWall) make_obst(obstaclesA, kDemoWallPattern, false);
        return;
    }
    if (move_obst(obstaclesA, dt)) {
        scrolledA = kClearedScroll;
        demoStep = demoStep > kHoleJumped ? kAwaitHole : demoStep + 1;
        return;
    }
    scrolledA = scrolledA - runSpeed * dt;

    auto pieceInLane = [this]() -> eng::Sprite* {
        const auto lane = std::size_t(currentLane);
        return lane < obstaclesA.size() ? obstaclesA[lane].get() : nullptr;
    };
    if (demoStep == kAwaitHole) {
        if (obstaclesA.front()->getPositionX() < kJumpHoleAtX) {
            jump();
            demoStep = kHoleJumped;
        }
    } else if (demoStep == kAwaitWall) {
        eng::Sprite* p = pieceInLane();
        if (p && p->getPositionX() < kDodgeWallAtX && !isChangingLane() &&
            p->getTag() == kWallTag) {
            Helper::playGravity();
            if (currentLane == kNearLane) {
                startLaneChange(+1);
            } else if (currentLane == kFarLane) {
                startLaneChange(-1);
            } else {
                startLaneChange(eng::random32() % 2 == 0 ? +1 : -1);
            }
        }
        p = pieceInLane();
        if (p && p->getPositionX() < kJumpNeedleAtX && !isChangingLane() &&
            p->getTag() == kNeedleTag) {
            jump();
            demoStep = kNeedleJumped;
        }
    }
}
