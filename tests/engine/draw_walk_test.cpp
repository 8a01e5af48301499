// The draw-list build takes short cuts through the tree: runs of leaf
// sprites, hidden nodes skipped in their parent's loop, the z split found
// once. Whatever the tree, its list must be the one a plain depth-first walk
// gives, each node cascaded and drawn through draw() in z order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "engine/all.h"
#include "harness/harness.h"
#include "test_nodes.h"

namespace tvx::test {
namespace {

using eng::Vec2;

constexpr int kTextureSide = 6;     // pixels
constexpr float kCullMargin = 4.f;  // design units, the director's beyond the visible area

eng::Texture* squareTexture() {
    return eng::Texture::createFromPixels(
        kTextureSide, kTextureSide,
        std::vector<std::uint8_t>(std::size_t(kTextureSide * kTextureSide * 4), 180), "square");
}

struct Look {
    eng::Affine world;
    std::uint8_t opacity;
    eng::Color3B color;
    bool cascadeOpacity, cascadeColor;
};

std::uint8_t times(unsigned a, unsigned b) {
    return std::uint8_t(a * b / 255u);
}

// Every node on the one general path: cascade, compose, children below zero,
// the node's own draw(), the rest.
void walk(const eng::Node* node, const Look& parent, eng::DrawList& list) {
    if (!node->isVisible()) return;
    const eng::Color4B own = node->ownVertexColor();
    Look look;
    look.world = parent.world.composeAxisAligned(node->nodeToParentTransform());
    look.opacity = parent.cascadeOpacity ? times(own.a, parent.opacity) : own.a;
    look.color = parent.cascadeColor
                     ? eng::Color3B(times(own.r, parent.color.r), times(own.g, parent.color.g),
                                    times(own.b, parent.color.b))
                     : eng::Color3B(own.r, own.g, own.b);
    look.cascadeOpacity = node->isCascadeOpacityEnabled();
    look.cascadeColor = node->isCascadeColorEnabled();
    const bool clip = node->clipsChildren();
    if (clip) {
        // The node's rectangle in the world, whichever way its scale turns it.
        const eng::Size size = node->getContentSize();
        const Vec2 p = look.world.apply({0.f, 0.f});
        const Vec2 q = look.world.apply({size.width, size.height});
        list.pushClip(eng::Rect(std::min(p.x, q.x), std::min(p.y, q.y), std::abs(q.x - p.x),
                                std::abs(q.y - p.y)),
                      node);
    }
    for (const eng::Node* child : node->getChildren())
        if (child->getLocalZOrder() < 0) walk(child, look, list);
    node->draw(list, look.world, look.opacity, look.color);
    for (const eng::Node* child : node->getChildren())
        if (child->getLocalZOrder() >= 0) walk(child, look, list);
    if (clip) list.popClip(node);
}

// A plain sprite that clips its children: not one the run of leaves can
// draw, whatever else its flags say.
class ClippingSprite : public eng::Sprite {
public:
    static ClippingSprite* create() {
        auto* s = new ClippingSprite();
        s->initWithTexture(squareTexture(), eng::Rect(0, 0, kTextureSide, kTextureSide), "square");
        s->setClipsChildren(true);
        s->autorelease();
        return s;
    }
};

// Draws nothing until told to: an override whose first draws add nothing is
// still called every frame.
class LateQuad : public QuadNode {
public:
    static LateQuad* create() {
        auto* n = new LateQuad();
        n->setContentSize(eng::Size(9, 5));
        n->autorelease();
        return n;
    }
    void draw(eng::DrawList& list, const eng::Affine& world, std::uint8_t opacity,
              eng::Color3B color) const override {
        if (drawing) QuadNode::draw(list, world, opacity, color);
    }
    bool drawing = false;
};

enum class Kind { Sprite, Label, ColorLayer, Layer, Node, Quad, LateQuad };

struct NodeCase {
    const char* name;
    int parent;  // index of an earlier case; -1: the scene
    Kind kind;
    int z;
    bool visible;
    Vec2 position, scale;
    std::uint8_t opacity;
    eng::Color3B color;
    bool cascade;  // opacity and colour
    bool toggled;  // shown or hidden again for the second frame
};

eng::Node* make(const NodeCase& c) {
    switch (c.kind) {
        case Kind::Sprite:
            return eng::Sprite::createWithTexture(squareTexture());
        case Kind::Label:
            // No such font: the label draws a bar a line, through its own draw().
            return eng::Label::createWithSystemFont("12 34", "/system/fonts/Gone.ttf", 20);
        case Kind::ColorLayer:
            return eng::ColorLayer::create(eng::Color4B(90, 160, 220, 200), 80, 30);
        case Kind::Layer:
            return eng::Layer::create();
        case Kind::Node:
            return eng::Node::create();
        case Kind::Quad:
            return QuadNode::create(eng::Size(12, 7));
        case Kind::LateQuad:
            return LateQuad::create();
    }
    return nullptr;
}

// What the list holds, field by field (padding left out).
void expectSameList(const eng::DrawList& got, const eng::DrawList& want) {
    ASSERT_EQ(got.commands().size(), want.commands().size());
    ASSERT_EQ(got.vertices().size(), want.vertices().size());
    for (std::size_t k = 0; k < got.vertices().size(); ++k) {
        SCOPED_TRACE(k);
        const eng::DrawVertex &g = got.vertices()[k], &w = want.vertices()[k];
        EXPECT_EQ(std::memcmp(&g.pos, &w.pos, sizeof(Vec2)), 0);
        EXPECT_EQ(std::memcmp(&g.uv, &w.uv, sizeof(Vec2)), 0);
        EXPECT_EQ(g.color, w.color);
    }
    for (std::size_t k = 0; k < got.commands().size(); ++k) {
        SCOPED_TRACE(k);
        const eng::DrawCommand &g = got.commands()[k], &w = want.commands()[k];
        EXPECT_EQ(g.type, w.type);
        EXPECT_EQ(g.texture, w.texture);
        EXPECT_EQ(g.firstVertex, w.firstVertex);
        EXPECT_EQ(g.vertexCount, w.vertexCount);
        EXPECT_EQ(g.source, w.source);
    }
}

TEST(DrawWalk, ShortCutsDrawTheListThatThePlainWalkGives) {
    const eng::Color3B white(255, 255, 255), tint(210, 130, 60), blue(80, 140, 250);
    const Vec2 one(1, 1), off(5000, 100);
    // clang-format off
    const NodeCase cases[] = {
        // name, parent, kind, z, visible, position, scale, opacity, colour, cascade, toggled
        {"layer", -1, Kind::Layer, 0, true, {10, 20}, {1, 1}, 255, white, false, false},
        {"hidden parent", 0, Kind::Sprite, -3, false, {50, 50}, one, 255, white, true, true},
        {"its colour layer", 1, Kind::ColorLayer, 1, true, {5, 5}, one, 255, white, false, false},
        {"hidden leaf below", 0, Kind::Sprite, -3, false, {60, 60}, one, 255, white, false, true},
        {"cascading parent below", 0, Kind::Sprite, -2, true, {100, 200}, {1.5f, -0.5f}, 128, tint, true, false},
        {"its child below it", 4, Kind::Sprite, -1, true, {3, 4}, one, 200, blue, false, false},
        {"its colour layer", 4, Kind::ColorLayer, 1, true, {-10, 8}, {0.5f, 2}, 250, white, false, false},
        {"parent of a sprite", 0, Kind::Sprite, -1, true, {140, 90}, one, 255, white, false, true},
        {"its sprite", 7, Kind::Sprite, 1, true, {2, 2}, {2, 2}, 255, tint, false, false},
        {"leaf", 0, Kind::Sprite, 1, true, {200, 300}, one, 255, white, false, false},
        {"hidden leaf in the run", 0, Kind::Sprite, 2, false, {210, 300}, one, 255, white, false, true},
        {"leaf off screen", 0, Kind::Sprite, 2, true, off, one, 255, white, false, false},
        {"label", 0, Kind::Label, 3, true, {300, 400}, {1.25f, 1.25f}, 230, tint, false, false},
        {"hidden label", 0, Kind::Label, 3, false, {300, 450}, one, 255, white, false, true},
        {"leaf after the labels", 0, Kind::Sprite, 4, true, {220, 310}, {-1, 1}, 90, blue, false, false},
        {"cascading colour layer", 0, Kind::ColorLayer, 5, true, {250, 500}, {1, 1.5f}, 160, tint, true, false},
        {"its sprite", 15, Kind::Sprite, 1, true, {10, 10}, one, 255, white, false, false},
        {"its label", 15, Kind::Label, 1, true, {20, 5}, one, 200, blue, false, true},
        {"its hidden sprite", 15, Kind::Sprite, 2, false, {30, 5}, one, 255, white, false, true},
        {"its container", 15, Kind::Node, 3, true, {40, 5}, {0.5f, 0.5f}, 100, blue, true, false},
        {"nested sprite below", 19, Kind::Sprite, -1, true, {1, 1}, one, 255, white, false, false},
        {"nested quad", 19, Kind::Quad, 0, true, {2, 2}, one, 255, white, false, false},
        {"nested container", 19, Kind::Node, 1, true, {3, 3}, {2, 2}, 255, white, true, false},
        {"deepest sprite", 22, Kind::Sprite, 0, true, {4, 4}, one, 120, tint, false, false},
        {"hidden colour layer", 0, Kind::ColorLayer, 5, false, {0, 0}, one, 255, white, false, true},
        {"its label", 24, Kind::Label, 1, true, {5, 5}, one, 255, white, false, false},
        {"its other label", 24, Kind::Label, 1, true, {5, 40}, one, 255, white, false, false},
        {"empty container", 0, Kind::Node, 6, true, {0, 0}, one, 255, white, false, false},
        {"container of what lies below it", 0, Kind::Layer, 7, true, {30, 30}, one, 255, white, false, false},
        {"the sprite below", 28, Kind::Sprite, -1, true, {5, 5}, one, 255, white, false, false},
        {"quad off screen", 0, Kind::Quad, 8, true, off, one, 255, white, false, false},
        {"last leaf", 0, Kind::Sprite, 9, true, {400, 700}, one, 255, white, false, false},
        {"parent off screen", 0, Kind::Sprite, 10, true, off, {1, 2}, 255, tint, true, false},
        {"its sprite back on screen", 32, Kind::Sprite, 1, true, {-4700, 50}, one, 255, white, false, false},
        {"flipped parent above", 0, Kind::Sprite, 11, true, {320, 640}, {-2, -1}, 70, blue, true, true},
        {"its label", 34, Kind::Label, -1, true, {6, 6}, one, 255, white, false, false},
        {"parent of a run", 0, Kind::Sprite, 12, true, {330, 600}, {1, 1.5f}, 180, tint, true, false},
        {"its first sprite", 36, Kind::Sprite, 1, true, {4, 4}, one, 255, white, false, false},
        {"its hidden sprite", 36, Kind::Sprite, 2, false, {8, 4}, one, 255, white, false, true},
        {"its late quad", 36, Kind::LateQuad, 3, true, {12, 4}, one, 255, blue, false, false},
        {"its sprite after the quad", 36, Kind::Sprite, 4, true, {16, 4}, {-1, 1}, 120, white, false, false},
        {"late quad in the layer", 0, Kind::LateQuad, 13, true, {350, 650}, one, 200, tint, false, false},
        {"container of a late quad", 0, Kind::Node, 14, true, {360, 660}, one, 255, white, true, false},
        {"its late quad", 42, Kind::LateQuad, 0, true, {1, 1}, one, 255, white, false, false},
    };
    // clang-format on
    Harness h;
    eng::Scene* scene = eng::Scene::create();
    std::vector<eng::Node*> nodes;
    for (const NodeCase& c : cases) {
        eng::Node* node = make(c);
        node->setPosition(c.position);
        node->setScaleX(c.scale.x);
        node->setScaleY(c.scale.y);
        node->setVisible(c.visible);
        node->setOpacity(c.opacity);
        node->setColor(c.color);
        node->setCascadeOpacityEnabled(c.cascade);
        node->setCascadeColorEnabled(c.cascade);
        (c.parent < 0 ? static_cast<eng::Node*>(scene) : nodes[std::size_t(c.parent)])
            ->addChild(node, c.z);
        nodes.push_back(node);
    }
    h.run(scene);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        if (frame == 1)
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                if (cases[i].toggled) nodes[i]->setVisible(!cases[i].visible);
                if (auto* late = dynamic_cast<LateQuad*>(nodes[i])) late->drawing = true;
            }
        h.step();
        eng::DrawList want;
        const Vec2 o = h.director().getVisibleOrigin();
        const eng::Size v = h.director().getVisibleSize();
        want.setCullRect(eng::Rect(o.x - kCullMargin, o.y - kCullMargin, v.width + 2 * kCullMargin,
                                   v.height + 2 * kCullMargin));
        walk(scene, Look{eng::Affine{}, 255, white, false, false}, want);
        expectSameList(h.drawList(), want);

