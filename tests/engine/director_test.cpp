/*
 * Drives the director frame by frame through the harness and checks the order of work within a
 * frame, scene swaps and fades, what reaches the draw list, the draining of the release pool and
 * the engine's lifetime. Callbacks and probe nodes write to a log or bump counters, which are
 * compared with the whole expected sequence. Drawing tests read the list that the latest frame
 * left behind. A scene replacement takes effect only in a step, so tests step before looking at
 * its result. Callbacks hold locals by reference, so those must outlive whatever may still call
 * back.
 */
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "test_nodes.h"

namespace tvx::test {
namespace {

using eng::Node;
using eng::Vec2;
using Log = std::vector<std::string>;

TEST(Director, OneStepRunsTheHookThenInputThenActionsThenSchedulesThenSceneSwap) {
    Harness h;
    eng::Scene* first = eng::Scene::create();
    h.run(first);
    Log log;
    // The log is declared after the harness and so dies before it, which is why the hook is
    // cleared at the end of the test.
    h.director().setBeforeInput([&] { log.push_back("before input"); });
    Node* n = Node::create();
    first->addChild(n);
    auto* l = eng::TouchListener::create();
    l->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        log.push_back("input");
        return false;
    };
    h.director().input().addListener(l, n);
    n->runAction(eng::CallFunc::create([&] { log.push_back("action"); }));
    n->schedule(
        [&](float) {
            log.push_back("schedule");
            // Asked for from a callback of the scene being replaced. The swap waits until the
            // schedules have run, so the running scene is still the first one on the next line.
            h.director().replaceScene(eng::Scene::create());
            log.push_back(h.director().getRunningScene() == first ? "still first" : "swapped");
        },
        "k");
    // Only queues the touch: the log shows it delivered inside the step, after the hook.
    h.director().touchDown(0, Vec2(1, 1));
    h.step();
    EXPECT_EQ(log, (Log{"before input", "input", "action", "schedule", "still first"}));
    h.director().setBeforeInput(nullptr);
    EXPECT_NE(h.director().getRunningScene(), first);
    EXPECT_FALSE(h.director().isInTransition());
}

TEST(Director, AnInstantReplacementExitsTheOldSceneBeforeTheNewEnters) {
    Log log;  // outlives the harness: nodes log while it tears down
    Harness h;
    eng::Scene* a = eng::Scene::create();
    a->addChild(ProbeNode::create("a", &log));
    h.run(a);
    eng::Scene* b = eng::Scene::create();
    b->addChild(ProbeNode::create("b", &log));
    // Drops what entering the first scene logged, so that only the swap is compared.
    log.clear();
    h.director().replaceScene(b);
    h.step();
    EXPECT_EQ(log, (Log{"a:exiting", "a:exit", "b:enter", "b:entered"}));
}

// A fade of 0.3 s takes 18 frames of 1/60 s. Both scenes are live meanwhile: the old one has its
// full exit, and the new one the end of its entry, held back until the last frame.
TEST(Director, FadeDrawsOldThenNewUnderABlackQuadThatPeaksAtTheMiddle) {
    Log log;  // outlives the harness: nodes log while it tears down
    Harness h;
    eng::Scene* a = eng::Scene::create();
    auto* qa = QuadNode::create();
    a->addChild(qa);
    h.run(a);
    eng::Scene* b = eng::Scene::create();
    auto* qb = QuadNode::create();
    b->addChild(qb);
    b->addChild(ProbeNode::create("b", &log));
    a->addChild(ProbeNode::create("a", &log));
    int aTicks = 0, bTicks = 0;
    qa->schedule([&](float) { ++aTicks; }, "k");
    qb->schedule([&](float) { ++bTicks; }, "k");

    // The old scene was already running when its probe was added, so anything logged by that is
    // dropped here.
    log.clear();
    h.director().replaceScene(b, 0.3f);
    h.step();  // the fade starts: 18 more frames of 1/60 s
    EXPECT_TRUE(h.director().isInTransition());
    // The incoming scene counts as the running one from the start, though the old one is still
    // drawn for the first half.
    EXPECT_EQ(h.director().getRunningScene(), b);
    EXPECT_EQ(log, (Log{"a:exiting", "b:enter"}));

    // Returns the alpha of the covering quad, which must be the last command and have neither
    // source nor texture. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    auto fade = [&]() -> int {
        const auto& cmds = h.drawList().commands();
        const auto& last = cmds.back();
        EXPECT_EQ(last.source, nullptr);
        EXPECT_EQ(last.texture, nullptr);
        return h.drawList().vertices()[last.firstVertex].color.a;
    };
    // (frames into the fade, scene drawn, alpha of the black quad)
    struct Expect {
        int frame;
        const Node* drawn;
        int alpha;
    };
    // Alpha climbs to 255 at frame 9 and falls again: frame 3 gives 255 × 3 / 9 = 85, and frame 12
    // gives 255 × 6 / 9 = 170. The drawn scene changes at the peak, where the black hides the
    // switch.
    const Expect table[] = {{0, qa, 0},   {3, qa, 85},   {8, qa, 227},
                            {9, qb, 255}, {12, qb, 170}, {17, qb, 28}};
    int at = 0;
    for (const Expect& e : table) {
        // Steps only the difference from the row before; the first row steps nothing and reads the
        // frame that started the fade.
        h.step(e.frame - at);
        at = e.frame;
        SCOPED_TRACE(testing::Message() << "frame " << e.frame);
        ASSERT_TRUE(h.director().isInTransition());
        EXPECT_EQ(drawnSources(h.drawList()).front(), e.drawn);
        EXPECT_NEAR(fade(), e.alpha, 1);
        EXPECT_NEAR(h.director().transitionProgress(), e.frame / 18.f, 1e-4);
    }
    // Both scenes ran during the fade (the new one from the frame after it
    // entered); the old one exits at its end.
    EXPECT_EQ(aTicks, 18);
    EXPECT_EQ(bTicks, 17);
    log.clear();
    // Frame 18 ends the fade. The old scene's schedule still ticks in it, since schedules run
    // before the scene change, and then never again.
    h.step();
    EXPECT_FALSE(h.director().isInTransition());
    EXPECT_EQ(aTicks, 19);
    EXPECT_EQ(log, (Log{"a:exit", "b:entered"}));
    EXPECT_EQ(drawnSources(h.drawList()), (std::vector<const Node*>{qb}));
    h.step();
    EXPECT_EQ(aTicks, 19);
}

