// The manager steps a repeated animation that stays within its loop by a
// shortcut of its own. The same repeat stepped by its own step() goes the
// general way: both must show the same frame, with the same time summed,
// exactly, frame by frame, through every loop's end.
#include <gtest/gtest.h>

#include <vector>

#include "harness/harness.h"

namespace tvx::test {
namespace {

using eng::Node;

struct Case {
    const char* name;
    int frames;     // of the animation, from a strip of three of unequal widths
    float delay;    // seconds a frame
    bool onSprite;  // else on a plain node, which shows nothing
    float (*dt)(int step);
};

const Case kCases[] = {
    {"1/60 s, 0.1 s a frame", 3, 0.1f, true, [](int) { return 1.f / 60; }},
    {"steps ending on each frame and loop exactly", 3, 0.125f, true, [](int) { return 1.f / 64; }},
    {"uneven steps, some tiny or empty", 7, 0.05f, true,
     [](int step) {
         return step % 5 == 0 ? 0.f : step % 3 == 0 ? 1e-7f : 0.013f + 0.001f * float(step % 7);
     }},
    {"steps over several frames and loops", 4, 0.02f, true,
     [](int step) { return 0.03f + 0.07f * float(step % 4); }},
    {"steps of a nanosecond across a frame's start", 3, 0.07f, true,
     [](int step) { return step == 0 ? 0.07f - 1e-7f : 1e-9f; }},
    {"one frame", 1, 0.2f, true, [](int) { return 1.f / 60; }},
    {"no time a frame", 3, 0.f, true, [](int step) { return step % 2 ? 0.f : 1.f / 60; }},
    {"no frames", 0, 0.1f, true, [](int) { return 1.f / 60; }},
    {"a plain node", 3, 0.1f, false, [](int) { return 1.f / 60; }},
};
constexpr int kSteps = 200;

// Frames 0, 1 and 2 of a 6 × 1 strip: one, two and three texels wide.
std::vector<eng::SpriteFrame*> unevenStrip() {
    eng::Texture* tex =
        eng::Texture::createFromPixels(6, 1, std::vector<std::uint8_t>(24, 255), "uneven strip");
    const float x[] = {0, 1, 3};
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 0; i < 3; ++i)
        frames.push_back(eng::SpriteFrame::create(tex, eng::Rect(x[i], 0, float(i + 1), 1),
                                                  eng::Vec2(), eng::Size(float(i + 1), 1),
                                                  std::to_string(i)));
    return frames;
}

TEST(AnimateShortcut, ARepeatedAnimationStepsExactlyAsTheGeneralPath) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Harness h;
        eng::Scene* scene = eng::Scene::create();
        h.run(scene);
        const std::vector<eng::SpriteFrame*> strip = unevenStrip();
        std::vector<eng::SpriteFrame*> frames;
        for (int i = 0; i < c.frames; ++i) frames.push_back(strip[std::size_t(i) % strip.size()]);
        eng::Animation* animation = eng::Animation::create(frames, c.delay);

        auto make = [&]() -> Node* {
            return c.onSprite ? static_cast<Node*>(eng::Sprite::createWithSpriteFrame(strip[2]))
                              : Node::create();
        };
        Node* fast = make();
        Node* general = make();
        scene->addChild(fast);
        scene->addChild(general);
        auto* fastAnimate = eng::Animate::create(animation);
        auto* generalAnimate = eng::Animate::create(animation);
        fast->runAction(eng::RepeatForever::create(fastAnimate));
        // Held here and stepped by hand, never by the manager.
        eng::RefPtr<eng::Action> generalRepeat(eng::RepeatForever::create(generalAnimate));
        generalRepeat->startWithTarget(general);

        int changes = 0;
        for (int step = 0; step < kSteps; ++step) {
            const float dt = c.dt(step);
            const int before = fastAnimate->currentFrameIndex();
            h.director().step(dt);
            generalRepeat->step(dt);
            changes += fastAnimate->currentFrameIndex() != before;
            ASSERT_EQ(fastAnimate->currentFrameIndex(), generalAnimate->currentFrameIndex())
                << "step " << step;
            ASSERT_EQ(fastAnimate->getElapsed(), generalAnimate->getElapsed()) << "step " << step;
            ASSERT_EQ(fastAnimate->isDone(), generalAnimate->isDone()) << "step " << step;
            if (c.onSprite) {
                auto* f = static_cast<eng::Sprite*>(fast);
                auto* g = static_cast<eng::Sprite*>(general);
                ASSERT_EQ(f->getTextureRect(), g->getTextureRect()) << "step " << step;
                ASSERT_EQ(f->getContentSize(), g->getContentSize()) << "step " << step;
            }
        }
        // Guards against a table whose animations never change frame.
        if (c.frames > 1 && c.delay > 0.f) {
            EXPECT_GE(changes, 2);
        }
    }
}

}  // namespace
}  // namespace tvx::test
