#pragma once
// The three timed power-up effects share one life cycle (metres counted,
// then a blinking end); this table lets the metre count and the ending step
// walk them in their fixed order: invincible, wing, no-hole.
#include <array>

#include "run/game_layer.h"

namespace tarvex::run {

struct EffectSlot {
    GameLayer::Effect effect;
    bool GameLayer::*on;
    int GameLayer::*metres;
    float GameLayer::*fade;
    int GameLayer::*length;
};

inline constexpr std::array<EffectSlot, 3> kEffectSlots{{
    {GameLayer::Effect::Invincible, &GameLayer::invincibleOn, &GameLayer::invincibleMetres,
     &GameLayer::invincibleFade, &GameLayer::invincibleLength},
    {GameLayer::Effect::Wing, &GameLayer::wingOn, &GameLayer::wingMetres, &GameLayer::wingFade,
     &GameLayer::wingLength},
    {GameLayer::Effect::NoHole, &GameLayer::noHoleOn, &GameLayer::noHoleMetres,
     &GameLayer::noHoleFade, &GameLayer::noHoleLength},
}};

}  // namespace tarvex::run
