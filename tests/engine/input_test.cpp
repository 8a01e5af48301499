/*
 * Drives touch and key input through a harness and checks which listeners are called, in what
 * order and with what data. Each test builds a running scene, hangs listeners on its nodes, sends
 * presses, drags or pixel-level touches, and then compares a log or captured values. The log is
 * shared by the listeners of one test, so a single comparison covers both who was called and the
 * order between them. A listener's answer to the began event decides whether it hears the rest of
 * that touch.
 */
#include <gtest/gtest.h>

#include "harness/harness.h"

namespace tvx::test {
namespace {

using eng::Node;
using eng::Vec2;

// Listeners that log "<name>:<event>" and claim according to a flag.
struct Recorder {
    std::vector<std::string> log;

    // The callbacks hold this recorder's address, so it must stay in place while touches are
    // dispatched. The name is captured by value because the callbacks outlive this call. The
    // listener is returned so that a test can adjust it further, for instance disable it.
    eng::TouchListener* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = eng::TouchListener::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](eng::Touch*, eng::Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](eng::Touch*, eng::Event*) {
            log.push_back(name + ":moved");
        };
        l->onTouchEnded = [this, name](eng::Touch*, eng::Event*) {
            log.push_back(name + ":ended");
        };
        l->onTouchCancelled = [this, name](eng::Touch*, eng::Event*) {
            log.push_back(name + ":cancelled");
        };
        eng::Director::get().input().addListener(l, node);
        return l;
    }
};

struct Stage {
    // Members are built in declaration order, so the harness exists before the scene is created,
    // and both exist before the constructor runs the scene.
    Harness h;
    eng::Scene* scene = eng::Scene::create();
    Recorder rec;
    Stage() { h.run(scene); }
    Node* add(Node* parent, int z) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
};

using Log = std::vector<std::string>;

TEST(Input, ListenersAreAskedFrontToBackInDrawingOrder) {
    Stage s;
    // Drawing order: below (z -1 child of mid), mid, first, second, top.
    Node* mid = s.add(s.scene, 0);
    Node* below = s.add(mid, -1);
    Node* first = s.add(mid, 0);
    Node* second = s.add(mid, 0);
    Node* top = s.add(s.scene, 5);
    // Registration order is deliberately unlike drawing order, so the expected log can't come from
    // the order of these calls. All of them refuse the touch, which lets the question travel
    // through the whole list. Between the equal z values of first and second, the node added later
    // is in front.
    s.rec.listen(below, "below", false, false);
    s.rec.listen(top, "top", false, false);
    s.rec.listen(first, "first", false, false);
    s.rec.listen(mid, "mid", false, false);
    s.rec.listen(second, "second", false, false);
    s.h.tap(10, 10);
    EXPECT_EQ(s.rec.log,
              (Log{"top:began", "second:began", "first:began", "mid:began", "below:began"}));

    // A z change re-sorts the order.
    s.rec.log.clear();
    // At -10 top is drawn before mid and mid's whole subtree, so it moves from first asked to last
    // while the others keep their relative order.
    top->setLocalZOrder(-10);
    s.h.tap(10, 10);
    EXPECT_EQ(s.rec.log,
              (Log{"second:began", "first:began", "mid:began", "below:began", "top:began"}));
}

// The back listener would claim too, but it is never asked: the front one claims and swallows. Not
// having claimed, it hears neither the move nor the end.
TEST(Input, SwallowingClaimStopsTheRestAndGetsTheWholeTouch) {
    Stage s;
    Node* back = s.add(s.scene, 0);
    Node* front = s.add(s.scene, 1);
    s.rec.listen(back, "back", true, false);
    s.rec.listen(front, "front", true, true);
    s.h.press(Vec2(5, 5));
    s.h.drag(Vec2(6, 6));
    s.h.release(Vec2(7, 7));
    EXPECT_EQ(s.rec.log, (Log{"front:began", "front:moved", "front:ended"}));
}

// A claim without swallowing lets the question go on, so c, b and a are all asked. The cancel then
// reaches the two claimers, front one first, and skips b, which refused.
TEST(Input, NonSwallowingClaimsShareTheTouchAndRefusersGetNothingMore) {
    Stage s;
    Node* a = s.add(s.scene, 0);
    Node* b = s.add(s.scene, 1);
    Node* c = s.add(s.scene, 2);
    s.rec.listen(a, "a", true, false);
    s.rec.listen(b, "b", false, false);
    s.rec.listen(c, "c", true, false);
    s.h.press(Vec2(5, 5));
    s.h.cancel(Vec2(5, 5));
    EXPECT_EQ(s.rec.log, (Log{"c:began", "b:began", "a:began", "c:cancelled", "a:cancelled"}));
}

TEST(Input, SkipsListenersOfNodesNotRunningAndDisabledOnesButAsksHiddenOnes) {
    Stage s;
    Node* hidden = s.add(s.scene, 0);
    hidden->setVisible(false);
    Node* detached = Node::create();
    // This node has no parent to keep it alive, so the test holds a reference until the release at
    // its end.
    detached->retain();
    Node* off = s.add(s.scene, 1);
    s.rec.listen(hidden, "hidden", false, false);
    s.rec.listen(detached, "detached", true, true);
    s.rec.listen(off, "off", true, true)->setEnabled(false);
    s.h.tap(1, 1);
    EXPECT_EQ(s.rec.log, (Log{"hidden:began"}));
    detached->release();
}