TEST(Director, InputIsDroppedDuringAFade) {
    Harness h;
    h.run(eng::Scene::create());
    eng::Scene* b = eng::Scene::create();
    Node* n = Node::create();
    b->addChild(n);
    int began = 0;
    auto* l = eng::TouchListener::create();
    l->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        ++began;
        return true;
    };
    h.director().input().addListener(l, n);
    h.director().replaceScene(b, 0.3f);
    h.step();
    h.tap(1, 1);
    h.back();
    // Runs past the fade's end, so input that had been held back rather than dropped would have
    // reached the listener by now.
    h.step(20);
    EXPECT_EQ(began, 0);
    h.tap(1, 1);
    EXPECT_EQ(began, 1);
}

TEST(Director, AReplacementDuringAFadeTakesTheIncomingPlace) {
    Log log;  // outlives the harness: nodes log while it tears down
    Harness h;
    eng::Scene* a = eng::Scene::create();
    h.run(a);
    eng::Scene* b = eng::Scene::create();
    b->addChild(ProbeNode::create("b", &log));
    h.director().replaceScene(b, 0.3f);
    h.step(3);
    eng::Scene* c = eng::Scene::create();
    c->addChild(ProbeNode::create("c", &log));
    // The incoming scene is only half entered at this point, so it leaves with exiting and exit
    // and never logs entered. The duration given here does not restart the fade.
    h.director().replaceScene(c, 0.3f);
    h.step();
    EXPECT_EQ(h.director().getRunningScene(), c);
    EXPECT_EQ(log, (Log{"b:enter", "b:exiting", "b:exit", "c:enter"}));
    // The fade keeps the timing it started with: 18 frames after its start.
    h.step(14);
    // The steps so far are 3 + 1 + 14 = 18, and the first of them was frame 0, so this is frame 17
    // and one more ends the fade.
    EXPECT_TRUE(h.director().isInTransition());
    h.step();
    EXPECT_FALSE(h.director().isInTransition());
}

