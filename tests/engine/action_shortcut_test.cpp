// The manager steps a move in the middle of its path, alone or as the running
// part of a sequence, by a shortcut of its own. Nested two sequences deeper,
// the same actions are stepped the general way only: both must give the same
// positions, callbacks and running actions, exactly, frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"

namespace tvx::test {
namespace {

using eng::FiniteAction;
using eng::Node;
using eng::Vec2;

using Log = std::vector<std::string>;

// Frame lengths (seconds) that end parts exactly on a frame (0.125 sums
// without rounding), just past one, and within one.
constexpr float kFrames[] = {0.125f, 0.125f, 1.f / 60, 0.125f, 1.f / 30, 0.125f,
                             0.004f, 0.3f,   1.f / 60, 0.05f,  0.125f,   1.f / 60};
constexpr int kRounds = 4;           // times through kFrames
constexpr int kGameMoveFrame = 9;    // when game code moves the nodes itself
const Vec2 kGameMove(3.5f, -1.25f);  // design units

struct Case {
    const char* name;
    bool repeat;
    FiniteAction* (*make)(Node* node, Log* log);
};

FiniteAction* logged(Log* log, const char* what) {
    return eng::CallFunc::create([log, what] { log->push_back(what); });
}

const Case kCases[] = {
    {"a lone move ending exactly on a frame", false,
     [](Node*, Log*) -> FiniteAction* { return eng::MoveBy::create(0.25f, Vec2(8, 4)); }},
    {"a part ending mid-frame, its time carried on", false,
     [](Node*, Log*) -> FiniteAction* {
         return eng::Sequence::create({eng::MoveBy::create(0.02f, Vec2(10, 0)),
                                       eng::MoveBy::create(0.3f, Vec2(0, 50)),
                                       eng::MoveBy::create(0.7f, Vec2(-5, -5))});
     }},
    {"instant parts after a move ending exactly on a frame", false,
     [](Node*, Log* log) -> FiniteAction* {
         return eng::Sequence::create({eng::MoveBy::create(0.25f, Vec2(1, 2)), logged(log, "one"),
                                       logged(log, "two"), eng::MoveBy::create(0.2f, Vec2(3, 0)),
                                       logged(log, "three")});
     }},
    {"a callback stopping its own node's actions", false,
     [](Node* node, Log* log) -> FiniteAction* {
         return eng::Sequence::create({eng::MoveBy::create(0.4f, Vec2(6, 6)), logged(log, "stops"),
                                       eng::CallFunc::create([node] { node->stopAllActions(); }),
                                       eng::MoveBy::create(1.f, Vec2(100, 0))});
     }},
    {"a repeat wrapping mid-frame", true,
     [](Node*, Log*) -> FiniteAction* {
         return eng::Sequence::create(
             {eng::MoveBy::create(0.1f, Vec2(10, 0)), eng::MoveBy::create(0.15f, Vec2(-10, 5))});
     }},
    {"a repeat with a callback and a short part", true,
     [](Node*, Log* log) -> FiniteAction* {
         return eng::Sequence::create({eng::MoveBy::create(0.3f, Vec2(2, 0)), logged(log, "loops"),
                                       eng::MoveBy::create(0.01f, Vec2(0, -2))});
     }},
    {"a repeated lone move ending exactly on a frame", true,
     [](Node*, Log*) -> FiniteAction* { return eng::MoveBy::create(0.25f, Vec2(-3, 7)); }},
};

eng::Action* run(const Case& c, FiniteAction* body) {
    return c.repeat ? static_cast<eng::Action*>(eng::RepeatForever::create(body)) : body;
}

FiniteAction* nestedTwice(FiniteAction* a) {
    return eng::Sequence::create({eng::Sequence::create({a})});
}

TEST(ActionShortcut, AMoveMidPathStepsExactlyAsTheGeneralPath) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Harness h;
        eng::Scene* scene = eng::Scene::create();
        Node* fast = Node::create();
        Node* general = Node::create();
        fast->setPosition(10.f, 20.f);
        general->setPosition(10.f, 20.f);
        scene->addChild(fast);
        scene->addChild(general);
        h.run(scene);
        Log fastLog, generalLog;
        fast->runAction(run(c, c.make(fast, &fastLog)));
        general->runAction(run(c, nestedTwice(c.make(general, &generalLog))));
        // A second action on each node, which a callback's stop must reach too.
        fast->runAction(eng::MoveBy::create(2.f, Vec2(0, 1)));
        general->runAction(nestedTwice(eng::MoveBy::create(2.f, Vec2(0, 1))));

