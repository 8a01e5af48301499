#pragma once
// Invincible and over every hole for the rest of a run, so that a test or a
// bench can drive it as long as it likes.
#include "run/game_layer.h"

namespace tvx::test {

inline void holdEffects(GameLayer* run) {
    constexpr int kLongerThanAnyRun = 1 << 30;
    run->invincibleOn = true;
    run->invincibleFade = 0.f;
    run->invincibleLength = kLongerThanAnyRun;
    run->noHoleOn = true;
    run->noHoleFade = 0.f;
    run->noHoleLength = kLongerThanAnyRun;
}

}  // namespace tvx::test
