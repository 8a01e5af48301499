// How power-up effects look and how they blink out, the sky cross-fade and
// the heart-lost marker. The sky fade and the marker count frames, not time.
#include <array>

#include "run/effect_slots.h"
#include "run/game_layer.h"
#include "run/run_constants.h"

using namespace tarvex::run;

namespace {

constexpr eng::Color3B kWhite{255, 255, 255};
constexpr eng::Color3B kBlack{0, 0, 0};

}  // namespace

// Changes only what is seen; the flags, metres and fades belong to the callers. The blink calls it
// over and over with either value, so each case must set every node it touches both ways.
void GameLayer::showEffectLook(Effect effect, bool on) {
    switch (effect) {
        case Effect::Invincible: {
            const std::uint8_t opacity = on ? kEffectOpacity : 255;
            runner->setOpacity(opacity);
            shadow->setOpacity(opacity);
            break;
        }
        case Effect::Wing:
            jumpLabel->setVisible(!on);
            wingLabel->setVisible(on);
            jumpButton->setColor(on ? wingColour : kWhite);
            backWing->setVisible(on);
            frontWing->setVisible(on);
            break;
        case Effect::NoHole:
            noHoleRoad->setVisible(on);
            break;
    }
}

void GameLayer::startNoHoleBridge() {
    // A bridge under the runner at once, blinking away over the ending phase.
    noHoleOn = true;
    noHoleRoad->setVisible(true);
    // A fade above zero is what stepEffectEndings takes as an ending in progress, so the bridge
    // skips the counted metres and goes straight to its blink.
    noHoleFade = 1.f;
}

void GameLayer::stepEffectEndings(float dt) {
    // An effect only blinks or ends with its fade under way; most frames
    // none is.
    static_assert(kEffectEndFade > 0.f);
    if (!(invincibleFade > 0.f || wingFade > 0.f || noHoleFade > 0.f)) return;
    for (const EffectSlot& slot : kEffectSlots) {
        float& fade = this->*slot.fade;
        if (fade >= kEffectEndFade) {
            this->*slot.metres = 0;
            fade = 0.f;
            this->*slot.on = false;
            showEffectLook(slot.effect, false);
        } else if (fade > 0.f) {
            fade = fade + dt;
            const int k = int(fade / blinkInterval);
            showEffectLook(slot.effect, k % 2 == 1);
        }
    }
}

void GameLayer::stepSkyFade() {
    // Stages 1, 3 and 5 fade one sky into the next; 2, 4 and 6 rest.
    auto fade = [this](std::size_t from, int nextStage) {
        skies[from + 1]->setVisible(true);
        // Worked out as an int so that it can fall below zero; stored straight into the byte it
        // would wrap round to nearly opaque. A result of exactly 0 is still set, and the next
        // frame hides the sky.
        const int opacity = int(skies[from]->getOpacity()) - kSkyFadeStep;
        if (opacity < 0) {
            skies[from]->setVisible(false);
            skyStage = nextStage;
            return true;
        }
        skies[from]->setOpacity(std::uint8_t(opacity));
        return false;
    };
    switch (skyStage) {
        case 1:
            fade(0, 2);
            break;
        case 3:
            // The night sky needs light counters.
            if (fade(1, 4)) {
                metresLabel->setTextColor(eng::Color4B(kWhite, 255));
                coinsLabel->setTextColor(eng::Color4B(kWhite, 255));
            }
            break;
        case 5:
            if (fade(2, 6)) {
                metresLabel->setTextColor(eng::Color4B(kBlack, 255));
                coinsLabel->setTextColor(eng::Color4B(kBlack, 255));
            }
            break;
        default:
            break;
    }
}

void GameLayer::stepHeartLost() {
    if (damageTimer < 1) {
        // Hidden already on all but the marker's last frame.
        if (heartLost->isVisible()) heartLost->setVisible(false);
        return;
    }
    if (damageTimer == kDamageFrames) damagePos = runner->getPosition();
    heartLost->setVisible(true);
    heartLost->setPosition(damagePos.x - kDamageOffsetX,
                           damagePos.y + kDamageRise - float(damageTimer));
    heartLost->setOpacity(std::uint8_t(int(double(damageTimer) * 255.0 / 100.0)));
    --damageTimer;
}
