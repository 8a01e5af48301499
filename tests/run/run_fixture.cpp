/*
 * Builds a run or demo layer in the headless engine and gives the run tests their common controls
 * over it. The constructor loads the sprite sheets, startRun or startDemo stores the layer in run,
 * and finishIntro, holdCourse, holdEffects and lay then work through that pointer, so one of the
 * two starts has to come first. The sound helpers read the harness's recorded audio calls instead.
 */
#include "tests/run/run_fixture.h"

#include "harness/held_effects.h"
#include "run/run_constants.h"
#include "services/helper.h"

namespace tarvex::test {

RunTest::RunTest(eng::Size design) : GameTest(eng::Size(1080, 1920), design) {
    // The boot screen preloads these before any run.
    for (const char* sheet : {"runner.plist", "wings.plist", "coin_images.plist", "bullet.plist"}) {
        eng::SpriteFrameCache::get().addSpriteFramesWithFile(sheet);
    }
}

void RunTest::setRank(Item item, int rank) {
    Helper::setRank(item, rank);
}

GameLayer* RunTest::startRun() {
    h.run(GameLayer::sceneWithInt(1));
    run = runningLayer();
    return run;
}

GameLayer* RunTest::startDemo() {
    eng::Scene* scene = eng::Scene::create();
    run = GameLayer::createWithInt(0);
    scene->addChild(run);
    h.run(scene);
    return run;
}

int RunTest::finishIntro() {
    int frames = 0;
    // The cap of 600 frames turns a countdown that never ends into a failed expectation instead of
    // an endless loop.
    while (run->introActive && frames < 600) {
        h.step();
        ++frames;
    }
    EXPECT_FALSE(run->introActive) << "the countdown did not end";
    return frames;
}

void RunTest::holdCourse() {
    for (GameLayer::SpriteList* list : {&run->obstaclesA, &run->obstaclesB, &run->coinField}) {
        // Clearing the list does not detach a piece from its parent, so each one is taken out of
        // the scene first.
        for (const auto& piece : *list) piece->removeFromParentAndCleanup(true);
        list->clear();
    }
    run->scrolledA = run->scrolledB = 2.f;
    // A coin field that never arrives holds every segment back.
    eng::Sprite* far = eng::Sprite::create("shadow.png");
    far->setPosition(1e7f, 0.f);
    far->setTag(100);
    far->setVisible(false);
    run->coinField.emplace_back(far);
    run->coinStage = true;
    run->coinMetreFar = run->coinMetreNear = false;
}

void RunTest::holdEffects() {
    tvx::test::holdEffects(run);
}

GameLayer::SpriteList RunTest::lay(int pattern, bool item,
                                   const std::vector<std::uint32_t>& draws) {
    h.random().script(draws);
    GameLayer::SpriteList list;
    run->make_obst(list, pattern, item);
    // A leftover draw means the test's idea of which random numbers the pattern asks for is out of
    // step with make_obst.
    EXPECT_EQ(h.random().scriptedLeft(), 0u) << "pattern " << pattern << " left draws unused";
    return list;
}

std::vector<std::string> RunTest::sounds() const {
    std::vector<std::string> names;
    for (const eng::AudioCall& call : h.audioCalls()) {
        if (call.op != eng::AudioCall::Op::Play) continue;
        // "ogg/<name>.ogg"
        std::string name(call.path.substr(4));
        // For "ogg/damage.ogg" the first cut leaves "damage.ogg" and this one "damage".
        names.push_back(name.substr(0, name.size() - 4));
    }
    return names;
}

std::size_t RunTest::soundCount(const std::string& name) const {
    std::size_t n = 0;
    for (const std::string& s : sounds()) n += s == name;
    return n;
}

std::vector<int> tagsOf(const GameLayer::SpriteList& list) {
    std::vector<int> tags;
    for (const auto& piece : list) tags.push_back(piece->getTag());
    return tags;
}

}  // namespace tarvex::test