TEST(Director, StoppedLoopDoesNothing) {
    Harness h;
    eng::Scene* s = eng::Scene::create();
    h.run(s);
    int calls = 0, hooks = 0;
    s->schedule([&](float) { ++calls; }, "k");
    h.director().setBeforeInput([&] { ++hooks; });
    const auto frames = h.director().frameCount();
    h.director().stopAnimation();
    h.step(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(hooks, 0);
    EXPECT_EQ(h.director().frameCount(), frames);
    h.director().startAnimation();
    // One step gives one call of each: the five stopped frames are not made up for.
    h.step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(hooks, 1);
    h.director().setBeforeInput(nullptr);
}

TEST(Director, DrawListFollowsDrawingOrderSkipsHiddenAndCascades) {
    Harness h;
    eng::Scene* s = eng::Scene::create();
    auto* parent = QuadNode::create();
    parent->setPosition(100, 200);
    parent->setOpacity(128);
    parent->setCascadeOpacityEnabled(true);
    s->addChild(parent);
    auto* below = QuadNode::create();
    auto* above = QuadNode::create();
    auto* hidden = QuadNode::create();
    auto* underHidden = QuadNode::create();
    // Children with a negative order are drawn before their parent and the rest after it, whatever
    // the order they were added in. Hiding a node also leaves out everything below it.
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    parent->addChild(hidden, 0);
    hidden->addChild(underHidden);
    hidden->setVisible(false);
    above->setPosition(5, 5);
    above->setColor(eng::Color3B(10, 20, 30));
    h.run(s);

    EXPECT_EQ(drawnSources(h.drawList()), (std::vector<const Node*>{below, parent, above}));
    const auto& cmds = h.drawList().commands();
    const auto& vs = h.drawList().vertices();
    // The third command belongs to the node above: its position (5, 5) adds to the parent's (100,
    // 200), and its full opacity is scaled to the parent's 128 by the cascade.
    const eng::DrawVertex& aboveBl = vs[cmds[2].firstVertex];
    EXPECT_EQ(aboveBl.pos, Vec2(105, 205));
    EXPECT_EQ(aboveBl.color, eng::Color4B(10, 20, 30, 128));
    EXPECT_EQ(cmds[2].vertexCount, 6u);
}

// The visible area is 640 × 1136 design units: a quad wholly outside it
// (beyond a small margin) makes no command, one that reaches in is kept
// whole, and a hidden quad's children are still culled one by one.
TEST(Director, QuadsWhollyOutsideTheVisibleAreaAreLeftOut) {
    Harness h;
    eng::Scene* s = eng::Scene::create();
    struct Case {
        Vec2 position;
        bool drawn;
    };
    // The pairs close in on each edge. On the left, -13 is kept and -15 dropped; on the right, a
    // quad starting at 645 is 5 units past 640 and already dropped.
    const Case cases[] = {
        {{100, 100}, true},   {{-9, 100}, true},     {{-13, 100}, true},    {{-15, 100}, false},
        {{635, 100}, true},   {{645, 100}, false},   {{100, -15}, false},   {{100, 1130}, true},
        {{100, 1141}, false}, {{-500, -500}, false}, {{2000, 2000}, false},
    };
    std::vector<const Node*> expected;
    for (const Case& c : cases) {
        auto* q = QuadNode::create();
        q->setPosition(c.position);
        s->addChild(q);
        if (c.drawn) expected.push_back(q);
    }
    // A parent far off screen whose child is moved back on screen.
    auto* away = QuadNode::create();
    // The child ends up at x = -1000 + 1100 = 100, in view, while its parent stays out and is not
    // expected in the list.
    away->setPosition(-1000, 0);
    auto* back = QuadNode::create();
    back->setPosition(1100, 50);
    away->addChild(back);
    s->addChild(away);
    expected.push_back(back);
    h.run(s);
    EXPECT_EQ(drawnSources(h.drawList()), expected);
}

// A quad that clips its children to its content box of 50 × 40. The constructor is private, so
// create() is the way to get one, already autoreleased.
class ClipNode : public QuadNode {
public:
    static ClipNode* create() {
        auto* n = new ClipNode();
        n->setContentSize(eng::Size(50, 40));
        n->autorelease();
        return n;
    }

private:
    ClipNode() { setClipsChildren(true); }
};

TEST(Director, ClippingNodesBracketThemselvesAndTheirChildren) {
    Harness h;
    eng::Scene* s = eng::Scene::create();
    auto* clip = ClipNode::create();
    clip->setPosition(10, 20);
    clip->setScale(2.f);
    clip->addChild(QuadNode::create());
    s->addChild(clip);
    s->addChild(QuadNode::create());
    h.run(s);
    using T = eng::DrawCommand::Type;
    std::vector<T> types;
    for (const auto& c : h.drawList().commands()) types.push_back(c.type);
    EXPECT_EQ(types,
              (std::vector<T>{T::ClipPush, T::Triangles, T::Triangles, T::ClipPop, T::Triangles}));
    // The clip is in scene units, not the node's own: at (10, 20) with scale 2, the box of 50 × 40
    // becomes 100 × 80.
    EXPECT_EQ(h.drawList().commands()[0].clip, eng::Rect(10, 20, 100, 80));
}

TEST(ReleasePool, DrainsAtTheEndOfEveryFrame) {
    Harness h;
    h.run(eng::Scene::create());
    bool destroyed = false;
    struct Watched : Node {
        bool* flag;
        explicit Watched(bool* f) : flag(f) {}
        ~Watched() override { *flag = true; }
    };
    auto* kept = Node::create();
    // Adds a second reference beside the one the pool will drop, so the node outlives the drain
    // with a count of 1, which the test must release itself.
    kept->retain();
    (new Watched(&destroyed))->autorelease();
    EXPECT_TRUE(eng::ReleasePool::current().contains(kept));
    EXPECT_FALSE(destroyed);
    h.step();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(eng::ReleasePool::current().size(), 0u);
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept->release();
}

// A destructor that autoreleases (a node dropping a child it made) hands the
// pool more work while it drains; and an empty frame must not leave the pool
// skipping the next one.
TEST(ReleasePool, DrainsWhatDrainingAutoreleasesAndEveryFrameAfterAnEmptyOne) {
    Harness h;
    h.run(eng::Scene::create());
    // With a flag to set, the destructor autoreleases one more object; that one gets a null flag,
    // so the chain stops after two deaths.
    struct Watched : Node {
        int* deaths;
        bool* inner;
        Watched(int* d, bool* i) : deaths(d), inner(i) {}
        ~Watched() override {
            ++*deaths;
            if (!inner) return;
            *inner = true;
            (new Watched(deaths, nullptr))->autorelease();
        }
    };
    int deaths = 0;
    bool madeInner = false;
    (new Watched(&deaths, &madeInner))->autorelease();
    h.step();
    EXPECT_TRUE(madeInner);
    EXPECT_EQ(deaths, 2) << "the object made while draining goes in the same frame";
    EXPECT_EQ(eng::ReleasePool::current().size(), 0u);

    h.step();  // nothing autoreleased
    (new Watched(&deaths, nullptr))->autorelease();
    EXPECT_EQ(eng::ReleasePool::current().size(), 1u);
    h.step();
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(eng::ReleasePool::current().size(), 0u);
}

// Harnesses nest like a stack: the inner scope must end first, and its engine then hands back to
// the outer one. The first check also needs earlier tests to have left no engine alive.
TEST(Engine, IsCurrentWhileAliveAndRestoresThePreviousOne) {
    EXPECT_FALSE(eng::Engine::exists());
    {
        Harness outer;
        eng::Engine* outerEngine = &eng::Engine::current();
        {
            Harness inner(eng::Size(768, 1024), eng::Size(640, 960));
            EXPECT_EQ(&eng::Engine::current(), &inner.engine());
            EXPECT_EQ(&eng::Director::get(), &inner.director());
        }
        EXPECT_EQ(&eng::Engine::current(), outerEngine);
        // The outer director answers again with its own 640 × 1136, not a size from the inner
        // harness.
        EXPECT_EQ(eng::Director::get().getVisibleSize(), eng::Size(640, 1136));
    }
    EXPECT_FALSE(eng::Engine::exists());
}

TEST(Engine, ANodeOutlivingItsEngineIsStillSafeToRelease) {
    eng::RefPtr<Node> survivor;
    {
        Harness h;
        eng::Scene* s = eng::Scene::create();
        h.run(s);
        // The reference is declared outside the harness's scope, so it alone keeps the node once
        // the scene and engine are gone.
        survivor.reset(Node::create());
        s->addChild(survivor.get());
        // The schedule and the unfinished action tie the node to the engine, so its teardown and
        // the later release both have something to undo.
        survivor->schedule([](float) {}, "k");
        survivor->runAction(eng::MoveBy::create(1.f, Vec2(1, 1)));
    }
    EXPECT_FALSE(survivor->isRunning());
    // Drops the last reference, so the node's destructor runs with no current engine; the test
    // passes by getting through this.
    survivor.reset();
}

}  // namespace
}  // namespace tvx::test
