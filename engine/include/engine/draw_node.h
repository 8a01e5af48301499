#pragma once
// Solid shapes drawn in node space: dots (filled circles, as triangle fans)
// and rectangles. Each shape's colour is multiplied by the node's displayed
// colour and opacity. The line width is kept for callers; every shape is
// filled, so nothing draws with it.
#include <vector>

#include "engine/node.h"

namespace eng {

class DrawNode : public Node {
public:
    struct Shape {
        enum class Kind { Dot, Rect } kind;
        Vec2 a;        // dot centre, or rectangle corner
        Vec2 b;        // rectangle opposite corner
        float radius;  // dots
        Color4F color;
    };
    static DrawNode* create();
    const char* kind() const override { return "DrawNode"; }
    void drawDot(Vec2 centre, float radius, Color4F color);
    void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
    void clear() { shapes_.clear(); }
    void setLineWidth(float w) { lineWidth_ = w; }
    float getLineWidth() const { return lineWidth_; }
    const std::vector<Shape>& shapes() const { return shapes_; }
    void draw(DrawList& list, const Affine& world, std::uint8_t opacity,
              Color3B color) const override;

protected:
    DrawNode() = default;

private:
    std::vector<Shape> shapes_;
    float lineWidth_ = 1.f;
};

}  // namespace eng
