#pragma once
// A run held open for benchmarks: the run scene started in a harness, its
// intro played out, invincibility and the no-hole bridge held on (so it
// never ends), the run's own step unscheduled so that the bench calls it,
// and a bot that jumps and changes lanes. Shared by the benches that drive a
// run frame by frame.
#include "harness/harness.h"
#include "harness/held_effects.h"
#include "run/game_layer.h"
#include "services/helper.h"

namespace tvx::bench {

constexpr int kRunJumpEvery = 47;  // frames; not a multiple of the flick period
constexpr int kRunFlickEvery = 113;
constexpr int kRunFlickMoves = 4;
constexpr float kRunFlickDistance = 100.f;

// Queues the bot's touches for the next frame: a tap in the band every
// kRunJumpEvery frames and a flick every kRunFlickEvery frames, up from the
// near lanes and down from the far one. Touches are handled by the director
// before the next step, so their sounds are not part of the step.
class RunBot {
public:
    explicit RunBot(GameLayer* run) : run_(run) {}
    void queue(eng::Director& director, int frame) {
        if (frame % kRunJumpEvery == 0) {
            director.touchDown(1, {320.f, 100.f});
            jumpUp_ = true;
        } else if (jumpUp_) {
            director.touchUp(1, {320.f, 100.f});
            jumpUp_ = false;
        }
        const int phase = frame % kRunFlickEvery;
        const eng::Vec2 from{320.f, 700.f};
        if (phase == 0) {
            direction_ = run_->currentLane == 2 ? -1.f : 1.f;
            director.touchDown(2, from);
        } else if (phase <= kRunFlickMoves) {
            const float dy = direction_ * kRunFlickDistance * float(phase) / float(kRunFlickMoves);
            director.touchMove(2, from + eng::Vec2(0.f, dy));
        } else if (phase == kRunFlickMoves + 1) {
            director.touchUp(2, from + eng::Vec2(0.f, direction_ * kRunFlickDistance));
        }
    }

private:
    GameLayer* run_;
    bool jumpUp_ = false;
    float direction_ = 1.f;
};

using tvx::test::holdEffects;

// Starts the held run in `h` (1080 × 1920 frame, 640 × 1136 design); null
// when the run scene has no run layer.
inline GameLayer* startHeldRun(tvx::test::Harness& h, bool sound) {
    for (const char* sheet : {"runner.plist", "wings.plist", "coin_images.plist", "bullet.plist"}) {
        eng::SpriteFrameCache::get().addSpriteFramesWithFile(sheet);
    }
    // The boot preloads the effects before any run; so does the bench.
    Helper::prepareAllSE();
    Helper::setMuteSe(!sound);
    Helper::setMuteMe(!sound);
    // Gold coins and much-coin items: every pick-up changes the coin count,
    // which is how a pick-up frame is told apart.
    Helper::setRank(0, 4);
    Helper::setRank(1, 4);
    h.run(GameLayer::sceneWithInt(1));
    GameLayer* run = nullptr;
    for (eng::Node* child : h.scene()->getChildren()) {
        if (auto* layer = dynamic_cast<GameLayer*>(child)) run = layer;
    }
    if (!run) return nullptr;
    while (run->introActive) h.step();
    holdEffects(run);
    // The bench calls the step itself so that it can time the step alone;
    // the director still runs input, actions, drawing and the release pool.
    run->unschedule(&GameLayer::startGame);
    return run;
}

}  // namespace tvx::bench