// Removing a node takes its listener out at once, even between press and release: the count falls
// from 2 to 1, and front gets no ended event although it had claimed. The other claimer's touch
// carries on undisturbed.
TEST(Input, CleanupRemovesListenersAndAClaimerRemovedMidTouchGetsNoMore) {
    Stage s;
    Node* back = s.add(s.scene, 0);
    Node* front = s.add(s.scene, 1);
    s.rec.listen(back, "back", true, false);
    s.rec.listen(front, "front", true, false);
    EXPECT_EQ(s.h.director().input().touchListenerCount(), 2u);
    s.h.press(Vec2(1, 1));
    front->removeFromParent();
    EXPECT_EQ(s.h.director().input().touchListenerCount(), 1u);
    s.h.release(Vec2(1, 1));
    EXPECT_EQ(s.rec.log, (Log{"front:began", "back:began", "back:ended"}));
}

TEST(Input, AListenerMayRemoveOthersWhileTheTouchIsDispatched) {
    Stage s;
    Node* back = s.add(s.scene, 0);
    Node* front = s.add(s.scene, 1);
    s.rec.listen(back, "back", true, false);
    auto* l = eng::TouchListener::create();
    l->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        s.rec.log.push_back("front:began");
        // The back listener is still waiting for its turn in this same dispatch and would claim if
        // asked. Its absence from the log shows that removal takes effect in the middle of a pass.
        back->removeFromParent();
        return false;
    };
    s.h.director().input().addListener(l, front);
    s.h.tap(1, 1);
    EXPECT_EQ(s.rec.log, (Log{"front:began"}));
}

TEST(Input, TouchesCarryDesignLocationsConvertedFromFramePixels) {
    Stage s;  // 1080 × 1920 frame showing 640 × 1136: scale 1.6875, 1.5 px bars
    Node* n = s.add(s.scene, 0);
    Vec2 began, moved, start, delta;
    auto* l = eng::TouchListener::create();
    l->onTouchBegan = [&](eng::Touch* t, eng::Event*) {
        began = t->getLocation();
        return true;
    };
    l->onTouchMoved = [&](eng::Touch* t, eng::Event*) {
        moved = t->getLocation();
        start = t->getStartLocation();
        delta = t->getDelta();
    };
    s.h.director().input().addListener(l, n);
    // Frame pixels count down from the top, design units up from the bottom. Here x is 540 /
    // 1.6875 = 320, and y is (1918.5 - 1.5) / 1.6875 = 1136 below the top, which is design y 0.
    // The move adds 16.875 / 1.6875 = 10 to x and ends at the top edge, y 1136.
    s.h.director().touchDownPixels(0, Vec2(540, 1920 - 1.5f));
    s.h.step();
    s.h.director().touchMovePixels(0, Vec2(540 + 16.875f, 1.5f));
    s.h.step();
    EXPECT_NEAR(began.x, 320, 1e-3);
    EXPECT_NEAR(began.y, 0, 1e-3);
    EXPECT_NEAR(moved.x, 330, 1e-3);
    EXPECT_NEAR(moved.y, 1136, 1e-3);
    EXPECT_EQ(start, began);
    EXPECT_NEAR(delta.y, 1136, 1e-3);
}

TEST(Input, AnEndedTouchIsReusedOnlyWhenNobodyKeptIt) {
    Stage s;
    Node* n = s.add(s.scene, 0);
    eng::Touch* seen = nullptr;
    eng::RefPtr<eng::Touch> kept;
    bool keep = false;
    auto* l = eng::TouchListener::create();
    l->onTouchBegan = [&](eng::Touch* t, eng::Event*) {
        seen = t;
        // Taking a reference while the touch is live is what counts as keeping it. The raw pointer
        // in seen does not hold the object.
        if (keep) kept.reset(t);
        return true;
    };
    s.h.director().input().addListener(l, n);
    auto tap = [&](int id, Vec2 at) {
        s.h.director().touchDown(id, at);
        s.h.step();
        s.h.director().touchUp(id, at);
        s.h.step();
        return seen;
    };

    eng::Touch* first = tap(1, Vec2(10, 20));
    // Nobody kept it: the next finger gets the same object, as new.
    eng::Touch* second = tap(2, Vec2(30, 40));
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->getId(), 2);
    EXPECT_EQ(second->getStartLocation(), Vec2(30, 40));
    // The previous location must be reset along with the start, or the reused touch would report a
    // delta from the last finger's position.
    EXPECT_EQ(second->getPreviousLocation(), Vec2(30, 40));

    keep = true;
    eng::Touch* held = tap(3, Vec2(50, 60));
    keep = false;
    // A kept touch stays as it ended, and the next finger gets another.
    eng::Touch* fourth = tap(4, Vec2(70, 80));
    EXPECT_NE(fourth, held);
    EXPECT_EQ(kept->getId(), 3);
    EXPECT_EQ(kept->getLocation(), Vec2(50, 60));
}

TEST(Input, KeyListenersGetEveryKeyPressAndRelease) {
    Stage s;
    std::vector<std::string> log;
    for (const char* name : {"a", "b"}) {
        auto* k = eng::KeyListener::create();
        // Key callbacks return nothing, so a listener has no way to claim a key, and both get the
        // press and the release. The captured name is a pointer to a string literal, which stays
        // valid.
        k->onKeyPressed = [&log, name](eng::KeyCode key, eng::Event*) {
            log.push_back(std::string(name) + ":down" + std::to_string(int(key)));
        };
        k->onKeyReleased = [&log, name](eng::KeyCode key, eng::Event*) {
            log.push_back(std::string(name) + ":up" + std::to_string(int(key)));
        };
        s.h.director().input().addListener(k, s.add(s.scene, 0));
    }
    s.h.back();
    EXPECT_EQ(log, (Log{"a:down6", "b:down6", "a:up6", "b:up6"}));
}

}  // namespace
}  // namespace tvx::test
