/*
 * Checks when scheduled callbacks run, in what order, and what stops them. Most tests use a Stage,
 * whose scene is already running, so a node added to it gets its callbacks from the next step on.
 * Time passes only through step(), one fixed frame at a time, which makes the exact call counts
 * possible. Several tests change the schedule or the tree from inside a callback.
 */
#include <gtest/gtest.h>

#include "harness/harness.h"

namespace tvx::test {
namespace {

using eng::Node;

// The harness is declared first, so the engine exists before the scene is created and outlasts its
// use.
struct Stage {
    Harness h;
    eng::Scene* scene = eng::Scene::create();
    Stage() { h.run(scene); }
    Node* add(const std::string& name) {
        Node* n = Node::create();
        scene->addChild(n, 0, name);
        return n;
    }
};

TEST(Scheduler, IntervalFiresWhenTheSummedFramesReachIt) {
    struct Case {
        float interval;
        int frames;
        int calls;
    };
    // One second is reached on frame 60; 0.5 s twice in 61 frames; an
    // interval shorter than a frame fires as often as the sum allows
    // (3 frames = 0.05 s hold seven 0.007 s intervals).
    const Case cases[] = {{1.f, 59, 0}, {1.f, 60, 1}, {0.5f, 61, 2}, {0.007f, 3, 7}};
    for (const Case& c : cases) {
        // A fresh stage for each case, so no summed time carries over.
        Stage s;
        int calls = 0;
        float lastDt = 0.f;
        s.add("n")->schedule(
            [&](float dt) {
                ++calls;
                lastDt = dt;
            },
            "tick", c.interval);
        s.h.step(c.frames);
        EXPECT_EQ(calls, c.calls) << "interval " << c.interval << " over " << c.frames;
        if (calls > 0) {
            // With an interval, the callback receives the interval and not the frame time.
            EXPECT_FLOAT_EQ(lastDt, c.interval);
        }
    }
}

TEST(Scheduler, PerFrameCallbacksGetTheFrameTimeInFirstScheduledOrder) {
    Stage s;
    std::vector<std::string> order;
    Node* a = s.add("a");
    Node* b = s.add("b");
    // b is scheduled before a although a was added to the scene first, so the result shows which
    // of the two orders counts.
    b->schedule([&](float dt) { order.push_back(dt == Harness::kFrame ? "b" : "b with wrong dt"); },
                "k");
    a->schedule([&](float) { order.push_back("a"); }, "k");
    // Rescheduling keeps the place and only changes the interval.
    b->schedule([&](float) { order.push_back("b-new"); }, "k");
    s.h.step();
    // "b" and not "b-new": a second schedule under the same key keeps the first function.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"}));
}

TEST(Scheduler, AddedDuringATickStartNextFrameRemovedDoNotRunAgain) {
    Stage s;
    std::vector<std::string> order;
    Node* a = s.add("a");
    Node* b = s.add("b");
    a->schedule(
        [&](float) {
            order.push_back("a");
            // Without this check, later frames would schedule the key again.
            if (!b->isScheduled("late"))
                b->schedule([&](float) { order.push_back("late"); }, "late");
            b->unschedule("b");
        },
        "a");
    b->schedule([&](float) { order.push_back("b"); }, "b");
    s.h.step();
    // b's own callback was due after a's in this very frame, but a had already unscheduled it.
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
    s.h.step();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a", "late"}));
}

TEST(Scheduler, ARemovedNodesCallbacksNeverRunAgain) {
    Stage s;
    int aCalls = 0, bCalls = 0;
    Node* a = s.add("a");
    Node* b = s.add("b");
    // a removes b (cleanup) before b's turn in the same frame.
    a->schedule(
        [&](float) {
            ++aCalls;
            // b is captured by reference and cleared below, so the removal happens in the first
            // frame only.
            if (b) {
                b->removeFromParent();
                b = nullptr;
            }
        },
        "a");
    b->schedule([&](float) { ++bCalls; }, "b");
    s.h.step(3);
    EXPECT_EQ(aCalls, 3);
    EXPECT_EQ(bCalls, 0);
}

TEST(Scheduler, ANodeMayRemoveItselfInsideItsOwnCallback) {
    Stage s;
    int calls = 0;
    Node* n = s.add("n");
    n->schedule(
        [n, &calls](float) {
            ++calls;
            n->removeFromParent();  // drops the last reference
        },
        "self");
    s.h.step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s.scene->getChildByName("n"), nullptr);
    // The entry is gone, not merely paused.
    EXPECT_EQ(s.h.director().scheduler().count(), 0u);
}

TEST(Scheduler, RemovalWithoutCleanupPausesAndReAddingResumes) {
    Stage s;
    int calls = 0;
    Node* n = s.add("n");
    // The removal below gives up the scene's reference, and n is used after it.
    n->retain();
    n->schedule([&](float) { ++calls; }, "k");
    s.h.step();
    // false skips the cleanup: the callbacks stay registered but rest while the node is outside
    // the scene.
    n->removeFromParentAndCleanup(false);
    s.h.step(5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(n->isScheduled("k"));
    s.scene->addChild(n);
    s.h.step();
    EXPECT_EQ(calls, 2);
    n->release();
}

TEST(Scheduler, CallbacksOfANodeWaitUntilItRuns) {
    Stage s;
    int calls = 0;
    Node* n = Node::create();
    // Without a parent, only this reference carries the node through the steps that drain the
    // pool.
    n->retain();
    n->schedule([&](float) { ++calls; }, "k");
    s.h.step(2);
    EXPECT_EQ(calls, 0);
    s.scene->addChild(n);
    s.h.step();
    EXPECT_EQ(calls, 1);
    n->unscheduleAllCallbacks();
    s.h.step();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(n->isScheduled("k"));
    n->release();
}

// Counts calls through two routes: tick is scheduled by member pointer, update is the override
// that scheduleUpdate() drives.
class Ticker : public Node {
public:
    static Ticker* create() {
        auto* t = new Ticker();
        t->autorelease();
        return t;
    }
    void tick(float) { ++ticks; }
    void update(float) override { ++updates; }
    int ticks = 0;
    int updates = 0;
};

TEST(Scheduler, MemberFunctionsAndUpdateHaveTheirOwnKeys) {
    Stage s;
    Ticker* t = Ticker::create();
    s.scene->addChild(t);
    t->schedule(&Ticker::tick);
    t->scheduleUpdate();
    EXPECT_TRUE(t->isScheduled(&Ticker::tick));
    s.h.step(2);
    t->unschedule(&Ticker::tick);
    s.h.step();
    t->unscheduleUpdate();
    s.h.step();
    // tick ran in frames 1 and 2. update also ran in frame 3, since removing one key leaves the
    // other, and neither ran in frame 4.
    EXPECT_EQ(t->ticks, 2);
    EXPECT_EQ(t->updates, 3);
}

TEST(Scheduler, NonNodeTargetsAndPausing) {
    Harness h;
    eng::Scheduler& sched = h.director().scheduler();
    eng::RefPtr<eng::Node> target(Node::create());
    int calls = 0;
    // The target is in no scene, yet its callback runs: it goes straight to the scheduler, not
    // through Node::schedule, whose callbacks wait until the node runs.
    sched.schedule(
        target.get(), "k", [&](float) { ++calls; }, 0.f, false);
    h.step();
    sched.pauseTarget(target.get());
    h.step();
    sched.resumeTarget(target.get());
    h.step();
    // Three frames, of which the middle one was paused.
    EXPECT_EQ(calls, 2);
    sched.unscheduleAll(target.get());
    EXPECT_EQ(sched.count(), 0u);
}

}  // namespace
}  // namespace tvx::test
