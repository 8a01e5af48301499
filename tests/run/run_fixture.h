#pragma once
// A headless engine with a recording host, and the steps the run tests share:
// starting a run or the demo, getting past the countdown, holding the course
// back, and reading the sound effects played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/all.h"
#include "harness/game_fixture.h"
#include "run/game_layer.h"

namespace tarvex::test {

// Power-up numbers of the catalogue, for setRank.
enum Item : int {
    kCoinLevel = 0,
    kMuchCoin = 1,
    kNoHole = 2,
    kWing = 3,
    kInvincible = 4,
    kStartDash = 5,
    kPermanentLife = 6,
    kTempLife = 7,
};

class RunTest : public GameTest {
protected:
    explicit RunTest(eng::Size design = eng::Size(640, 1136));

    // Saved before the layer is built, which reads the ranks once.
    void setRank(Item item, int rank);
    GameLayer* startRun();
    GameLayer* startDemo();
    // Steps until the countdown has ended (the frame that ends it included).
    int finishIntro();
    // Empties the course and holds it back: no segment or coin field is laid
    // until the test lets go, and the course is what the test places.
    void holdCourse();
    // Invincible and over every hole for the rest of the run.
    void holdEffects();
    // Lays one segment through make_obst into a scratch list, with draws.
    GameLayer::SpriteList lay(int pattern, bool item, const std::vector<std::uint32_t>& draws);

    // Names of the sound effects and music played since the last clear.
    std::vector<std::string> sounds() const;
    std::size_t soundCount(const std::string& name) const;
    void clearSounds() { h.engine().audio().clearCalls(); }
    // The layer of the running scene, when it is a run.
    GameLayer* runningLayer() const { return layer<GameLayer>(); }

    GameLayer* run = nullptr;
};

// Tags of the pieces of a list, in list order.
std::vector<int> tagsOf(const GameLayer::SpriteList& list);

}  // namespace tarvex::test
