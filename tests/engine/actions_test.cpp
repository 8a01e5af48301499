#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "harness/harness.h"

namespace tvx::test {
namespace {

using eng::Node;
using eng::Vec2;

// Members initialise in declaration order, so h comes first: the harness is up before the scene
// and node are created, and it is torn down last. The raw pointers own nothing, and Stage releases
// neither.
struct Stage {
    Harness h;
    eng::Scene* scene = eng::Scene::create();
    Node* node = Node::create();
    Stage() {
        scene->addChild(node);
        h.run(scene);
    }
};

// The tolerance absorbs the rounding that builds up when a move is summed over many frames.
void expectNear(Vec2 got, Vec2 want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
}

TEST(Actions, MoveByAndMoveToReachTheirEndOnTheLastFrame) {
    Stage s;
    s.node->setPosition(10, 20);
    s.node->runAction(eng::MoveBy::create(1.f, Vec2(60, -30)));
    s.h.step(30);
    // Halfway through: 10 + 60 · 0.5 = 40 and 20 - 30 · 0.5 = 5.
    expectNear(s.node->getPosition(), Vec2(40, 5));
    s.h.step(30);
    expectNear(s.node->getPosition(), Vec2(70, -10));
    // A finished action leaves the running list in the same step that brings it to its end.
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);

