/*
 * Checks how eng::View maps a design area onto a frame under the ShowAll, ExactFit and NoBorder
 * policies. A Harness supplies a view and a director for a given frame, and the tests compare
 * scale, visible area and viewport with values worked out by hand. Where setters are called on one
 * view, each call builds on the state the last one left, so their order matters.
 */
#include <gtest/gtest.h>

#include "harness/harness.h"

namespace tvx::test {
namespace {

using eng::Rect;
using eng::Size;
using eng::Vec2;

TEST(View, ShowAllFitsTheDesignWholeAndCentresIt) {
    struct Case {
        Size frame, design;
        float scale;
        Rect viewport;  // pixels, origin top-left
    };
    // ShowAll takes the smaller of the two axis ratios. In the first case 1080 / 640 = 1.6875 is
    // below 1920 / 1136 (about 1.69), so the height becomes 1136 * 1.6875 = 1917 and the 3 pixels
    // left over split into two bars of 1.5.
    const Case cases[] = {
        // Slightly taller than the design: thin bars above and below.
        {{1080, 1920}, {640, 1136}, 1.6875f, {0, 1.5f, 1080, 1917}},
        // Much taller: the width decides, wide bars above and below.
        {{1080, 2340}, {640, 1252}, 1.6875f, {0, 113.625f, 1080, 2112.75f}},
        // Wider (a tablet): the height decides, bars left and right.
        {{768, 1024},
         {640, 960},
         1024.f / 960.f,
         {(768 - 640 * 1024.f / 960.f) / 2, 0, 640 * 1024.f / 960.f, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height);
        Harness h(c.frame, c.design);
        const eng::View& v = h.view();
        EXPECT_FLOAT_EQ(v.getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(v.getScaleY(), c.scale);
        EXPECT_EQ(v.getVisibleSize(), c.design);
        EXPECT_EQ(v.getVisibleOrigin(), Vec2(0, 0));
        EXPECT_EQ(h.director().getVisibleSize(), c.design);
        const Rect vp = v.getViewportPixels();
        EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 1e-3);
        EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 1e-3);
        EXPECT_NEAR(vp.size.width, c.viewport.size.width, 1e-2);
        EXPECT_NEAR(vp.size.height, c.viewport.size.height, 1e-2);

        // Corners of the design area land on the viewport's corners (y flips).
        const Vec2 bottomLeft = v.designToPixels(Vec2(0, 0));
        EXPECT_NEAR(bottomLeft.x, vp.minX(), 1e-3);
        EXPECT_NEAR(bottomLeft.y, vp.maxY(), 1e-2);
        const Vec2 topRight = v.designToPixels(Vec2(c.design.width, c.design.height));
        EXPECT_NEAR(topRight.x, vp.maxX(), 1e-2);
        EXPECT_NEAR(topRight.y, vp.minY(), 1e-3);

        // Both ways round, including a point in the border.
        for (Vec2 d :
             {Vec2(0, 0), Vec2(320, 500), Vec2(c.design.width, c.design.height), Vec2(-10, -20)}) {
            // (-10, -20) lies outside the design, so the round trip also fails if either
            // conversion clamps to the viewport.
            const Vec2 back = v.pixelsToDesign(v.designToPixels(d));
            EXPECT_NEAR(back.x, d.x, 1e-3);
            EXPECT_NEAR(back.y, d.y, 1e-3);
        }
        const Vec2 centre = v.pixelsToDesign(Vec2(c.frame.width / 2, c.frame.height / 2));
        EXPECT_NEAR(centre.x, c.design.width / 2, 1e-3);
        EXPECT_NEAR(centre.y, c.design.height / 2, 1e-3);
    }
}

TEST(View, OtherPoliciesStretchOrCrop) {
    Harness h(Size(1000, 1000));
    eng::View& v = h.view();
    // Each axis gets its own ratio, 1000 / 500 = 2 and 1000 / 250 = 4, so there are no bars but
    // the picture is stretched.
    v.setDesignResolutionSize(500, 250, eng::ResolutionPolicy::ExactFit);
    EXPECT_FLOAT_EQ(v.getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(v.getScaleY(), 4.f);
    EXPECT_EQ(v.getViewportPixels(), Rect(0, 0, 1000, 1000));

    // The larger ratio wins, 4 rather than 2. The frame then shows 1000 / 4 = 250 of the 500 units
    // across, cropped evenly, which puts the visible origin at (500 - 250) / 2 = 125.
    v.setDesignResolutionSize(500, 250, eng::ResolutionPolicy::NoBorder);
    EXPECT_FLOAT_EQ(v.getScaleX(), 4.f);
    EXPECT_EQ(v.getVisibleSize(), Size(250, 250));
    EXPECT_EQ(v.getVisibleOrigin(), Vec2(125, 0));
}

// The visible area follows every change of frame, design size and policy,
// each from the state the one before left.
TEST(View, TheVisibleAreaFollowsEachChange) {
    Harness h(Size(1000, 1000));
    eng::View& v = h.view();
    struct Step {
        const char* change;
        void (*apply)(eng::View& view);
        Size visible;
        Vec2 origin;
    };
    // The tall frame step keeps the 500 x 250 NoBorder design: the ratios are 2 and 8, so 1000 / 8
    // = 125 units show, starting at (500 - 125) / 2 = 187.5. Reordering the steps changes the
    // expected values.
    const Step steps[] = {
        {"no border, design wider than the frame",
         [](eng::View& view) {
             view.setDesignResolutionSize(500, 250, eng::ResolutionPolicy::NoBorder);
         },
         Size(250, 250), Vec2(125, 0)},
        {"the frame as wide as the design",
         [](eng::View& view) { view.setFrameSize(Size(2000, 1000)); }, Size(500, 250), Vec2(0, 0)},
        {"a tall frame", [](eng::View& view) { view.setFrameSize(Size(1000, 2000)); },
         Size(125, 250), Vec2(187.5f, 0)},
        {"show all",
         [](eng::View& view) {
             view.setDesignResolutionSize(500, 250, eng::ResolutionPolicy::ShowAll);
         },
         Size(500, 250), Vec2(0, 0)},
        {"no border again, a square design",
         [](eng::View& view) {
             view.setDesignResolutionSize(400, 400, eng::ResolutionPolicy::NoBorder);
         },
         Size(200, 400), Vec2(100, 0)},
        {"exact fit",
         [](eng::View& view) {
             view.setDesignResolutionSize(400, 400, eng::ResolutionPolicy::ExactFit);
         },
         Size(400, 400), Vec2(0, 0)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply(v);
        EXPECT_EQ(v.getVisibleSize(), step.visible);
        EXPECT_EQ(v.getVisibleOrigin(), step.origin);
        // The director must report the same area as the view after each step, so a value it kept
        // from an earlier step would fail here.
        EXPECT_EQ(h.director().getVisibleSize(), step.visible);
        EXPECT_EQ(h.director().getVisibleOrigin(), step.origin);
    }
}

TEST(View, FrameSizeChangesRefit) {
    Harness h(Size(1080, 1920), Size(640, 1136));
    h.view().setFrameSize(Size(540, 960));
    // The width decides again: 540 / 640 = 0.84375, just under 960 / 1136.
    EXPECT_FLOAT_EQ(h.view().getScaleX(), 0.84375f);
    EXPECT_EQ(h.view().getFrameSize(), Size(540, 960));
}

}  // namespace
}  // namespace tvx::test
