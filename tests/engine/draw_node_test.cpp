/*
 * Checks how a DrawNode turns its stored shapes into vertices. It calls draw directly with a
 * hand-made transform, tint and opacity, so neither a scene nor the harness takes part.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/all.h"

namespace tvx::test {
namespace {

TEST(DrawNode, ToggleShapesBecomeTrianglesWithNodeColourAndOpacity) {
    eng::RefPtr<eng::DrawNode> node(eng::DrawNode::create());
    // No frame loop drains the pool here. The RefPtr keeps the node alive after the pool gives up
    // its reference.
    eng::ReleasePool::current().drain();
    const eng::Color4F accent(eng::Color3B(0, 204, 204), 1.f);
    node->drawDot(eng::Vec2(-25, 0), 32, accent);
    node->drawDot(eng::Vec2(25, 0), 32, accent);
    node->drawSolidRect(eng::Vec2(-25, -32), eng::Vec2(25, 32), eng::Color4F(1, 1, 1, 0.5f));
    ASSERT_EQ(node->shapes().size(), 3u);

    eng::Affine world;
    world.tx = 100;
    world.ty = 50;
    eng::DrawList list;
    // A tint of 128 halves green and leaves red and blue alone, so the dots' 204 becomes 204 · 128
    // / 255, about 102, while blue stays at 204.
    node->draw(list, world, 128, eng::Color3B(255, 128, 255));
    // The dots' fans share one solid command; the rectangle is a quad.
    ASSERT_EQ(list.commands().size(), 2u);
    for (const eng::DrawCommand& c : list.commands()) EXPECT_EQ(c.texture, nullptr);
    const auto& v = list.vertices();
    const eng::DrawCommand& dot = list.commands()[0];
    // Two dots of at least 12 triangles with three vertices each; a finer circle is allowed.
    EXPECT_GE(dot.vertexCount, 2u * 12 * 3);
    float minX = 1e9f, maxX = -1e9f;
    for (std::uint32_t i = dot.firstVertex; i < dot.firstVertex + dot.vertexCount; i += 3) {
        // Fan triangles: the dot's centre, then two points of its rim.
        const eng::Vec2 c = v[i].pos;
        EXPECT_TRUE(c == eng::Vec2(75, 50) || c == eng::Vec2(125, 50));
        for (std::uint32_t k = i + 1; k < i + 3; ++k) {
            EXPECT_NEAR((v[k].pos - c).length(), 32, 1e-3);
            minX = std::min(minX, v[k].pos.x);
            maxX = std::max(maxX, v[k].pos.x);
        }
    }
    // The outermost points are 100 - 25 - 32 = 43 and 100 + 25 + 32 = 157.
    EXPECT_NEAR(minX, 43, 0.01);
    EXPECT_NEAR(maxX, 157, 0.01);
    // Shape colour × node tint × opacity.
    EXPECT_EQ(v[dot.firstVertex].color, eng::Color4B(0, 102, 204, 128));
    const eng::DrawVertex& rect = v[list.commands()[1].firstVertex];
    // The lower left corner moves to (100 - 25, 50 - 32), and the two opacities multiply to 128 ·
    // 0.5 = 64.
    EXPECT_EQ(rect.pos, eng::Vec2(75, 18));
    EXPECT_EQ(rect.color, eng::Color4B(255, 128, 255, 64));

    node->clear();
    eng::DrawList empty;
    node->draw(empty, world, 255, eng::Color3B());
    EXPECT_TRUE(empty.commands().empty());
    node->setLineWidth(2);
    EXPECT_EQ(node->getLineWidth(), 2.f);
}

}  // namespace
}  // namespace tvx::test