    s.node->runAction(eng::MoveTo::create(0.5f, Vec2(0, 0)));
    s.h.step(30);
    expectNear(s.node->getPosition(), Vec2(0, 0));
}

// Two moves share one node and the test shifts it by hand between frames. Each move has to add its
// own increment; writing start plus progress would wipe out the other move and the shift. Here x
// becomes 30 + 100 + 30 = 160.
TEST(Actions, MoveByKeepsMovesMadeMeanwhile) {
    Stage s;
    s.node->runAction(eng::MoveBy::create(1.f, Vec2(60, 0)));
    s.node->runAction(eng::MoveBy::create(1.f, Vec2(0, 60)));
    s.h.step(30);
    s.node->setPositionX(s.node->getPositionX() + 100);
    s.h.step(30);
    expectNear(s.node->getPosition(), Vec2(160, 60));
}

// A sequence steps its moves without the vtable; each kind must keep its own
// rule for a move made meanwhile (MoveBy shifts its path, MoveTo ends on its
// target).
TEST(Actions, MovesInsideASequenceKeepTheirOwnRuleForMovesMadeMeanwhile) {
    struct Case {
        const char* name;
        eng::FiniteAction* (*make)();
        Vec2 end;
    };
    const Case cases[] = {
        {"MoveBy", []() -> eng::FiniteAction* { return eng::MoveBy::create(1.f, Vec2(60, 0)); },
         Vec2(160, 0)},
        {"MoveTo", []() -> eng::FiniteAction* { return eng::MoveTo::create(1.f, Vec2(60, 0)); },
         Vec2(60, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        s.node->runAction(eng::Sequence::create({c.make(), eng::MoveBy::create(1.f, Vec2())}));
        s.h.step(30);
        s.node->setPositionX(s.node->getPositionX() + 100);
        s.h.step(30);
        expectNear(s.node->getPosition(), c.end);
    }
}

TEST(Actions, ScaleToAndFadeToInterpolateFromTheCurrentValue) {
    Stage s;
    s.node->setScale(2.f);
    s.node->setOpacity(255);
    s.node->runAction(eng::ScaleTo::create(0.5f, 1.f, 3.f));
    s.node->runAction(eng::FadeTo::create(0.5f, 55));
    s.h.step(15);
    // Fifteen frames are 0.25 s, half of the duration: 2 towards 1 gives 1.5, 2 towards 3 gives
    // 2.5, and 255 towards 55 gives 155.
    EXPECT_NEAR(s.node->getScaleX(), 1.5f, 1e-4);
    EXPECT_NEAR(s.node->getScaleY(), 2.5f, 1e-4);
    EXPECT_EQ(s.node->getOpacity(), 155);
    s.h.step(15);
    EXPECT_FLOAT_EQ(s.node->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(s.node->getScaleY(), 3.f);
    EXPECT_EQ(s.node->getOpacity(), 55);
}

TEST(Actions, SequenceRunsPartsInOrderAndInstantPartsOnTheFrameTheyAreReached) {
    Stage s;
    std::vector<std::string> log;
    int frame = 0;
    s.node->schedule([&](float) { ++frame; }, "count");
    s.node->runAction(eng::Sequence::create({
        eng::MoveBy::create(0.25f, Vec2(10, 0)),
        eng::CallFunc::create([&] { log.push_back("first@" + std::to_string(frame)); }),
        eng::MoveBy::create(0.25f, Vec2(0, 10)),
        eng::CallFunc::create([&] { log.push_back("second@" + std::to_string(frame)); }),
    }));
    // Fourteen frames make 0.233 s, just short of the first 0.25 s move, so neither callback may
    // have run yet.
    s.h.step(14);
    EXPECT_TRUE(log.empty());
    s.h.step();
    // Actions run before the scheduled counter, so frame 15 still reads 14.
    EXPECT_EQ(log, (std::vector<std::string>{"first@14"}));
    expectNear(s.node->getPosition(), Vec2(10, 0));
    s.h.step(15);
    // The second move takes another 15 frames and ends on frame 30, where the counter still reads
    // 29.
    EXPECT_EQ(log, (std::vector<std::string>{"first@14", "second@29"}));
    expectNear(s.node->getPosition(), Vec2(10, 10));
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
}

TEST(Actions, SequenceCarriesTimeLeftOverIntoTheNextPart) {
    Stage s;
    // A 0.02 s part ends 0.0133 s into the second frame; the remainder
    // already moves the second part.
    s.node->runAction(eng::Sequence::create(
        {eng::MoveBy::create(0.02f, Vec2(10, 0)), eng::MoveBy::create(1.f, Vec2(0, 100))}));
    s.h.step(2);
    // Two frames last 0.0333 s, so the second part has run for 0.0133 s and y is about 1.33. If
    // the remainder were dropped, y would still be 0 here.
    expectNear(s.node->getPosition(), Vec2(10, 100 * (2.f / 60.f - 0.02f)), 1e-2f);
}

TEST(Actions, SequencesOfAnyLengthRunTheirPartsInOrder) {
    // A sequence keeps a few parts in itself and more elsewhere: lengths on
    // both sides of that, each part a move of its own power of two, so that
    // the position after each part shows which parts ran. A null part is
    // left out; the clone and a repeat of it run the same parts.
    constexpr float kPart = 0.1f;  // seconds, six frames
    for (int parts : {0, 1, 6, 7, 12}) {
        SCOPED_TRACE(parts);
        Stage s;
        Node* copy = Node::create();
        Node* repeated = Node::create();
        s.scene->addChild(copy);
        s.scene->addChild(repeated);
        std::vector<eng::FiniteAction*> list;
        for (int k = 0; k < parts; ++k) {
            list.push_back(eng::MoveBy::create(kPart, Vec2(float(1 << k), 0)));
            if (k == 2) list.push_back(nullptr);
        }
        eng::Sequence* sequence = eng::Sequence::create(list);
        EXPECT_FLOAT_EQ(sequence->getDuration(), float(parts) * kPart);
        s.node->runAction(sequence);
        copy->runAction(sequence->clone());
        if (parts > 0) repeated->runAction(eng::RepeatForever::create(sequence->clone()));
        float want = 0.f;
        for (int round = 0; round < 2; ++round) {
            for (int k = 0; k < parts; ++k) {
                s.h.step(6);
                want += float(1 << k);
                if (round == 0) {
                    expectNear(s.node->getPosition(), Vec2(want, 0));
                    expectNear(copy->getPosition(), Vec2(want, 0));
                }
                expectNear(repeated->getPosition(), Vec2(want, 0));
            }
        }
        s.h.step();  // an empty sequence ends on its first step
        EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
    }
}

TEST(Actions, RepeatForeverRestartsWithoutLosingPhase) {
    Stage s;
    // One period is 0.2 s, or 12 frames, out by 10 and back again. Six frames past a whole period
    // is therefore the turning point at x = 10.
    auto* loop = eng::RepeatForever::create(eng::Sequence::create(
        {eng::MoveBy::create(0.1f, Vec2(10, 0)), eng::MoveBy::create(0.1f, Vec2(-10, 0))}));
    s.node->runAction(loop);
    s.h.step(60);  // five whole periods
    expectNear(s.node->getPosition(), Vec2(0, 0), 1e-2f);
    s.h.step(6);
    expectNear(s.node->getPosition(), Vec2(10, 0), 1e-2f);
    // An endless action doesn't report itself done, so it keeps its place among the running ones.
    EXPECT_FALSE(loop->isDone());
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 1u);
}

TEST(Actions, EaseBackOutOvershootsAndSettles) {
    using eng::EaseBackOut;
    EXPECT_FLOAT_EQ(EaseBackOut::curve(0.f), 0.f);
    EXPECT_FLOAT_EQ(EaseBackOut::curve(1.f), 1.f);
    // u = t - 1; u²((s + 1)u + s) + 1 with s = 1.70158
    const float u = -0.5f;
    // With u = -0.5 this is 0.25 · (-1.35079 + 1.70158) + 1, about 1.0877, so the curve is already
    // past its end value at half time.
    EXPECT_NEAR(EaseBackOut::curve(0.5f), u * u * (2.70158f * u + 1.70158f) + 1.f, 1e-6);
    float peak = 0.f;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, EaseBackOut::curve(float(i) / 100.f));
    EXPECT_GT(peak, 1.09f);
    EXPECT_LT(peak, 1.11f);

    Stage s;
    s.node->setScale(0.f);
    // 0.3 s is 18 frames. The largest scale seen on the way must exceed 1, yet the last frame must
    // land exactly on 1.
    s.node->runAction(EaseBackOut::create(eng::ScaleTo::create(0.3f, 1.f)));
    float maxScale = 0.f;
    for (int i = 0; i < 18; ++i) {
        s.h.step();
        maxScale = std::max(maxScale, s.node->getScale());
    }
    EXPECT_GT(maxScale, 1.05f);
    EXPECT_FLOAT_EQ(s.node->getScale(), 1.f);
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
}

TEST(Actions, StoppingByTagAndOnRemoval) {
    Stage s;
    auto* move = eng::MoveBy::create(1.f, Vec2(60, 0));
    move->setTag(5);
    s.node->runAction(move);
    s.node->runAction(eng::FadeTo::create(1.f, 0));
    EXPECT_EQ(s.node->getActionByTag(5), move);
    s.node->stopActionByTag(5);
    EXPECT_EQ(s.node->getActionByTag(5), nullptr);
    // Only the tagged move was stopped; the fade, which was given no tag, goes on.
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 1u);

    // Without cleanup the action waits and goes on once re-added.
    s.node->retain();
    // The extra reference taken above keeps the node alive while it has no parent; the release at
    // the end of the test balances it.
    s.node->removeFromParentAndCleanup(false);
    s.h.step(10);
    EXPECT_EQ(s.node->getOpacity(), 255);
    s.scene->addChild(s.node);
    s.h.step(30);
    // The fade has had only these 30 frames, half its time: 255 · 0.5 = 127.5, hence the tolerance
    // of one. Had the ten detached frames counted, the value would be 85.
    EXPECT_NEAR(s.node->getOpacity(), 128, 1);
    s.node->removeFromParent();
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
    s.node->release();
}

// The child loses its parent while its own sequence is executing, so the action code must not
// touch the node or run later parts after the callback has returned.
TEST(Actions, ACallFuncMayRemoveAndDestroyItsOwnNode) {
    Stage s;
    Node* child = Node::create();
    s.node->addChild(child);
    bool after = false;
    child->runAction(eng::Sequence::create({
        eng::CallFunc::create([child] { child->removeFromParent(); }),
        eng::CallFunc::create([&after] { after = true; }),
    }));
    s.h.step(2);
    EXPECT_EQ(s.node->getChildrenCount(), 0u);
    EXPECT_FALSE(after);  // cleanup stopped the rest of the sequence
    // The director's own count shows that no entry for the removed child is left behind.
    EXPECT_EQ(s.h.director().actions().count(), 0u);
}

// Leaves its parent, and so dies, once faded below half.
class FadingOut : public Node {
public:
    static FadingOut* create() {
        auto* n = new FadingOut();
        n->autorelease();
        return n;
    }
    void setOpacity(std::uint8_t o) override {
        Node::setOpacity(o);
        if (o < 128) removeFromParent();
    }
};

// However deep inside its action the step that destroys a node lies, the
// action and the node outlive that step (the sanitizer build sees a use
// after free otherwise).
TEST(Actions, AStepMayDestroyItsNodeFromInsideAnyWrapper) {
    const struct {
        const char* name;
        eng::Action* (*make)(Node* node);
    } cases[] = {
        {"repeated sequence",
         [](Node* node) -> eng::Action* {
             return eng::RepeatForever::create(eng::Sequence::create(
                 {eng::MoveBy::create(0.1f, Vec2(5, 0)),
                  eng::CallFunc::create([node] { node->removeFromParent(); })}));
         }},
        {"eased sequence",
         [](Node* node) -> eng::Action* {
             return eng::EaseBackOut::create(eng::Sequence::create(
                 {eng::MoveBy::create(0.1f, Vec2(5, 0)),
                  eng::CallFunc::create([node] { node->removeFromParent(); })}));
         }},
        {"fade into an overridden setter",
         [](Node*) -> eng::Action* { return eng::FadeTo::create(0.2f, 0); }},
        {"repeated fade",
         [](Node*) -> eng::Action* {
             return eng::RepeatForever::create(eng::FadeTo::create(0.2f, 0));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        Node* child = FadingOut::create();
        s.node->addChild(child);
        child->runAction(c.make(child));
        s.h.step(60);
        EXPECT_EQ(s.node->getChildrenCount(), 0u);
        EXPECT_EQ(s.h.director().actions().count(), 0u);
    }
}

// Frames 0, 1 and 2 of a 4 × 1 strip, each one texel wide at x = its index.
std::vector<eng::SpriteFrame*> stripOfThreeFrames() {
    eng::Texture* tex =
        eng::Texture::createFromPixels(4, 1, std::vector<std::uint8_t>(16, 255), "strip");
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(eng::SpriteFrame::create(tex, eng::Rect(float(i), 0, 1, 1), Vec2(),
                                                  eng::Size(1, 1), std::to_string(i)));
    return frames;
}

// A sprite on the stage looping the strip at 0.1 s a frame.
struct LoopingStrip {
    eng::Sprite* sprite;
    eng::Animate* animate;
};
LoopingStrip loopStripOfThreeFrames(Stage& s) {
    const std::vector<eng::SpriteFrame*> frames = stripOfThreeFrames();
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frames[0]);
    s.scene->addChild(sprite);
    auto* animate = eng::Animate::create(eng::Animation::create(frames, 0.1f));
    sprite->runAction(eng::RepeatForever::create(animate));
    return {sprite, animate};
}

TEST(Actions, AnimateShowsEachFrameForItsDelayAndLoops) {
    Stage s;
    const auto [sprite, animate] = loopStripOfThreeFrames(s);

    // frame index after n steps of 1/60 s: floor(n / 6) mod 3
    const int expected[][2] = {{1, 0}, {5, 0}, {6, 1}, {12, 2}, {17, 2}, {18, 0}, {24, 1}};
    int stepped = 0;
    for (const auto& [at, index] : expected) {
        s.h.step(at - stepped);
        stepped = at;
        EXPECT_EQ(sprite->getTextureRect().origin.x, float(index)) << "after " << at << " frames";
        EXPECT_EQ(animate->currentFrameIndex(), index) << "after " << at << " frames";
    }
}

// An animation started again on another target shows its frames there and
// leaves the earlier one as it was when it stopped, sprite or not.
TEST(Actions, AnAnimateRunAgainShowsItsFramesOnItsNewTarget) {
    enum Target { kSpriteA, kSpriteB, kPlainNode };
    struct Case {
        const char* name;
        Target first, then;
    };
    const Case cases[] = {
        {"a sprite, then another", kSpriteA, kSpriteB},
        {"a sprite, then a plain node", kSpriteA, kPlainNode},
        {"a plain node, then a sprite", kPlainNode, kSpriteA},
        {"a sprite, then the same again", kSpriteA, kSpriteA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        const std::vector<eng::SpriteFrame*> frames = stripOfThreeFrames();
        eng::Sprite* sprites[2] = {eng::Sprite::createWithSpriteFrame(frames[0]),
                                   eng::Sprite::createWithSpriteFrame(frames[0])};
        for (eng::Sprite* sprite : sprites) s.scene->addChild(sprite);
        Node* targets[3] = {sprites[0], sprites[1], s.node};
        auto shown = [&](int sprite) { return sprites[sprite]->getTextureRect().origin.x; };

        eng::RefPtr<eng::Animate> animate(
            eng::Animate::create(eng::Animation::create(frames, 0.1f)));
        targets[c.first]->runAction(animate.get());
        s.h.step(13);  // frame 2 (of 0.1 s each at 1/60 s a step)
        targets[c.first]->stopAction(animate.get());
        const float firstShown[2] = {shown(0), shown(1)};

        targets[c.then]->runAction(animate.get());
        s.h.step(7);  // frame 1
        for (int sprite = 0; sprite < 2; ++sprite) {
            SCOPED_TRACE(sprite);
            if (sprite == c.then) {
                EXPECT_EQ(shown(sprite), 1.f);
            } else {
                EXPECT_EQ(shown(sprite), firstShown[sprite]);
            }
        }
        if (c.first != kPlainNode) {
            EXPECT_EQ(firstShown[c.first], 2.f);
        }
    }
}

// A repeat or a sequence steps its animation without the vtable: each must
// show, step by step, what the animation run alone shows.
TEST(Actions, AnAnimateInsideARepeatOrASequenceShowsWhatItShowsAlone) {
    struct Case {
        const char* name;
        eng::Action* (*wrap)(eng::Animate*);
    };
    const Case cases[] = {
        {"repeat", [](eng::Animate* a) -> eng::Action* { return eng::RepeatForever::create(a); }},
        {"sequence", [](eng::Animate* a) -> eng::Action* { return eng::Sequence::create({a}); }},
        {"repeated sequence",
         [](eng::Animate* a) -> eng::Action* {
             return eng::RepeatForever::create(eng::Sequence::create({a}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        const std::vector<eng::SpriteFrame*> frames = stripOfThreeFrames();
        eng::Animation* animation = eng::Animation::create(frames, 0.1f);
        eng::Sprite* alone = eng::Sprite::createWithSpriteFrame(frames[2]);
        eng::Sprite* wrapped = eng::Sprite::createWithSpriteFrame(frames[2]);
        s.scene->addChild(alone);
        s.scene->addChild(wrapped);
        auto* reference = eng::Animate::create(animation);
        auto* inner = eng::Animate::create(animation);
        alone->runAction(reference);
        wrapped->runAction(c.wrap(inner));
        for (int step = 1; step < 18; ++step) {  // the animation alone ends at 18
            s.h.step();
            EXPECT_EQ(wrapped->getTextureRect(), alone->getTextureRect()) << "step " << step;
            EXPECT_EQ(inner->currentFrameIndex(), reference->currentFrameIndex())
                << "step " << step;
        }
    }
}

// Over any steps, near or on a frame's start: the same animation stepped
// alone (FiniteAction::step, then update()) and inside a sequence and a
// repeat (which skip update() while it would stay on its frame) show the
// same frame after every step.
TEST(Actions, AnAnimateShowsTheSameFramesHoweverItIsStepped) {
    struct Case {
        const char* name;
        int frames;
        float delay;
        float (*dt)(int step);
    };
    const Case cases[] = {
        {"1/60 s, 0.07 s a frame", 6, 0.07f, [](int) { return 1.f / 60.f; }},
        {"steps ending on each frame's start", 3, 0.125f, [](int) { return 1.f / 64.f; }},
        {"uneven steps, some tiny", 7, 0.1f,
         [](int step) { return step % 3 == 0 ? 1e-7f : 0.013f + 0.001f * float(step % 7); }},
        {"steps over several frames", 12, 0.02f,
         [](int step) { return 0.03f + 0.011f * float(step % 4); }},
        {"empty steps", 3, 0.05f, [](int step) { return step % 2 ? 0.f : 0.01f; }},
    };
    Harness h;
    const std::vector<eng::SpriteFrame*> strip = stripOfThreeFrames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<eng::SpriteFrame*> frames;
        for (int i = 0; i < c.frames; ++i) frames.push_back(strip[std::size_t(i) % strip.size()]);
        eng::Animation* animation = eng::Animation::create(frames, c.delay);
        eng::Sprite* sprites[3];
        eng::Animate* animates[3];
        for (int i = 0; i < 3; ++i) {
            sprites[i] = eng::Sprite::createWithSpriteFrame(strip[2]);
            animates[i] = eng::Animate::create(animation);
        }
        eng::RefPtr<eng::Action> actions[3] = {
            eng::RefPtr<eng::Action>(animates[0]),
            eng::RefPtr<eng::Action>(eng::Sequence::create({animates[1]})),
            eng::RefPtr<eng::Action>(eng::RepeatForever::create(animates[2]))};
        for (int i = 0; i < 3; ++i) actions[i]->startWithTarget(sprites[i]);
        int step = 0;
        for (; !animates[0]->isDone(); ++step) {
            ASSERT_LT(step, 10000);
            const float dt = c.dt(step);
            // The repeat's own loop would start over within this step.
            if (animates[0]->getElapsed() + double(dt) >= double(animation->duration())) break;
            for (const auto& action : actions) action->step(dt);
            for (int i = 1; i < 3; ++i) {
                ASSERT_EQ(animates[i]->currentFrameIndex(), animates[0]->currentFrameIndex())
                    << "action " << i << ", step " << step;
                ASSERT_EQ(sprites[i]->getTextureRect(), sprites[0]->getTextureRect())
                    << "action " << i << ", step " << step;
            }
        }
        EXPECT_GE(step, 3) << "too few steps to compare";
    }
}

// update() called from outside a step (game code, an easing) shows its own
// frame; the next step shows the step's again.
TEST(Actions, AStepAfterAnUpdateFromOutsideShowsTheStepsFrame) {
    Stage s;
    const auto [sprite, animate] = loopStripOfThreeFrames(s);
    s.h.step(2);
    animate->update(0.9f);
    EXPECT_EQ(sprite->getTextureRect().origin.x, 2.f);
    s.h.step();
    EXPECT_EQ(sprite->getTextureRect().origin.x, 0.f);
    EXPECT_EQ(animate->currentFrameIndex(), 0);
}

// One animation looped by two repeats on two sprites: each loop restarts it on
// the sprite of the repeat whose step reached its end, and it shows its
// frames there until the other's does.
TEST(Actions, AnAnimateSharedByTwoRepeatsShowsEachLoopOnItsOwnSprite) {
    Stage s;
    const std::vector<eng::SpriteFrame*> frames = stripOfThreeFrames();
    eng::Sprite* sprites[2];
    for (eng::Sprite*& sprite : sprites) {
        sprite = eng::Sprite::createWithSpriteFrame(frames[0]);
        sprite->setTextureRect(eng::Rect(3, 0, 1, 1));  // x = 3: no frame shown yet
        s.scene->addChild(sprite);
    }
    // 0.315 s a loop, never on a step's end; both repeats step it, each
    // 1/60 s a frame, the first repeat first.
    auto* animate = eng::Animate::create(eng::Animation::create(frames, 0.105f));
    sprites[0]->runAction(eng::RepeatForever::create(animate));
    sprites[1]->runAction(eng::RepeatForever::create(animate));
    struct Expected {
        int frames;
        float shown[2];  // each sprite's frame (x of its texture rectangle)
    };
    const Expected expected[] = {
        {4, {3, 1}},   // the second repeat started it last
        {10, {0, 2}},  // the 19th step, the first repeat's, ended the loop
        {16, {2, 2}},  // the second loop on the first sprite
        {19, {2, 0}},  // and the 38th, the second's, the next
    };
    int stepped = 0;
    for (const Expected& e : expected) {
        s.h.step(e.frames - stepped);
        stepped = e.frames;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(sprites[i]->getTextureRect().origin.x, e.shown[i])
                << "sprite " << i << " after " << e.frames << " frames";
    }
}

TEST(Actions, CloneGivesAnIndependentAction) {
    Stage s;
    auto* move = eng::MoveBy::create(0.5f, Vec2(10, 0));
    Node* other = Node::create();
    s.scene->addChild(other);
    s.node->runAction(move);
    // Both actions run at the same time on different nodes, so a clone that shared its target or
    // elapsed time with the original would leave one node short of its end.
    other->runAction(move->clone());
    s.h.step(30);
    expectNear(s.node->getPosition(), Vec2(10, 0));
    expectNear(other->getPosition(), Vec2(10, 0));
}

// A move's or a sequence's per-frame state fits one cache line only from a
// line's start: every kind of action, made or cloned, must start on one.
TEST(Actions, EveryKindStartsOnACacheLine) {
    Harness h;
    eng::MoveBy* move = eng::MoveBy::create(1.f, Vec2(1, 2));
    eng::Sequence* sequence = eng::Sequence::create(
        {eng::MoveBy::create(1.f, Vec2(1, 0)), eng::MoveTo::create(1.f, Vec2(0, 0))});
    const std::pair<const char*, const eng::Action*> made[] = {
        {"MoveBy", move},
        {"MoveTo", eng::MoveTo::create(1.f, Vec2(3, 4))},
        {"ScaleTo", eng::ScaleTo::create(1.f, 2.f)},
        {"FadeTo", eng::FadeTo::create(1.f, 10)},
        {"Animate", eng::Animate::create(eng::Animation::create({}, 0.1f))},
        {"Sequence", sequence},
        {"RepeatForever", eng::RepeatForever::create(eng::MoveBy::create(1.f, Vec2()))},
        {"CallFunc", eng::CallFunc::create([] {})},
        {"EaseBackOut", eng::EaseBackOut::create(eng::MoveBy::create(1.f, Vec2()))},
        {"a cloned MoveBy", move->clone()},
        {"a cloned Sequence", sequence->clone()},
    };
    for (const auto& [kind, action] : made) {
        ASSERT_NE(action, nullptr) << kind;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(action) % eng::Action::kCacheLine, 0u) << kind;
    }
}

}  // namespace
}  // namespace tvx::test
