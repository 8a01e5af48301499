/*
 * Records dots and rectangles in the node's own coordinates and turns them into triangles and
 * quads at each draw. The two drawing calls just append to shapes_, so call order is submission
 * order, and draw() can replay the list with a new transform, tint and opacity each time.
 */
#include "engine/draw_node.h"

#include <algorithm>
#include <cmath>

#include "engine/draw_list.h"

namespace eng {
namespace {

// Shape colour × node tint × displayed opacity.
Color4B shade(const Color4F& c, Color3B tint, std::uint8_t opacity) {
    // Clamping the shape colour first keeps the product within 0 to 255. lround rounds to nearest:
    // 0.5 under a full tint gives 127.5, stored as 128.
    auto channel = [](float v, float k) {
        return std::uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * k * 255.f));
    };
    return Color4B(channel(c.r, tint.r / 255.f), channel(c.g, tint.g / 255.f),
                   channel(c.b, tint.b / 255.f), channel(c.a, opacity / 255.f));
}

// Enough segments that a dot stays round at the sizes the game draws.
int segmentsFor(float radius) {
    // Radius 5 gives 12 segments, 30.2 gives 31 and 200 gives 64; the world scale is not counted.
    return std::clamp(int(std::ceil(radius)), 12, 64);
}

}  // namespace

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    node->init();
    node->autorelease();
    return node;
}

void DrawNode::drawDot(Vec2 centre, float radius, Color4F color) {
    shapes_.push_back({Shape::Kind::Dot, centre, centre, radius, color});
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4F color) {
    shapes_.push_back({Shape::Kind::Rect, origin, destination, 0.f, color});
}

void DrawNode::draw(DrawList& list, const Affine& world, std::uint8_t opacity,
                    Color3B color) const {
    for (const Shape& s : shapes_) {
        const Color4B c = shade(s.color, color, opacity);
        if (s.kind == Shape::Kind::Rect) {
            // Corners go round the perimeter and are transformed one by one, so rotation and skew
            // carry through.
            const Vec2 corners[4] = {world.apply(s.a), world.apply({s.b.x, s.a.y}),
                                     world.apply(s.b), world.apply({s.a.x, s.b.y})};
            list.addSolidQuad(corners, c, this);
            continue;
        }
        if (s.radius <= 0) continue;
        const int n = segmentsFor(s.radius);
        const Vec2 centre = world.apply(s.a);
        Vec2 previous = world.apply({s.a.x + s.radius, s.a.y});
        // Fans n triangles around the centre; at i == n the angle is a full turn, which closes the
        // rim.
        for (int i = 1; i <= n; ++i) {
            const float t = 6.2831853f * float(i) / float(n);
            const Vec2 next =
                world.apply({s.a.x + s.radius * std::cos(t), s.a.y + s.radius * std::sin(t)});
            list.addSolidTriangle(centre, previous, next, c, this);
            previous = next;
        }
    }
}

}  // namespace eng