        int frame = 0;
        for (int round = 0; round < kRounds; ++round) {
            for (float dt : kFrames) {
                if (++frame == kGameMoveFrame) {
                    fast->setPosition(fast->getPosition() + kGameMove);
                    general->setPosition(general->getPosition() + kGameMove);
                }
                h.director().step(dt);
                ASSERT_EQ(fast->getPositionX(), general->getPositionX()) << "frame " << frame;
                ASSERT_EQ(fast->getPositionY(), general->getPositionY()) << "frame " << frame;
                ASSERT_EQ(fast->getNumberOfRunningActions(), general->getNumberOfRunningActions())
                    << "frame " << frame;
                ASSERT_EQ(fastLog, generalLog) << "frame " << frame;
            }
        }
        // Guards against a table whose cases never move or never call back.
        EXPECT_NE(fast->getPosition(), Vec2(10.f, 20.f));
    }
}

// The tick fetches entries a fixed distance ahead and steps the last ones
// without fetching; a callback that adds actions mid-tick moves the entries
// elsewhere. Around that distance, and with such a callback first, every
// entry must still step as the general path steps it.
struct CrowdCase {
    int pairs;         // nodes stepped by the shortcut, each beside its general twin
    int addedMidTick;  // actions a callback on the first node adds, grown into
};

const CrowdCase kCrowds[] = {
    {1, 0}, {15, 0}, {16, 0}, {17, 0}, {40, 0}, {17, 200}, {40, 200},
};

constexpr float kCrowdFrame = 1.f / 60;
constexpr int kCrowdFrames = 90;
constexpr int kAddFrame = 30;         // the callback's frame, mid-sequence
constexpr float kAddedLength = 10.f;  // seconds: the added actions outlast the test

TEST(ActionShortcut, EveryEntryStepsAsTheGeneralPathAroundTheFetchDistance) {
    for (const CrowdCase& c : kCrowds) {
        SCOPED_TRACE("pairs " + std::to_string(c.pairs) + ", added " +
                     std::to_string(c.addedMidTick));
        Harness h;
        eng::Scene* scene = eng::Scene::create();
        h.run(scene);
        Node* spare = Node::create();
        scene->addChild(spare);
        if (c.addedMidTick > 0) {
            Node* adder = Node::create();
            scene->addChild(adder);
            const int added = c.addedMidTick;
            adder->runAction(eng::Sequence::create(
                {eng::MoveBy::create(kAddFrame * kCrowdFrame, Vec2()), eng::CallFunc::create([=] {
                     for (int k = 0; k < added; ++k)
                         spare->runAction(eng::MoveBy::create(kAddedLength, Vec2(1, 0)));
                 })}));
        }
        std::vector<Node*> fast, general;
        for (int i = 0; i < c.pairs; ++i) {
            const Vec2 at(float(i), float(2 * i));
            const float d = 0.2f + 0.05f * float(i % 4);
            const Vec2 by(float(3 + i % 5), -2.f);
            auto body = [&] {
                return eng::Sequence::create(
                    {eng::MoveBy::create(d, by), eng::MoveBy::create(d, by * -0.5f)});
            };
            fast.push_back(Node::create());
            general.push_back(Node::create());
            for (Node* n : {fast.back(), general.back()}) {
                n->setPosition(at);
                scene->addChild(n);
            }
            fast.back()->runAction(eng::RepeatForever::create(body()));
            general.back()->runAction(eng::RepeatForever::create(nestedTwice(body())));
        }
        for (int frame = 1; frame <= kCrowdFrames; ++frame) {
            h.director().step(kCrowdFrame);
            for (std::size_t i = 0; i < fast.size(); ++i) {
                ASSERT_EQ(fast[i]->getPositionX(), general[i]->getPositionX())
                    << "node " << i << ", frame " << frame;
                ASSERT_EQ(fast[i]->getPositionY(), general[i]->getPositionY())
                    << "node " << i << ", frame " << frame;
            }
        }
        EXPECT_NE(fast.front()->getPosition(), Vec2(0, 0));
        EXPECT_EQ(spare->getNumberOfRunningActions(), std::size_t(c.addedMidTick));
    }
}

}  // namespace
}  // namespace tvx::test
