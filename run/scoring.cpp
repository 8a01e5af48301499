// Metres and coins. A metre is a course unit, not a screen distance: one per
// segment laid and three per coin field (laid, and its last coin passing two
// marks), so the metre count is also the course's clock for effects and sky.
#include <cstdio>

#include "run/effect_slots.h"
#include "run/game_layer.h"
#include "run/rising_texts.h"
#include "run/run_constants.h"
#include "services/helper.h"

using namespace tarvex::run;

namespace {

void showCount(eng::Label* label, const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    label->setString(text);
}

}  // namespace

void GameLayer::addMeter() {
    ++metres;
    showCount(metresLabel, "%d m", metres);
    if (metres == kSkyTwoMetres) skyStage = 1;
    if (metres == kSkyThreeMetres) skyStage = 3;
    if (metres == kSkyFourMetres) skyStage = 5;
    // An effect of length n starts blinking at the (n + 2)-th metre after it began.
    for (const EffectSlot& slot : kEffectSlots) {
        if (!(this->*slot.on)) continue;
        int& counted = this->*slot.metres;
        float& fade = this->*slot.fade;
        if (counted > this->*slot.length && fade == 0.f) {
            fade = 1.f;
        } else {
            ++counted;
        }
    }
}

void GameLayer::add_coin(int n) {
    coins = coins + n;
    showCount(coinsLabel, "%d coins", coins);
}

void GameLayer::showAddCoin(int n, eng::Vec2 where, int tag) {
    eng::Label* label = risingTexts->take(n);
    label->setPosition(where);
    addChild(label, kAddCoinZ, tag);
    risingTexts->rise(label);
}

void GameLayer::stepCoins(float dt) {
    if (coinField.empty()) return;
    const float rx = runner->getPositionX();
    const float w = visibleSize.width;
    // Locals: the coins' position stores could otherwise be taken to change
    // the layer's speed, lane and jump, which would be read again every coin.
    // A pick-up changes none of them.
    const float step = runSpeed * dt;
    const int runnerLane = currentLane;
    // Road coins are missed while a jump is under way, even at its very ends.
    const bool roadReachable = !isJumping;
    const bool airReachable = kAirFrom < jumpHeight && jumpHeight < kAirTo;
    const eng::RefPtr<eng::Sprite>* field = coinField.data();
    const std::size_t count = coinField.size();
    const std::size_t last = count - 1;
    for (std::size_t i = 0; i < count; ++i) {
        eng::Sprite* p = field[i].get();
        const float x = p->getPositionX();
        const float y = p->getPositionY();
        const int tag = p->getTag();
        const float newX = x - step;
        p->setPosition(newX, y);

        const int lane = (tag / 10) % 10;
        // Most coins are in another lane or out of reach: those tests first.
        if (lane == runnerLane && newX < rx && rx < newX + kCoinHitTo && p->isVisible()) {
            const int high = tag % 10;
            if (high ? airReachable : roadReachable) {
                const int value = tag / 100;
                Helper::playCoin();
                p->setVisible(false);
                coins += value;
                showCount(coinsLabel, "%d coins", coins);
                showAddCoin(value, {newX, y + kAddCoinLift + kAirLift * float(high)},
                            kCoinTextTagBase + int(i));
            }
        }

        if (i != last) continue;
        const float e = x - kLaneSlant * float(lane);
        if (coinMetreFar && e < w + kCoinMetreFarAhead) {
            addMeter();
            coinMetreFar = false;
        }
        if (coinMetreNear && e < w - kCoinMetreNearBack) {
            addMeter();
            coinMetreNear = false;
        }
        // Segments may be laid again once the field's end is this far in.
        if (coinStage && e < w - segmentGap) coinStage = false;
        if (e < kCoinFieldGoneX) {
            clearPieces(coinField);
            return;
        }
    }
}