        // The tree shows what it is meant to: every node drawn whose chain
        // is visible, the off-screen ones culled.
        std::set<const eng::Node*> sources;
        for (const eng::DrawCommand& c : h.drawList().commands()) sources.insert(c.source);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            bool shown = true;
            for (int at = int(i); at >= 0; at = cases[at].parent)
                shown = shown && nodes[std::size_t(at)]->isVisible();
            const bool drawsItself = cases[i].kind != Kind::Layer && cases[i].kind != Kind::Node &&
                                     (cases[i].kind != Kind::LateQuad || frame == 1);
            const bool onScreen = cases[i].position.x != off.x;
            EXPECT_EQ(sources.count(nodes[i]), shown && drawsItself && onScreen ? 1u : 0u)
                << cases[i].name;
        }
    }
}

// A layer's sprites are drawn by one loop that fetches siblings ahead and
// works out an unflipped sprite's edges in registers: whichever way a run
// starts, is broken or ends, around where the look-ahead stops too, and
// whatever its frames (trimmed, turned, flipped either way), the list is the
// plain walk's.
struct RowCase {
    const char* name;
    int count;       // children of the row
    int breakAt;     // a child that is not a plain sprite; -1: none
    int hiddenAt;    // a hidden sprite; -1: none
    int clipAt;      // a sprite that clips its children; -1: none
    bool spriteRow;  // the row is itself a sprite, whose quad opens the run
    bool cascadeOpacity, cascadeColor;
};

