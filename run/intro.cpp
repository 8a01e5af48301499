// The start of a real run: the countdown, the flick hints and the moment the
// chosen start items take effect. The scenery runs and the runner may jump
// and change lanes, but no course is laid and no metre counts.
#include "app/app_platform.h"
#include "run/game_layer.h"
#include "run/run_constants.h"
#include "services/helper.h"

using namespace tarvex::run;

void GameLayer::runIntro(float dt) {
    introTime = introTime + dt;
    runFlickHints(dt);
    runCountdown(dt);
}

void GameLayer::runFlickHints(float dt) {
    if (hintStep >= kHintSweeps) {
        hintUpArrow->setVisible(false);
        hintDownArrow->setVisible(false);
        hintUpLabel->setVisible(false);
        hintDownLabel->setVisible(false);
        return;
    }
    const bool up = hintStep < kHintSweepsUp;
    hintUpArrow->setVisible(up);
    hintUpLabel->setVisible(up);
    hintDownArrow->setVisible(!up);
    hintDownLabel->setVisible(!up);
    // Each sweep slides an arrow 120 units while it fades out.
    hintOpacity = float((double(kHintSweep) - hintPhase) * 255.0 / double(kHintSweep));
    hintUpArrow->setOpacity(std::uint8_t(int(hintOpacity)));
    hintDownArrow->setOpacity(std::uint8_t(int(hintOpacity)));
    hintPhase = float(double(hintPhase) + double(dt) * kHintSpeed);
    if (hintPhase > kHintSweep) {
        hintPhase = 0.f;
        ++hintStep;
    }
    hintUpArrow->setPositionY(float(double(kHintUpFrom) + hintPhase));
    hintDownArrow->setPositionY(float(double(kHintDownFrom) - hintPhase));
}

void GameLayer::runCountdown(float dt) {
    if (startLabel->getPositionX() <= kStartLabelGoneX) {
        endIntro();
        return;
    }
    const float t = introTime;
    if (t >= kCountdownGo) {
        if (!startLabel->isVisible()) {
            countdownNumber->setVisible(false);
            startLabel->setVisible(true);
            Helper::playCountdownend();
        }
        startLabel->setPositionX(
            float(double(startLabel->getPositionX()) + double(dt) * kStartLabelSpeed));
    } else if (t >= kCountdownOne) {
        if (countdownNumber->getString() != "1") {
            Helper::playCountdown();
            countdownNumber->setString("1");
        }
    } else if (t >= kCountdownTwo) {
        if (countdownNumber->getString() != "2") {
            Helper::playCountdown();
            countdownNumber->setString("2");
        }
    } else if (t >= kCountdownThree) {
        if (!countdownNumber->isVisible()) {
            Helper::playCountdown();
            countdownBand->setVisible(true);
            countdownNumber->setVisible(true);
        }
    }
}

void GameLayer::endIntro() {
    introActive = false;
    startLabel->setVisible(false);
    countdownBand->setVisible(false);
    hintUpArrow->setVisible(false);
    hintDownArrow->setVisible(false);
    hintUpLabel->setVisible(false);
    hintDownLabel->setVisible(false);

    auto retire = [](const StartItemPlate& plate) {
        plate.disabled->setVisible(false);
        plate.icon->setVisible(false);
        plate.label->setVisible(false);
        const bool chosen = plate.enabled->isVisible();
        plate.enabled->setVisible(false);
        return chosen;
    };
    if (startDashRank >= 1 && retire(dashPlate)) {
        // Invincible and over every hole until the dash's metres are run.
        invincibleOn = true;
        invincibleLength = kDashEffectLength;
        showEffectLook(Effect::Invincible, true);
        noHoleOn = true;
        noHoleLength = kDashEffectLength;
        noHoleRoad->setVisible(true);
        dashActive = true;
        Helper::playSpeedup();
    }
    if (tempLifeRank >= 1 && retire(lifePlate)) {
        // The spare slot after the bought hearts; the life is used up for good.
        hearts[std::size_t(permanentLifeRank)]->setVisible(true);
        Helper::setRank(7, tempLifeRank - 1);
    }
    AppPlatform::logEventCustom("tarvex_play");
}
