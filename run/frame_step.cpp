// The run's single update. The order of the steps matters: the runner moves
// before the course is tested against it, and the speed is set from the
// metres before this frame's segment counts its metre.
#include "run/game_layer.h"
#include "run/run_constants.h"
#include "screens/result_layer.h"

using namespace tarvex::run;

namespace {

// Speed bands: 500 + 2 m, a plateau, a second ramp that meets the plateau
// at 165 m (500 + 2 (m − 90)), then the top speed.
constexpr double kRampBase = 500.0;
constexpr double kRampSlope = 2.0;
constexpr double kSecondRampOffset = 90.0;
// The hole segment of a cycle: narrow until 59 m, either from 60, wide from 135.
constexpr int kNarrowHolesUntil = 59;
constexpr int kMixedHolesUntil = 134;
constexpr int kNarrowHolePattern = 0;
constexpr int kWideHolePattern = 9;
// Items are offered in the first B segment of every sixth cycle from the fourth.
constexpr int kItemCycleEvery = 6;
constexpr int kItemCycleFrom = 3;

}  // namespace

GameLayer::RunPhase GameLayer::phase() const {
    if (!isScheduled(&GameLayer::startGame)) return RunPhase::Finished;
    if (isPaused()) return RunPhase::Paused;
    if (isDead) return RunPhase::Dying;
    if (isDemo()) return RunPhase::Demo;
    if (introActive) return RunPhase::Intro;
    if (dashActive) return RunPhase::StartDash;
    return RunPhase::Running;
}

void GameLayer::startGame(float dt) {
    if (isPaused()) return;
    if (isDead) {
        stepDeath(dt);
        return;
    }
    scrollScenery(dt);
    changeLane(dt);
    if (!moveVertically(dt)) return;
    if (isDemo()) {
        runAutopilot(dt);
        return;
    }
    if (introActive) {
        runIntro(dt);
        return;
    }
    setSpeedAndGravity();
    stepSegments(dt);
    stepCoinFieldLaying();
    stepCoins(dt);
    stepSkyFade();
    stepEffectEndings(dt);
    stepHeartLost();
}

void GameLayer::setSpeedAndGravity() {
    if (dashActive) {
        runSpeed = kDashSpeed;
        if (metres >= dashMetres) {
            // The dash's effects go straight into their blinking end.
            dashActive = false;
            invincibleLength = invincibleRank * metresPerRank;
            noHoleLength = noHoleRank * metresPerRank;
            invincibleFade = 1.f;
            noHoleFade = 1.f;
        }
    } else {
        const double m = metres;
        if (metres <= kRampEnd) {
            runSpeed = float(kRampBase + kRampSlope * m);
        } else if (metres <= kPlateauEnd) {
            runSpeed = kPlateauSpeed;
        } else if (metres <= kSecondRampEnd) {
            runSpeed = float(kRampBase + kRampSlope * (m - kSecondRampOffset));
        } else {
            runSpeed = kTopSpeed;
        }
    }
    const double jump = kJumpSpeedFactor;
    gravity = float(double(runSpeed * runSpeed) * jump * jump * 0.5 / kJumpPeak);
}

void GameLayer::stepSegments(float dt) {
    auto advance = [&](SpriteList& list, float& scrolled) {
        if (list.empty()) return;
        if (move_obst(list, dt)) {
            scrolled = kClearedScroll;
        } else {
            scrolled = scrolled - runSpeed * dt;
        }
    };
    auto due = [&](const SpriteList& list, const SpriteList& other, float otherScrolled) {
        return list.empty() && !coinStage && (other.empty() || otherScrolled < -segmentGap);
    };
    advance(obstaclesA, scrolledA);
    if (due(obstaclesA, obstaclesB, scrolledB)) laySegmentA();
    advance(obstaclesB, scrolledB);
    if (due(obstaclesB, obstaclesA, scrolledA)) laySegmentB();
}

void GameLayer::laySegmentA() {
    addMeter();
    scrolledA = 0.f;
    const int m = metres;
    if (segmentPairs != 1) {
        make_obst_by_level(m, obstaclesA, false);
    } else if (m <= kNarrowHolesUntil) {
        make_obst(obstaclesA, kNarrowHolePattern, false);
    } else if (m <= kMixedHolesUntil) {
        make_obst(obstaclesA, (eng::random32() & 1) ? kWideHolePattern : kNarrowHolePattern, false);
    } else {
        make_obst(obstaclesA, kWideHolePattern, false);
    }
}

void GameLayer::laySegmentB() {
    addMeter();
    scrolledB = 0.f;
    const bool item = segmentPairs == 0 && coinFields % kItemCycleEvery == kItemCycleFrom;
    make_obst_by_level(metres, obstaclesB, item);
    ++segmentPairs;
    // The second B of a cycle calls for the coin field and its two late metres.
    const bool cycleDone = segmentPairs % 2 == 0;
    if (cycleDone) segmentPairs = 0;
    coinStage = cycleDone;
    coinMetreFar = cycleDone;
    coinMetreNear = cycleDone;
}

void GameLayer::stepCoinFieldLaying() {
    if (coinStage && coinField.empty() && (obstaclesB.empty() || scrolledB < -segmentGap)) {
        addMeter();
        makeCoinField();
        ++coinFields;
    }
}

void GameLayer::finishRun() {
    unschedule(&GameLayer::startGame);
    // The demo just stands still on the title screen.
    if (isDemo()) return;
    eng::Director::get().replaceScene(ResultLayer::sceneWithInt(metres, coins), kFadeSeconds,
                                      eng::Color3B(0, 0, 0));
}
