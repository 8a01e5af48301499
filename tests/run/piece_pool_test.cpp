// The run's pools: a piece laid again from the pool is the same node, put
// back exactly as a new one looks, and a run's laying and pick-ups make no
// new nodes after its start.
#include "run/piece_pool.h"

#include <algorithm>
#include <string>

#include "run/rising_texts.h"
#include "tests/run/run_fixture.h"

namespace tarvex::test {
namespace {

using PiecePoolTest = RunTest;

// What a dump shows of a node and its children, plus its image rectangle
// and running actions.
std::string describe(const eng::Node& node) {
    std::string out =
        std::string(node.kind()) + " tag " + std::to_string(node.getTag()) + " z " +
        std::to_string(node.getLocalZOrder()) + " at " + std::to_string(node.getPositionX()) + "," +
        std::to_string(node.getPositionY()) + " visible " + std::to_string(node.isVisible()) +
        " opacity " + std::to_string(int(node.getOpacity())) + " actions " +
        std::to_string(node.getNumberOfRunningActions());
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(&node)) {
        const eng::Rect& r = sprite->getTextureRect();
        out += " image " + sprite->imageName() + " rect " + std::to_string(r.origin.x) + "," +
               std::to_string(r.origin.y);
    }
    out += " [";
    for (const eng::Node* child : node.getChildren()) out += describe(*child) + "; ";
    return out + "]";
}

std::vector<std::string> describeAll(const GameLayer::SpriteList& list) {
    std::vector<std::string> out;
    for (const auto& piece : list) out.push_back(describe(*piece));
    return out;
}

TEST_F(PiecePoolTest, APieceLaidAgainIsTheSameNodeLookingNew) {
    eng::SpriteFrameCache::get().addSpriteFramesWithFile("bullet.plist");
    startRun();
    finishIntro();
    holdCourse();
    // Pattern 21 with the key in lane 1: bullets in lanes 0 and 2 (high,
    // then low), a wall between them.
    const std::vector<std::uint32_t> draws{1, 1, 2, 1, 0, 0};
    GameLayer::SpriteList first = lay(21, false, draws);
    ASSERT_EQ(first.size(), 3u);
    const std::vector<std::string> fresh = describeAll(first);
    // Let the loops run, then spoil what the run changes on a laid piece.
    for (int i = 0; i < 20; ++i) h.step();
    for (const auto& piece : first) {
        piece->setVisible(false);
        piece->setOpacity(40);
        for (eng::Node* child : piece->getChildren()) {
            child->setOpacity(90);
            child->setPosition(7.f, 9.f);
        }
    }
    std::vector<eng::Sprite*> nodes;
    for (const auto& piece : first) {
        nodes.push_back(piece.get());
        run->piecePool->giveBack(piece.get());
    }
    first.clear();

    const GameLayer::SpriteList again = lay(21, false, draws);
    ASSERT_EQ(again.size(), 3u);
    // Taken from the free lists last in, first out: the same nodes.
    for (const auto& piece : again) {
        EXPECT_NE(std::find(nodes.begin(), nodes.end(), piece.get()), nodes.end());
    }
    EXPECT_EQ(describeAll(again), fresh);
}

TEST_F(PiecePoolTest, ARunMakesEveryPieceAtItsStart) {
    setRank(kCoinLevel, 3);
    setRank(kMuchCoin, 4);
    startRun();
    holdEffects();
    const std::size_t made = run->piecePool->size();
    const std::size_t texts = run->risingTexts->size();
    ASSERT_GT(made, 0u);
    ASSERT_GT(texts, 0u);
    const int coinsBefore = run->coins;
    // Two minutes: dozens of segments and coin fields laid and cleared.
    for (int frame = 0; frame < 2 * 60 * 60; ++frame) {
        h.step();
        holdEffects();
    }
    EXPECT_GT(run->metres, 40);
    EXPECT_GT(run->coins, coinsBefore);
    EXPECT_EQ(run->piecePool->size(), made);
    EXPECT_EQ(run->risingTexts->size(), texts);
}

}  // namespace
}  // namespace tarvex::test
