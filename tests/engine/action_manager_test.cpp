// The manager finds a node's actions through a table of targets, and leaves
// holes between ticks until they are as many as the live entries: whatever
// the order of removals, each node must keep exactly its own actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "harness/harness.h"

namespace tvx::test {
namespace {

using eng::Node;
using eng::Vec2;

constexpr int kNodes = 300;  // several growths of the table of targets
constexpr int kTags = 3;     // actions on node i: 1 + i % kTags, tagged 0, 1, ...
constexpr unsigned kSeed = 7;

TEST(ActionManager, EachNodeKeepsItsOwnActionsWhateverTheOrderOfRemovals) {
    Harness h;
    eng::Scene* scene = eng::Scene::create();
    h.run(scene);
    eng::ActionManager& actions = h.director().actions();

    std::vector<Node*> nodes;
    std::vector<std::vector<int>> live(kNodes);  // tags still running, per node
    for (int i = 0; i < kNodes; ++i) {
        Node* node = Node::create();
        scene->addChild(node);
        nodes.push_back(node);
    }
    // Interleaved, so that a node's actions lie apart among the entries.
    for (int tag = 0; tag < kTags; ++tag) {
        for (int i = 0; i < kNodes; ++i) {
            if (tag > i % kTags) continue;
            eng::Action* a = eng::RepeatForever::create(eng::MoveBy::create(1.f, Vec2(1, 0)));
            a->setTag(tag);
            nodes[std::size_t(i)]->runAction(a);
            live[std::size_t(i)].push_back(tag);
        }
    }

    std::vector<bool> removed(kNodes, false);  // removed nodes are never touched again
    std::vector<int> order(kNodes);
    for (int i = 0; i < kNodes; ++i) order[std::size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(kSeed));

    auto expectAsModelled = [&](int step) {
        std::size_t total = 0;
        for (int i = 0; i < kNodes; ++i) {
            const auto& tags = live[std::size_t(i)];
            total += tags.size();
            ASSERT_EQ(actions.countForTarget(nodes[std::size_t(i)]), tags.size())
                << "node " << i << " after step " << step;
            for (int tag = 0; tag < kTags; ++tag) {
                const bool running = std::find(tags.begin(), tags.end(), tag) != tags.end();
                eng::Action* found = actions.getByTag(tag, nodes[std::size_t(i)]);
                ASSERT_EQ(found != nullptr, running) << "node " << i << " tag " << tag;
                if (found) {
                    ASSERT_EQ(found->getTarget(), nodes[std::size_t(i)]);
                }
            }
        }
        ASSERT_EQ(actions.count(), total) << "after step " << step;
    };

    // Each node in turn loses one tag, all its actions, or itself; a tick
    // now and then compacts what was left.
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        Node* node = nodes[std::size_t(i)];
        auto& tags = live[std::size_t(i)];
        switch (k % 3) {
            case 0:
                node->stopActionByTag(tags.back());
                tags.pop_back();
                break;
            case 1:
                node->stopAllActions();
                tags.clear();
                break;
            default:
                node->removeFromParent();  // and so destroyed
                tags.clear();
                removed[std::size_t(i)] = true;
                break;
        }
        if (k % 17 == 0) h.step();
        if (k % 29 == 0) expectAsModelled(int(k));
        // A node that lost its actions may take new ones.
        if (k % 3 == 1 && k % 2 == 0) {
            eng::Action* a = eng::RepeatForever::create(eng::MoveBy::create(1.f, Vec2(0, 1)));
            a->setTag(0);
            node->runAction(a);
            tags.push_back(0);
        }
    }
    expectAsModelled(kNodes);

    // What is left still runs, each on its own node.
    std::vector<Vec2> before;
    for (int i = 0; i < kNodes; ++i)
        before.push_back(removed[std::size_t(i)] ? Vec2() : nodes[std::size_t(i)]->getPosition());
    h.step();
    for (int i = 0; i < kNodes; ++i) {
        if (removed[std::size_t(i)]) continue;
        const bool moved = nodes[std::size_t(i)]->getPosition() != before[std::size_t(i)];
        EXPECT_EQ(moved, !live[std::size_t(i)].empty()) << "node " << i;
    }
}

}  // namespace
}  // namespace tvx::test
