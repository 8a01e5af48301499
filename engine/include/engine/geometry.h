#pragma once
// Plain value types of the 2D engine. Units are design units unless a name
// says pixels; y grows upwards, origin at the bottom left.
#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0.f;
    float y = 0.f;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Exact float comparison, so two results that differ only by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const;
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0.f;
    float height = 0.f;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    // Derived without checks: x 10 with width -5 gives maxX 5, below minX, so contains() then
    // rejects every point.
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float midX() const { return origin.x + size.width * 0.5f; }
    constexpr float midY() const { return origin.y + size.height * 0.5f; }
    // Edges count as inside.
    constexpr bool contains(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool intersects(const Rect& o) const {
        // Negates "separated on some axis". The strict comparisons make touching count: spans
        // 0..10 and 10..20 intersect.
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
    // Defaults to white, which leaves pixels unchanged when multiplied in as a tint.
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B&) const = default;
    static const Color3B WHITE, BLACK, YELLOW, BLUE, RED, GREEN, GRAY;
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(Color3B c, std::uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B&) const = default;
};

// Floating colour, components 0..1, used by the draw node.
struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Only the bytes are rescaled (51 becomes 0.2); a_ must already be in 0..1 and is not clamped.
    constexpr Color4F(Color3B c, float a_)
        : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(a_) {}
    constexpr bool operator==(const Color4F&) const = default;
};

// 2D affine transform: [a c tx; b d ty; 0 0 1].
struct Affine {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this ∘ o : apply o first, then this.
    constexpr Affine operator*(const Affine& o) const {
        // The outer linear part also acts on o's offset, so order matters. With this = scale 2, tx
        // 5 and o = tx 3, tx is 2 * 3 + 5 = 11; swapped, it is 5 + 3 = 8.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // An inverse exists only while a * d - b * c is nonzero; a zero scale on either axis collapses
    // it.
    Affine inverse() const;

    // No node rotates or skews (Node::nodeToParentTransform() scales and
    // translates only), so every transform of a frame's draw has b = c = 0.
    constexpr bool isAxisAligned() const { return b == 0.f && c == 0.f; }
    // this * o when both are axis-aligned: 4 multiplies and 2 adds against
    // the general product's 12 and 8. The terms dropped are exact zeros, so
    // the result equals the general one but for the sign of a zero.
    constexpr Affine composeAxisAligned(const Affine& o) const {
        return {a * o.a, 0.f, 0.f, d * o.d, a * o.tx + tx, d * o.ty + ty};
    }
};

}  // namespace eng