eng::DrawList plainWalkOf(Harness& h, const eng::Scene* scene) {
    eng::DrawList want;
    const Vec2 o = h.director().getVisibleOrigin();
    const eng::Size v = h.director().getVisibleSize();
    want.setCullRect(eng::Rect(o.x - kCullMargin, o.y - kCullMargin, v.width + 2 * kCullMargin,
                               v.height + 2 * kCullMargin));
    walk(scene, Look{eng::Affine{}, 255, eng::Color3B(255, 255, 255), false, false}, want);
    return want;
}

TEST(DrawWalk, ARowOfSpritesDrawsThePlainWalksList) {
    // The look-ahead is eight siblings: rows shorter, as long and longer, and
    // breaks and hidden sprites on either side of where it stops.
    const RowCase cases[] = {
        {"one sprite", 1, -1, -1, -1, false, false, false},
        {"shorter than the look-ahead", 5, -1, -1, -1, false, false, false},
        {"as long as the look-ahead", 8, -1, -1, -1, false, false, false},
        {"one longer", 9, -1, -1, -1, false, true, false},
        {"a long row", 20, -1, -1, -1, false, false, true},
        {"broken early", 20, 3, -1, -1, false, true, true},
        {"broken where the look-ahead stops", 20, 12, -1, -1, false, false, false},
        {"broken just before it stops", 20, 11, -1, -1, false, false, false},
        {"broken past it", 20, 16, -1, -1, false, true, false},
        {"broken at the last child", 20, 19, -1, -1, false, false, false},
        {"broken at the first", 20, 0, -1, -1, false, false, false},
        {"hidden where the look-ahead stops", 20, -1, 12, -1, false, false, false},
        {"hidden just before it stops", 20, -1, 11, -1, false, false, true},
        {"hidden first and broken past", 20, 14, 0, -1, false, false, false},
        {"a sprite opening its row", 20, -1, -1, -1, true, true, true},
        {"a sprite opening a short row", 4, -1, 2, -1, true, true, false},
        {"a sprite opening a broken row", 20, 12, 5, -1, true, false, true},
        {"a sprite opening a row it cascades nothing to", 9, -1, 3, -1, true, false, false},
        {"a clipping sprite in the row", 20, -1, -1, 6, false, false, false},
        {"a hidden clipping sprite", 12, -1, 9, 9, false, true, false},
        {"a clipping sprite after the lead", 10, -1, -1, 0, true, false, true},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        eng::Scene* scene = eng::Scene::create();
        eng::Node* row =
            c.spriteRow ? static_cast<eng::Node*>(eng::Sprite::createWithTexture(squareTexture()))
                        : eng::Layer::create();
        row->setPosition(Vec2(40, 60));
        row->setScaleX(1.5f);
        row->setScaleY(-0.75f);
        row->setOpacity(150);
        row->setColor(eng::Color3B(200, 120, 40));
        row->setCascadeOpacityEnabled(c.cascadeOpacity);
        row->setCascadeColorEnabled(c.cascadeColor);
        scene->addChild(row);
        for (int i = 0; i < c.count; ++i) {
            eng::Node* child = nullptr;
            if (i == c.breakAt) {
                child = QuadNode::create(eng::Size(5, 3));
            } else if (i == c.clipAt) {
                child = ClippingSprite::create();
            } else {
                // Trimmed out of a wider box, off centre, and every few turned
                // in its texture; flipped neither way, across, up, or both.
                eng::SpriteFrame* frame = eng::SpriteFrame::create(
                    squareTexture(), eng::Rect(1, 0, 4, 3), Vec2(0.5f * float(i % 3), -0.25f),
                    eng::Size(7, 5), "trimmed", i % 5 == 2);
                eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frame);
                sprite->setFlippedX(i % 2 == 1);
                sprite->setFlippedY(i % 4 >= 2);
                child = sprite;
            }
            child->setPosition(Vec2(float(7 * i), float(-5 * (i % 4))));
            child->setScaleX(i % 3 == 0 ? -1.f : 1.f);
            child->setOpacity(std::uint8_t(250 - 9 * i));
            child->setColor(eng::Color3B(std::uint8_t(60 + 8 * i), 200, std::uint8_t(255 - 4 * i)));
            child->setVisible(i != c.hiddenAt);
            row->addChild(child, i);
        }
        h.run(scene);
        expectSameList(h.drawList(), plainWalkOf(h, scene));
        // Every visible child came out, each its own command.
        std::set<const eng::Node*> sources;
        for (const eng::DrawCommand& cmd : h.drawList().commands()) sources.insert(cmd.source);
        for (const eng::Node* child : row->getChildren())
            EXPECT_EQ(sources.count(child), child->isVisible() ? 1u : 0u);
    }
}

}  // namespace
}  // namespace tvx::test
