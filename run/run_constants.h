#pragma once
// Tuning values of the run, in design units, seconds and frames. The values
// are the game's feel: most are tied to each other (lane slant = half the
// lane step, jump speed and gravity to the jump peak), so change them
// together. Per-frame arithmetic that the code does "in double" depends on the
// exact float values below; do not round them.
#include <cstdint>

namespace tarvex::run {

// ---- layout (design units, origin bottom left) ----------------------------
inline constexpr float kGroundY = 200.f;            // top of the black control band
inline constexpr float kPauseZone = 100.f;          // pause corner, square
inline constexpr float kRoadLift = 180.f;           // lane 0's baseline above the band
inline constexpr float kLaneStep = 56.f;            // baseline to baseline
inline constexpr float kLaneBaseX = 90.f;           // runner's right edge in lane 0
inline constexpr float kLaneSlant = kLaneStep / 2;  // farther lanes sit further right
inline constexpr int kNearLane = 0;
inline constexpr int kMiddleLane = 1;
inline constexpr int kFarLane = 2;
inline constexpr int kLaneCount = 3;
// z of lane n is kRunnerZBase - 10 n (runner, wings) and one more for pieces.
inline constexpr int kRunnerZBase = 30;
inline constexpr int kPieceZBase = 31;
inline constexpr int kLaneZStep = 10;

inline constexpr float kSkyY = kGroundY + 320.f;  // skies and building strips
inline constexpr float kStripOverlap = 2.f;       // the second copy of a strip
inline constexpr float kWindowGap = 130.f;
inline constexpr int kWindowCount = 6;
inline constexpr float kWindowFirstX = 60.f;
inline constexpr float kWindowY = kGroundY + 30.f;
inline constexpr float kWindowWrapX = -60.f;  // a window left of this re-enters at the right
inline constexpr float kNoHoleRoadY = kGroundY + 110.f;
inline constexpr float kCounterLeft = 180.f;    // counters centre in what the hearts leave
inline constexpr float kMetresLabelTop = 44.f;  // below the top edge
inline constexpr float kCoinsLabelTop = 6.f;
inline constexpr float kHeartsY = 120.f;  // below the top edge
inline constexpr float kHeartSpacing = 50.f;
inline constexpr float kHeartFirstX = 30.f;
inline constexpr float kCountdownBandY = 600.f;
inline constexpr float kCountdownBandH = 120.f;
inline constexpr float kStartPlateY = kGroundY + 100.f;
inline constexpr float kStartPlateLabelY = kGroundY + 60.f;
inline constexpr float kStartPlateInset = 100.f;  // from the left and right edges
inline constexpr float kHintUpY = kGroundY + 400.f;
inline constexpr float kHintDownY = kGroundY + 100.f;
inline constexpr float kHintLabelY = 426.f;

// ---- runner motion ----------------------------------------------------------
inline constexpr float kStartSpeed = 500.f;  // units per second
// Gravity before the first speed step (intro and demo): a 160-unit jump at 500.
inline constexpr float kIntroGravity = 4882.8125f;  // units per second squared
inline constexpr float kJumpSpeedFactor = 2.5f;     // take-off speed = 2.5 × runSpeed
// Gravity is derived from the peak so that every jump tops out at 170 above
// the lane whatever the speed: g = (2.5 v)² / (2 × 170).
inline constexpr double kJumpPeak = 170.0;
inline constexpr float kCeiling = 500.f;           // wings cannot climb higher
inline constexpr float kLaneChangeSpeed = 1000.f;  // vertical; sideways is half of it
inline constexpr float kWingOffsetX = 34.f;        // wings sit left of the right edge
inline constexpr float kWingOffsetY = 18.f;
inline constexpr float kSinkLimit = -240.f;  // a winged runner this deep in a hole is lost

// Speed bands (metres → units per second).
inline constexpr int kRampEnd = 74;         // 500 + 2 m up to here
inline constexpr int kPlateauEnd = 164;     // then 650
inline constexpr int kSecondRampEnd = 229;  // then 500 + 2 (m − 90)
inline constexpr float kPlateauSpeed = 650.f;
inline constexpr float kTopSpeed = 780.f;
inline constexpr float kDashSpeed = 10000.f;
inline constexpr int kDashMetresPerRank = 30;
// Effects from the dash last "for ever" until the dash ends.
inline constexpr int kDashEffectLength = 99999999;

// Scenery parallax, as fractions of the course speed.
inline constexpr double kNearStripFactor = -0.8;
inline constexpr double kFarStripFactor = -0.3;

// ---- death ------------------------------------------------------------------
inline constexpr float kDeadJumpSpeed = 2000.f;           // the dead runner hops up...
inline constexpr float kDeadGravity = 4595.58837890625f;  // ...and falls (gravity at 500)
inline constexpr double kDeadHalfGravity = 2297.794189453125;
inline constexpr float kDeadEndY = -200.f;    // hit death leaves below this
inline constexpr int kDeadFallingZ = 99;      // over the whole course
inline constexpr double kFallDriftX = 120.0;  // a falling runner drifts on...
inline constexpr float kFallSpeed = 1000.f;   // ...and drops
inline constexpr float kFallSoundY = -200.f;
inline constexpr float kFallEndY = -1200.f;
inline constexpr int kHoleEdgeZ = 50;
inline constexpr float kHoleEdgeOverhang = 38.f;

// ---- intro --------------------------------------------------------------------
inline constexpr float kCountdownThree = 1.f;  // seconds since the start
inline constexpr float kCountdownTwo = 2.f;
inline constexpr float kCountdownOne = 3.f;
inline constexpr float kCountdownGo = 4.f;
inline constexpr double kStartLabelSpeed = -1000.0;  // "START!" sweeps left...
inline constexpr float kStartLabelGoneX = -320.f;    // ...until it has left the band
inline constexpr float kHintSweep = 120.f;           // units an arrow slides per sweep
inline constexpr double kHintSpeed = 144.0;          // units per second
inline constexpr int kHintSweepsUp = 3;              // then three downward ones
inline constexpr int kHintSweeps = 6;
inline constexpr float kHintUpFrom = kGroundY + 260.f;
inline constexpr float kHintDownFrom = kGroundY + 140.f;

// ---- effects --------------------------------------------------------------------
inline constexpr int kMetresPerRank = 7;
inline constexpr float kBlinkInterval = 0.05f;  // half period of the ending blink
// The ending phase starts with fade 1 and ends at 1 + 25/6 s.
inline constexpr float kEffectEndFade = 31.f / 6.f;
inline constexpr std::uint8_t kEffectOpacity = 80;  // invincible runner and pieces
inline constexpr int kDamageFrames = 100;           // heart-lost marker, frames
inline constexpr float kDamageRise = 240.f;
inline constexpr float kDamageOffsetX = 40.f;
inline constexpr int kSkyFadeStep = 10;  // opacity per frame
inline constexpr int kSkyTwoMetres = 60;
inline constexpr int kSkyThreeMetres = 120;
inline constexpr int kSkyFourMetres = 180;

// ---- course ---------------------------------------------------------------------
inline constexpr float kSegmentGap = 640.f;             // distance between segment starts
inline constexpr float kClearedScroll = 2.f;            // scrolled value of a cleared list
inline constexpr float kStaggerStep = 160.f;            // a piece starts 0, 1 or 2 steps out
inline constexpr float kPieceBaseY = kGroundY + 160.f;  // 20 below the lane baseline
inline constexpr float kSweepNeedleY = kGroundY + 80.f;
inline constexpr double kBulletStartFactor = 1.3;   // bullets start 1.3 W out...
inline constexpr double kBulletSpeedFactor = -1.3;  // ...as they fly 1.3 × as fast
inline constexpr float kBulletChildX = 10.f;
inline constexpr float kBulletChildY = 36.f;
inline constexpr float kAirLift = 180.f;    // items, coins and bullets in the air
inline constexpr float kRockDropY = 600.f;  // the rock starts this high over its shadow
inline constexpr float kRockChildX = 2.f;
// A rock drops 3.5 units per unit its piece approaches and rests on its shadow
// (y 16) once the piece is at x 200 (plus the runner's lane slant); its shadow
// darkens from opacity 50 over the last 1200 units of the drop.
inline constexpr float kRockLandX = 200.f;
inline constexpr float kRockDropPerUnit = 3.5f;
inline constexpr float kRockRestY = 16.f;
inline constexpr double kRockShadeSpan = 1200.0;
inline constexpr int kRockFaintest = 50;
inline constexpr int kHoleZ = 5;
inline constexpr int kHighShadowOpacity = 100;
inline constexpr int kCoinGroups = 3;
inline constexpr int kCoinsPerGroup = 3;
inline constexpr float kCoinSpacing = 60.f;
inline constexpr float kCoinGroupSpacing = 440.f;
inline constexpr float kCoinChildX = 16.f;
inline constexpr float kCoinChildY = 20.f;
inline constexpr float kPlateChildX = 6.f;
inline constexpr float kPlateChildY = 20.f;
inline constexpr float kIconInset = 5.f;
inline constexpr float kAnimationDelay = 0.07f;  // seconds per frame of every loop

// Coin field metres: one when laid, one each when its last coin passes these.
inline constexpr float kCoinMetreFarAhead = 300.f;  // W + 300
inline constexpr float kCoinMetreNearBack = 140.f;  // W − 140
inline constexpr float kCoinFieldGoneX = -116.f;    // −(56 + 56) / 2 − 60

// ---- hit windows (piece x + from < runner x < piece x + to) ---------------------
inline constexpr float kPieceHitFrom = 30.f;
inline constexpr float kWallHitTo = 90.f;
inline constexpr float kNeedleHitTo = 110.f;  // needles, rocks, bullets
inline constexpr float kItemHitTo = 130.f;
inline constexpr float kCoinHitTo = 110.f;  // from the coin's new x
inline constexpr float kSweepHitTo = 70.f;  // plus the sweeper's reach
inline constexpr float kSweepNeedleReach = 40.f;
inline constexpr float kSweepWallReach = 20.f;
inline constexpr float kSweepLaneTolerance = 20.f;  // |piece y − runnerY| below this
inline constexpr float kLowLimit = 20.f;            // below: on the road
inline constexpr float kWallLimit = 220.f;          // no jump clears a wall
inline constexpr float kHighBulletFrom = 80.f;      // high bullet: 80 < h < 220
inline constexpr float kHighBulletTo = 220.f;
inline constexpr float kAirFrom = 80.f;  // items and coins in the air
inline constexpr float kAirTo = 240.f;
inline constexpr float kOffScreenX = -300.f;
// Hole gap: x + 90 + 28 L < runner x < x + width − 70 + 28 L.
inline constexpr float kHoleLip = 90.f;
inline constexpr float kHoleFarLip = 70.f;
inline constexpr float kNarrowHoleWidth = 208.f;
inline constexpr float kWideHoleWidth = 336.f;

// ---- sweepers -------------------------------------------------------------------
inline constexpr float kSweepSpeed = 200.f;  // across the lanes; half of it sideways
inline constexpr float kSweepSideSpeed = 100.f;
inline constexpr float kSweepTop = kGroundY + 280.f;     // 480
inline constexpr float kSweepBottom = kGroundY + 160.f;  // 360
inline constexpr float kSweepZMiddle = 416.f;            // z 31 below, 21 from here, 11 from...
inline constexpr float kSweepZFar = 472.f;

// ---- touch ------------------------------------------------------------------------
inline constexpr float kFlickWhileDown = 80.f;    // lane change while the finger moves
inline constexpr float kFlickOnRelease = 20.f;    // or when it lifts
inline constexpr float kStartItemBand = 160.f;    // above the ground line
inline constexpr float kStartItemLeftTo = 160.f;  // fixed design x ranges
inline constexpr float kStartItemRightFrom = 480.f;
inline constexpr float kStartItemRightTo = 640.f;
inline constexpr float kPauseCornerWidth = 100.f;

// ---- dialogs --------------------------------------------------------------------------
inline constexpr int kDialogTag = 10000;
inline constexpr int kDialogZ = 2020;
inline constexpr int kPauseDialogMode = 2;
inline constexpr float kFadeSeconds = 0.3f;

// ---- coin texts -------------------------------------------------------------------------
inline constexpr int kAddCoinZ = 1000;
inline constexpr float kAddCoinRise = 300.f;
inline constexpr float kAddCoinSeconds = 2.f;
inline constexpr float kAddCoinLift = 50.f;
inline constexpr int kCoinTextTagBase = 100000;  // + coin index
inline constexpr int kMuchCoinTextTag = 100100;

// Coins a much-coin item pays by its rank.
constexpr int muchCoinPayout(int rank) {
    switch (rank) {
        case 1:
            return 20;
        case 2:
            return 100;
        case 3:
            return 500;
        case 4:
            return 1000;
        default:
            return 0;
    }
}

// The lowest and highest coin value a field draws at a coin-level rank.
struct CoinValues {
    int lowest, highest;
};
constexpr CoinValues coinValuesAt(int rank) {
    switch (rank) {
        case 1:
            return {1, 2};
        case 2:
            return {2, 2};
        case 3:
            return {2, 3};
        case 4:
            return {3, 3};
        default:
            return {1, 1};
    }
}

}  // namespace tarvex::run
