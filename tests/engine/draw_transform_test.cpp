// The draw-list build composes and applies transforms on the assumption that
// none rotates (b = c = 0): its quads must be the ones the general transform
// gives, through parents' scales (negative ones too), anchors and flips, and
// its culling must keep and drop what the four-corner test would.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/all.h"
#include "harness/harness.h"
#include "test_nodes.h"

namespace tvx::test {
namespace {

using eng::Vec2;

// Unequal sides, so that a width and height swapped anywhere on the way to the quad would show in
// the positions.
constexpr int kTextureWidth = 8, kTextureHeight = 4;  // pixels

// Each call passes 8 × 4 × 4 = 128 bytes, all of them 200. The picture is uniform because the
// tests here compare positions, texture coordinates and commands, not pixels.
eng::Texture* boxTexture() {
    return eng::Texture::createFromPixels(
        kTextureWidth, kTextureHeight,
        std::vector<std::uint8_t>(std::size_t(kTextureWidth * kTextureHeight * 4), 200), "box");
}

// One chain of three nodes: outer holds inner, inner holds the sprite. Scales and positions vary
// at each level, but the outer node and the sprite alone get an anchor and a size from the table.
// A row must leave its sprite on screen, since the test demands a quad from each.
struct TransformCase {
    const char* name;
    Vec2 outerScale, outerAnchor, outerPosition;
    eng::Size outerSize;
    Vec2 innerScale, innerPosition;
    Vec2 spriteScale, spriteAnchor, spritePosition;
    eng::Size spriteSize;  // zero: the texture's
    bool flipX, flipY;
};

// The sprite's quad in its own space: its texture rectangle, mirrored inside
// the content box when flipped.
void nodeQuad(const eng::Sprite& s, Vec2 out[4]) {
    // A flip slides the texture's rectangle to the far side of the content box, so it shows only
    // when the box and the texture differ in size. In the 20 × 10 box flipped across, x0 = 20 - 8
    // = 12 and the quad spans x 12-20 instead of 0-8. With the box at the texture's size the
    // offset is 0.
    const eng::Size box = s.getContentSize();
    const float w = float(kTextureWidth), h = float(kTextureHeight);
    const float x0 = s.isFlippedX() ? box.width - w : 0.f;
    const float y0 = s.isFlippedY() ? box.height - h : 0.f;
    // Corners go round from (x0, y0) along x first. The test's corner table indexes this order, so
    // the two must change together. Mirroring of the picture itself lies in the texture
    // coordinates, which are not returned here.
    out[0] = {x0, y0};
    out[1] = {x0 + w, y0};
    out[2] = {x0 + w, y0 + h};
    out[3] = {x0, y0 + h};
}

// Each case builds the tree, runs it for the draw list's vertices, then works out the same quad a
// second way, by nodeQuad() and the sprite's nodeToWorldTransform(). The two must agree corner by
// corner.
TEST(DrawTransform, SpriteQuadsEqualTheGeneralTransformsThroughScalesAnchorsAndFlips) {
    // clang-format off
    const TransformCase cases[] = {
        // name, outer: scale, anchor, position, size; inner: scale, position;
        // sprite: scale, anchor, position, content size, flips
        {"plain", {1, 1}, {0, 0}, {0, 0}, {}, {1, 1}, {0, 0},
         {1, 1}, {0.5f, 0.5f}, {300, 500}, {}, false, false},
        {"scaled parents", {1.5f, 0.75f}, {0, 0}, {40, 60}, {}, {2, 3}, {10, -5},
         {0.3f, 1.7f}, {0.5f, 0.5f}, {70.25f, 90.5f}, {}, false, false},
        {"negative parent scale", {-1, 1}, {0, 0}, {600, 100}, {}, {1, -2}, {3, 400},
         {1, 1}, {0.5f, 0.5f}, {120, 33}, {}, false, false},
        {"negative own scale", {1, 1}, {0, 0}, {0, 0}, {}, {1, 1}, {0, 0},
         {-2.5f, -0.5f}, {0.5f, 0.5f}, {320, 568}, {}, false, false},
        {"parent anchor and size", {2, 2}, {0.25f, 0.75f}, {320, 568}, {100, 60}, {1, 1}, {7, 9},
         {1, 1}, {0, 1}, {11.125f, 13.375f}, {}, false, false},
        {"odd anchor", {1, 1}, {0, 0}, {0, 0}, {}, {0.1f, 0.3f}, {200, 200},
         {3, 7}, {-0.5f, 1.25f}, {1000.1f, 333.3f}, {}, false, false},
        {"flipped in a wider box", {1, 1}, {0, 0}, {0, 0}, {}, {1, 1}, {0, 0},
         {1.5f, 1.5f}, {0.5f, 0.5f}, {200, 300}, {20, 10}, true, false},
        {"both flips, negative scales", {-0.5f, 1}, {0, 0}, {400, 0}, {}, {1, -1}, {0, 600},
         {2, -3}, {0.5f, 0.5f}, {99.9f, 77.7f}, {13, 9}, true, true},
        {"zero scale", {1, 1}, {0, 0}, {0, 0}, {}, {0, 1}, {300, 300},
         {1, 1}, {0.5f, 0.5f}, {10, 10}, {}, false, false},
    };
    // clang-format on
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness and scene for each case, so that the vertices counted below come from this
        // case's sprite alone.
        Harness h;
        eng::Scene* scene = eng::Scene::create();
        eng::Node* outer = eng::Node::create();
        outer->setContentSize(c.outerSize);
        outer->setAnchorPoint(c.outerAnchor);
        outer->setScaleX(c.outerScale.x);
        outer->setScaleY(c.outerScale.y);
        outer->setPosition(c.outerPosition);
        eng::Node* inner = eng::Node::create();
        inner->setScaleX(c.innerScale.x);
        inner->setScaleY(c.innerScale.y);
        inner->setPosition(c.innerPosition);
        eng::Sprite* sprite = eng::Sprite::createWithTexture(boxTexture());
        // Only the width is looked at: a row that gave a height with a zero width would keep the
        // size the sprite was created with.
        if (c.spriteSize.width > 0) sprite->setContentSize(c.spriteSize);
        sprite->setAnchorPoint(c.spriteAnchor);
        // Scales multiply down the chain. In "both flips, negative scales" x gets -0.5 × 1 × 2 =
        // -1 and y gets 1 × -1 × -3 = 3, so the quad ends up mirrored across but not up, although
        // each axis has a negative scale somewhere.
        sprite->setScaleX(c.spriteScale.x);
        sprite->setScaleY(c.spriteScale.y);
        sprite->setPosition(c.spritePosition);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        scene->addChild(outer);
        outer->addChild(inner);
        inner->addChild(sprite);
        // The tree must be complete by now: the list read next is the one this run leaves.
        h.run(scene);

        // Six vertices are one quad of two triangles; the scene and the two plain nodes add none.
        // "zero scale" must give six as well: its quad collapses to the line x = 300 but is not
        // dropped. The assertion also guards the indexing below, as a failed one leaves the test
        // at once.
        const auto vertices = h.drawList().vertices();
        ASSERT_EQ(vertices.size(), 6u);
        Vec2 local[4];
        nodeQuad(*sprite, local);
        const eng::Affine world = sprite->nodeToWorldTransform();
        // addQuad writes corners 0, 1, 2, 0, 2, 3.
        const int corner[6] = {0, 1, 2, 0, 2, 3};
        // Vertices 0 and 3 share corner 0, and 2 and 4 share corner 2, the ends of the diagonal
        // between the triangles. All six are checked, so a wrong second triangle cannot hide
        // behind a right first one.
        for (int k = 0; k < 6; ++k) {
            const Vec2 want = world.apply(local[corner[k]]);
            EXPECT_EQ(vertices[std::size_t(k)].pos, want) << "vertex " << k;
        }
    }
}

// Cull rectangle edges, design units.
constexpr float kCullLeft = 0.f, kCullBottom = 0.f, kCullWidth = 100.f, kCullHeight = 200.f;

// The same rectangle goes into two lists with the same cull rectangle, once as four transformed
// corners and once as a transform with its low and high edges. The table does not say which cases
// are kept, only that both ways must decide alike.
TEST(DrawTransform, RectCullingKeepsAndDropsWhatTheFourCornerTestDoes) {
    struct CullCase {
        const char* name;
        // A negative scale swaps the ends: in "flipped right of it" x 0 maps to 150 and x 20 to -2
        // × 20 + 150 = 110, so the low edge lands on the right. A test that took low as the left
        // edge would go wrong here.
        eng::Affine world;  // axis-aligned
        // Low is at most high on both axes before the transform, whatever the transform then does
        // to their order.
        Vec2 low, high;     // node-space rectangle
    };
    // clang-format off
    const CullCase cases[] = {
        {"inside", {1, 0, 0, 1, 10, 10}, {0, 0}, {20, 20}},
        {"straddles the left edge", {1, 0, 0, 1, -10, 10}, {0, 0}, {20, 20}},
        {"left of it", {1, 0, 0, 1, -30, 10}, {0, 0}, {20, 20}},
        {"flipped left of it", {-1, 0, 0, 1, -1, 10}, {0, 0}, {20, 20}},
        {"flipped, straddling the left edge", {-1, 0, 0, 1, 5, 10}, {0, 0}, {20, 20}},
        {"flipped right of it", {-2, 0, 0, 1, 150, 10}, {0, 0}, {20, 20}},
        {"flipped below it", {1, 0, 0, -1, 10, -1}, {0, 0}, {20, 20}},
        {"flipped above it", {1, 0, 0, -3, 10, 300}, {0, 0}, {20, 20}},
        {"flipped, straddling the top", {1, 0, 0, -3, 10, 210}, {0, 0}, {20, 20}},
        {"touching the right edge", {1, 0, 0, 1, 100, 10}, {0, 0}, {20, 20}},
        {"flipped, touching the bottom", {1, 0, 0, -1, 10, 0}, {0, 0}, {20, 20}},
        {"wider than it", {-10, 0, 0, 1, 500, 10}, {0, 0}, {100, 20}},
    };
    // clang-format on
    static constexpr Vec2 kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Spans x 0-100 and y 0-200. "wider than it" runs from x 500 to -500, so no corner lies inside
    // although the quad covers the full width; asking only whether a corner is inside would drop
    // it.
    const eng::Rect cull(kCullLeft, kCullBottom, kCullWidth, kCullHeight);
    for (const CullCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Listed round from the low corner, along x first, in step with kUv. A flip reverses the
        // turning direction in the world but leaves the pairing of corner and texture coordinate
        // alone.
        const Vec2 corners[4] = {c.world.apply(c.low), c.world.apply({c.high.x, c.low.y}),
                                 c.world.apply(c.high), c.world.apply({c.low.x, c.high.y})};
        eng::DrawList byCorners, byRect;
        // Both cull rectangles are set before anything is added, because the choice to keep or
        // drop is already visible in the vertices straight after the add.
        byCorners.setCullRect(cull);
        byRect.setCullRect(cull);
        byCorners.addQuad(nullptr, corners, kUv, eng::Color4B(), nullptr);
        byRect.addRect(nullptr, c.world, c.low.x, c.low.y, c.high.x, c.high.y, kUv, eng::Color4B(),
                       nullptr);
        // Zero on both sides is a valid outcome: the quad was dropped both ways and the loop below
        // has nothing to compare.
        ASSERT_EQ(byRect.vertices().size(), byCorners.vertices().size());
        for (std::size_t k = 0; k < byRect.vertices().size(); ++k) {
            EXPECT_EQ(byRect.vertices()[k].pos, byCorners.vertices()[k].pos) << "vertex " << k;
            EXPECT_EQ(byRect.vertices()[k].uv, byCorners.vertices()[k].uv) << "vertex " << k;
        }
    }
}

// A leaf sprite is drawn on the walk's own path; one with a child goes through
// draw(). The same scene drawn both ways must give the same list, byte for
// byte: the sprites are made non-leaves by an empty child for the second.
TEST(DrawTransform, LeafSpritesDrawTheListThatDrawGives) {
    // Rows are not in z order: "above" at 4 stands before the rotated frames at 2 and 3, and
    // several share a z, so drawing order has to come from the tree and not from the order of
    // adding.
    struct SpriteCase {
        const char* name;
        // Negative values draw before the parent's own quad, zero and up after it.
        int z;
        Vec2 position, scale, anchor;
        eng::Rect textureRect;  // zero: the whole texture
        bool flipX, flipY, visible;
        // The sprite at opacity 1 under a cascading parent at 64 comes to 1 × 64 / 255, which is 0
        // in whole numbers. It still counts among the quads expected below: transparency does not
        // cull.
        std::uint8_t opacity;
        eng::Color3B color;
        bool staleUv;  // flipped again before the frame: its uv remade while drawing
        bool rotated;  // a frame stored turned in its texture
    };
    const eng::Color3B white(255, 255, 255), tint(200, 120, 40);
    // clang-format off
    const SpriteCase sprites[] = {
        {"below the parent", -2, {30, 40}, {1, 1}, {0.5f, 0.5f}, {}, false, false, true, 255, white, false, false},
        {"below, scaled", -1, {70.5f, 20.25f}, {1.5f, -0.5f}, {0.25f, 1}, {}, false, false, true, 90, tint, false, false},
        {"plain", 0, {100, 150}, {1, 1}, {0.5f, 0.5f}, {}, false, false, true, 255, white, false, false},
        {"texture rect, flipped", 0, {100, 200}, {2, 2}, {0.5f, 0.5f}, {2, 1, 4, 2}, true, true, true, 17, tint, false, false},
        {"hidden", 0, {10, 10}, {1, 1}, {0.5f, 0.5f}, {}, false, false, false, 255, white, false, false},
        {"off screen", 1, {5000, 10}, {1, 1}, {0.5f, 0.5f}, {}, false, false, true, 255, white, false, false},
        {"stale uv", 1, {120, 90}, {-1, 3}, {0, 0}, {}, true, false, true, 200, tint, true, false},
        {"above", 4, {140, 60}, {0.5f, 0.5f}, {1, 1}, {1, 1, 6, 3}, false, true, true, 1, white, false, false},
        {"rotated frame", 2, {60, 300}, {1, 1}, {0.5f, 0.5f}, {}, false, false, true, 255, white, false, true},
        {"rotated frame, flipped", 3, {90, 320}, {2, -1}, {0.5f, 0.5f}, {}, true, true, true, 77, tint, false, true},
        {"rotated frame, stale uv", 3, {20, 330}, {1, 1}, {0, 0}, {}, false, true, true, 255, white, true, true},
    };
    // clang-format on
    struct ParentCase {
        const char* name;
        // Sets the opacity and the colour cascade together; no parent here has one without the
        // other.
        bool cascade;
        std::uint8_t opacity;
        eng::Color3B color;
        Vec2 scale;
        // The extra node goes in at z 1, within the sprites' range of -2 to 4, so leaf sprites
        // have to be drawn correctly on both sides of a node that is not one.
        bool quadBetween;  // a node of another kind among the sprites
    };
    const ParentCase parents[] = {
        {"plain parent", false, 255, white, {1, 1}, false},
        {"cascading parent", true, 128, eng::Color3B(100, 200, 250), {1.25f, -0.75f}, false},
        {"a quad among the sprites", true, 64, white, {1, 1}, true},
    };
    for (const ParentCase& pc : parents) {
        SCOPED_TRACE(pc.name);
        Harness h;
        eng::Scene* scene = eng::Scene::create();
        // A sprite as the parent: its own quad lies between its children
        // below zero and the rest.
        eng::Sprite* parent = eng::Sprite::createWithTexture(boxTexture());
        // Children's positions are relative to this point and to the parent's scale. All but the
        // off-screen sprite must stay visible under each parent, or the count of quads below no
        // longer holds.
        parent->setPosition(200, 600);
        parent->setScaleX(pc.scale.x);
        parent->setScaleY(pc.scale.y);
        parent->setOpacity(pc.opacity);
        parent->setColor(pc.color);
        parent->setCascadeOpacityEnabled(pc.cascade);
        parent->setCascadeColorEnabled(pc.cascade);
        scene->addChild(parent);
        std::vector<eng::Sprite*> made;
        for (const SpriteCase& c : sprites) {
            eng::Sprite* sprite = eng::Sprite::createWithTexture(boxTexture());
            if (c.textureRect.size.width > 0) sprite->setTextureRect(c.textureRect);
            // A 3 × 2 picture stored turned in the texture's 2 × 3 corner at (1, 0).
            if (c.rotated)
                sprite->setSpriteFrame(eng::SpriteFrame::create(sprite->getTexture(),
                                                                eng::Rect(1, 0, 2, 3), Vec2(),
                                                                eng::Size(3, 2), "turned", true));
            sprite->setPosition(c.position);
            sprite->setScaleX(c.scale.x);
            sprite->setScaleY(c.scale.y);
            sprite->setAnchorPoint(c.anchor);
            sprite->setFlippedX(c.flipX);
            sprite->setFlippedY(c.flipY);
            sprite->setVisible(c.visible);
            sprite->setOpacity(c.opacity);
            sprite->setColor(c.color);
            parent->addChild(sprite, c.z);
            // Kept in table order so that made[i] belongs to sprites[i], which the tree's z order
            // would not give.
            made.push_back(sprite);
            // Makes sure that the first frame really exercises the leaf path. If a sprite did not
            // qualify, both frames could go through draw() and agree without testing anything.
            EXPECT_TRUE(sprite->drawsAsPlainSprite()) << c.name;
        }
        if (pc.quadBetween) parent->addChild(QuadNode::create(), 1);
        h.run(scene);
        // Draws one more frame and returns copies of its vertices and commands. Copies are needed
        // because the second call steps the same harness, whose list is then built again.
        auto frame = [&] {
            for (std::size_t i = 0; i < made.size(); ++i)
                if (sprites[i].staleUv) made[i]->setFlippedX(sprites[i].flipX);
            h.step();
            const auto v = h.drawList().vertices();
            const auto c = h.drawList().commands();
            return std::pair(std::vector<eng::DrawVertex>(v.begin(), v.end()),
                             std::vector<eng::DrawCommand>(c.begin(), c.end()));
        };
        // The leaf frame has to come first, since the children added next end the sprites' time as
        // leaves.
        const auto [leafVertices, leafCommands] = frame();
        // The empty nodes draw nothing themselves, so the second list should gain no command or
        // vertex from them.
        for (eng::Sprite* sprite : made) sprite->addChild(eng::Node::create());
        const auto [drawnVertices, drawnCommands] = frame();

        // The hidden and the off-screen sprites draw nothing; the rest a quad.
        const std::size_t quads = std::size(sprites) - 2 + 1 + (pc.quadBetween ? 1 : 0);
        // With 11 sprites this is 11 - 2 + 1 = 10, the 1 being the parent's own quad, or 11 with
        // the quad node. Checking both lists against a fixed number also catches the two paths
        // losing the same sprite.
        ASSERT_EQ(leafCommands.size(), quads);
        ASSERT_EQ(drawnCommands.size(), quads);
        ASSERT_EQ(leafVertices.size(), drawnVertices.size());
        for (std::size_t k = 0; k < leafVertices.size(); ++k) {
            SCOPED_TRACE(k);
            // Comparing bytes tells 0 from -0, which == on floats takes as equal, so the leaf path
            // has to do its arithmetic to the same bits. The texture coordinates and colours are
            // compared by value.
            EXPECT_EQ(std::memcmp(&leafVertices[k].pos, &drawnVertices[k].pos, sizeof(Vec2)), 0);
            EXPECT_EQ(leafVertices[k].uv, drawnVertices[k].uv);
            EXPECT_EQ(leafVertices[k].color, drawnVertices[k].color);
        }
        // The sprites are distinct sources, so matching them one by one also proves that both
        // paths draw in the same order, ties in z included.
        for (std::size_t k = 0; k < leafCommands.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(leafCommands[k].texture, drawnCommands[k].texture);
            EXPECT_EQ(leafCommands[k].firstVertex, drawnCommands[k].firstVertex);
            EXPECT_EQ(leafCommands[k].vertexCount, drawnCommands[k].vertexCount);
            EXPECT_EQ(leafCommands[k].source, drawnCommands[k].source);
        }
    }
}

}  // namespace
}  // namespace tvx::test
