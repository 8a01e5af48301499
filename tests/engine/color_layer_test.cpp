// A colour layer draws one solid quad: its content box through the draw's
// transform, in the draw's colour and opacity, after whatever the list holds,
// unless the cull rectangle leaves all of it out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/all.h"
#include "harness/harness.h"

namespace tvx::test {
namespace {

using eng::Affine;
using eng::Vec2;

// One layer serves all the cases, and draw() is called on it directly, so the world transform,
// opacity and colour are just the arguments. The layer's own colour (1, 2, 3, 4) has to stay out
// of the result.
TEST(ColorLayerTest, DrawsItsBoxThroughTheTransform) {
    struct Case {
        const char* name;
        Affine world;
        std::uint8_t opacity;
        eng::Color3B color;
        bool cull;
        eng::Rect cullRect;
        int earlierQuads;  // quads the list holds before
        bool drawn;
    };
    const eng::Color3B white(255, 255, 255), tint(200, 120, 40);
    // With the 120 × 70 box, moved covers x 30 to 150 and y 40 to 110. Flipped has negative
    // scales, so it runs back from (300, 200) and covers x 120 to 300 and y 165 to 200. The cull
    // rectangles below are picked against these spans.
    const Affine moved{1, 0, 0, 1, 30, 40}, flipped{-1.5f, 0, 0, -0.5f, 300, 200},
        negativeZero{1, 0, 0, 1, -0.f, -0.f};
    const Case cases[] = {
        {"as it is", Affine(), 255, white, false, {}, 0, true},
        {"moved, faded and tinted", moved, 90, tint, false, {}, 0, true},
        {"scaled and flipped", flipped, 255, white, false, {}, 0, true},
        {"at negative zero", negativeZero, 255, white, false, {}, 0, true},
        {"after earlier quads", moved, 255, tint, false, {}, 3, true},
        {"within the cull rectangle", moved, 255, white, true, eng::Rect(0, 0, 640, 1136), 1, true},
        {"partly within it", moved, 255, white, true, eng::Rect(100, 60, 640, 1136), 1, true},
        {"flipped, partly within it", flipped, 255, white, true, eng::Rect(0, 0, 200, 190), 0,
         true},
        {"left of it", moved, 255, white, true, eng::Rect(200, 0, 640, 1136), 1, false},
        {"above it", moved, 255, white, true, eng::Rect(0, 0, 640, 20), 1, false},
        {"flipped, right of it", flipped, 255, white, true, eng::Rect(0, 0, 100, 1136), 0, false},
    };
    constexpr float kWidth = 120, kHeight = 70;  // design units
    Harness h;
    eng::ColorLayer* layer = eng::ColorLayer::create(eng::Color4B(1, 2, 3, 4), kWidth, kHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::DrawList list;
        // An earlier frame's commands in the slots this one reuses.
        for (int i = 0; i < 4; ++i) list.pushClip(eng::Rect(1, 2, 3, 4), nullptr);
        list.clear();
        for (int i = 0; i < c.earlierQuads; ++i) {
            const float x = float(i);
            const Vec2 corners[4] = {{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}};
            list.addSolidQuad(corners, eng::Color4B(9, 9, 9, 9), nullptr);
        }
        // Set only once the earlier quads are in, so the rectangle bears on the layer's draw alone
        // and the expected counts stay at six vertices a quad.
        if (c.cull) list.setCullRect(c.cullRect);
        layer->draw(list, c.world, c.opacity, c.color);
        const std::size_t before = std::size_t(c.earlierQuads);
        if (!c.drawn) {
            EXPECT_EQ(list.commands().size(), before);
            EXPECT_EQ(list.vertices().size(), 6 * before);
            continue;
        }
        ASSERT_EQ(list.commands().size(), before + 1);
        ASSERT_EQ(list.vertices().size(), 6 * (before + 1));
        const eng::DrawCommand& cmd = list.commands().back();
        EXPECT_EQ(cmd.type, eng::DrawCommand::Type::Triangles);
        EXPECT_EQ(cmd.texture, nullptr);
        EXPECT_EQ(cmd.source, layer);
        EXPECT_EQ(cmd.firstVertex, 6 * before);
        EXPECT_EQ(cmd.vertexCount, 6u);
        // Four clips of (1, 2, 3, 4) filled the slots before clear(), enough for three earlier
        // quads and the layer's own, so a clip left over in a reused slot would show here.
        EXPECT_EQ(cmd.clip, eng::Rect());
        const Affine& w = c.world;
        // The product with 0 is kept on purpose: 0 + -0 is +0, so at negative zero the expected
        // left edge is +0, which tx alone would not give.
        const float left = w.a * 0.f + w.tx, right = w.a * kWidth + w.tx;
        const float bottom = w.d * 0.f + w.ty, top = w.d * kHeight + w.ty;
        // Bottom-left, bottom-right, top-right twice round: two triangles.
        const Vec2 want[6] = {{left, bottom}, {right, bottom}, {right, top},
                              {left, bottom}, {right, top},    {left, top}};
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            const eng::DrawVertex& v = list.vertices()[6 * before + std::size_t(k)];
            EXPECT_EQ(v.pos, want[k]);
            // Equality takes -0 and +0 as the same value, so the sign needs a check of its own.
            EXPECT_EQ(std::signbit(v.pos.x), std::signbit(want[k].x));
            EXPECT_EQ(v.uv, Vec2());
            EXPECT_EQ(v.color, eng::Color4B(c.color, c.opacity));
        }
    }
}

}  // namespace
}  // namespace tvx::test
