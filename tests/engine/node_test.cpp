/*
 * Exercises the scene graph through its public interface: child order and lookup, transforms,
 * cascading opacity and colour, lifecycle hooks, reference counts, memory alignment and default
 * layer sizes. Each test builds a Harness before it creates any node, so the harness is also
 * destroyed after the raw pointers declared below it go out of scope. Nodes come from create()
 * factories and are held by a pool until a step drains it, so a test that steps must retain or
 * parent whatever it reads afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "harness/harness.h"
#include "test_nodes.h"

namespace tvx::test {
namespace {

using eng::Node;
using eng::Rect;
using eng::Size;
using eng::Vec2;

// Lists the children in the order getChildren() holds them, so a single comparison checks both
// membership and sorting. The parent must not be null.
std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    for (const Node* c : parent->getChildren()) out.push_back(c->getName());
    return out;
}

TEST(Node, ChildrenSortByZAndKeepInsertionOrderOnTies) {
    Harness h;
    Node* parent = Node::create();
    parent->addChild(Node::create(), 1, "a");
    parent->addChild(Node::create(), 0, "b");
    parent->addChild(Node::create(), 1, "c");
    parent->addChild(Node::create(), -1, "d");
    parent->addChild(Node::create(), 0, "e");
    // The z values 1, 0, 1, -1, 0 sort to -1, 0, 0, 1, 1, and within each tie the node added
    // earlier comes first: b before e, a before c.
    EXPECT_EQ(names(parent), (std::vector<std::string>{"d", "b", "e", "a", "c"}));

    // A z change moves the node behind the others of its new z.
    parent->getChildByName("b")->setLocalZOrder(1);
    EXPECT_EQ(names(parent), (std::vector<std::string>{"d", "e", "a", "c", "b"}));
    // Setting the same z again changes nothing.
    parent->getChildByName("a")->setLocalZOrder(1);
    // Were an unchanged z treated as a move, "a" would drop behind "c" and "b".
    EXPECT_EQ(names(parent), (std::vector<std::string>{"d", "e", "a", "c", "b"}));
}

TEST(Node, FindsChildrenByTagAndNameAndRemovesByTag) {
    Harness h;
    Node* parent = Node::create();
    // The type of the third argument picks the key: an integer is stored as the tag, a string as
    // the name.
    parent->addChild(Node::create(), 0, 7);
    parent->addChild(Node::create(), 0, "named");
    ASSERT_NE(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(parent->getChildByName("named")->getParent(), parent);
    EXPECT_EQ(parent->getChildByName("none"), nullptr);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST(Node, NamesStartEmptyAndCanBeChangedOrCleared) {
    Harness h;
    Node* parent = Node::create();
    Node* child = Node::create();
    EXPECT_EQ(child->getName(), "");
    // Never named or named "", a node answers to the empty name.
    child->setName("");
    parent->addChild(child);
    EXPECT_EQ(parent->getChildByName(""), child);
    // The child is already attached here, so each rename must show at once in the parent's lookup,
    // and the old name must stop matching.
    child->setName("a name longer than a short string keeps in place");
    EXPECT_EQ(parent->getChildByName("a name longer than a short string keeps in place"), child);
    child->setName("short");
    EXPECT_EQ(child->getName(), "short");
    EXPECT_EQ(parent->getChildByName("a name longer than a short string keeps in place"), nullptr);
    child->setName("");
    EXPECT_EQ(child->getName(), "");
    EXPECT_EQ(parent->getChildByName("short"), nullptr);
}

TEST(Node, TransformsAnchorScaleAndWorldConversionRoundTrip) {
    Harness h;
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->setPosition(300, 400);
    parent->setScale(2.f);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    // Anchor x of 1 on a width of 10 puts the child's origin 10 left of its position. Anchor y of
    // 0 keeps the bottom edge at y 60 whatever the y scale.
    child->setAnchorPoint(Vec2(1, 0));
    child->setPosition(50, 60);
    child->setScaleY(0.5f);
    parent->addChild(child);

    // Parent space of the child's origin: (50 - 10, 60), then the parent maps
    // (x, y) to (300 + 2(x - 100), 400 + 2(y - 50)).
    const Vec2 w = child->convertToWorldSpace(Vec2(0, 0));
    // Works out to (180, 420).
    EXPECT_FLOAT_EQ(w.x, 300 + 2 * (40 - 100));
    EXPECT_FLOAT_EQ(w.y, 400 + 2 * (60 - 50));
    const Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 0.f, 1e-4);
    EXPECT_NEAR(back.y, 0.f, 1e-4);
    // The local point (10, 0) is the child's own anchor, (1 * 10, 0 * 20), and the AR variant
    // measures from the anchor, so the round trip must end at zero.
    const Vec2 ar = child->convertToNodeSpaceAR(child->convertToWorldSpace(Vec2(10, 0)));
    EXPECT_NEAR(ar.x, 0.f, 1e-4);
    EXPECT_NEAR(ar.y, 0.f, 1e-4);

    // Bounding boxes are in the parent's space with the node's own scale applied: the child's
    // height is 20 * 0.5 = 10. The parent's 200 by 100 doubles to 400 by 200 around (300, 400),
    // giving the corner (100, 300).
    EXPECT_EQ(child->getBoundingBox(), Rect(40, 60, 10, 10));
    EXPECT_EQ(parent->getBoundingBox(), Rect(100, 300, 400, 200));
}

TEST(Node, ZeroScaleHasNoInverseButStaysFinite) {
    Harness h;
    Node* n = Node::create();
    n->setScale(0.f);
    // Zero scale collapses every point onto one, so the mapping can't be undone; the result must
    // be exactly zero, not the infinity or NaN a division by zero would give.
    const Vec2 p = n->convertToNodeSpace(Vec2(5, 5));
    EXPECT_EQ(p, Vec2(0, 0));
}

TEST(Node, OpacityAndColourCascadeOnlyWhenTheParentTurnsItOn) {
    Harness h;
    Node* grand = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    grand->addChild(parent);
    parent->addChild(child);
    grand->setOpacity(128);
    parent->setOpacity(128);
    child->setOpacity(200);
    parent->setColor(eng::Color3B(255, 0, 128));

    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setCascadeOpacityEnabled(true);
    // Integer division truncates: 25600 / 255 gives 100.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 128 / 255);
    grand->setCascadeOpacityEnabled(true);
    EXPECT_EQ(parent->getDisplayedOpacity(), 128 * 128 / 255);
    // The grandparent's switch reaches the child through the parent's displayed value, truncated
    // at each level: 128 * 128 / 255 is 64, then 200 * 64 / 255 is 50.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * (128 * 128 / 255) / 255);

    // Colour has a switch of its own: opacity already cascades here, yet the child still shows
    // white.
    EXPECT_EQ(child->getDisplayedColor(), eng::Color3B(255, 255, 255));
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), eng::Color3B(255, 0, 128));
}

TEST(Node, LifecycleHooksReachTheWholeSubtreeOnAddAndRemove) {
    std::vector<std::string> log;  // outlives the harness: nodes log while it tears down
    Harness h;
    eng::Scene* scene = eng::Scene::create();
    h.run(scene);
    auto* a = ProbeNode::create("a", &log);
    a->addChild(ProbeNode::create("b", &log));
    EXPECT_FALSE(a->isRunning());
    scene->addChild(a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(a->getChildByName("b")->isRunning());
    // Entering takes two passes over the subtree, first enter and then entered, and in both the
    // child comes before its parent. Leaving follows the same pattern with exiting and exit.
    EXPECT_EQ(log, (std::vector<std::string>{"b:enter", "a:enter", "b:entered", "a:entered"}));

    log.clear();
    a->removeFromParent();
    EXPECT_FALSE(a->getChildByName("b")->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"b:exiting", "a:exiting", "b:exit", "a:exit"}));
}

TEST(Node, RemovalReleasesTheChildUnlessRetained) {
    Harness h;
    Node* parent = Node::create();
    // Keeps the parent alive when the step below drains the pool; the release at the end of the
    // test balances it.
    parent->retain();
    Node* child = Node::create();
    parent->addChild(child);
    h.step();  // drains the pool: the parent now holds the only reference
    EXPECT_EQ(child->referenceCount(), 1u);
    // Raises the count to 2, so removal leaves 1 and the child can still be read. Without it,
    // removeChild would drop the last reference and the checks after it would touch a destroyed
    // node.
    child->retain();
    parent->removeChild(child);
    EXPECT_EQ(child->referenceCount(), 1u);
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
    parent->release();
}

TEST(Scene, HasTheDefaultCameraFirstEvenBelowNegativeLayers) {
    Harness h;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::Layer::create(), -5);
    scene->addChild(eng::Layer::create(), 0, "top");
    // Two layers were added, so the third child is the camera the scene brings itself.
    ASSERT_EQ(scene->getChildrenCount(), 3u);
    const Node* camera = scene->getChildren()[0];
    EXPECT_EQ(camera->getName(), "default_camera");
    EXPECT_STREQ(camera->kind(), "Camera");
    EXPECT_EQ(scene->getChildByName("top")->getScene(), scene);
    EXPECT_EQ(Node::create()->getScene(), nullptr);

    h.run(scene);
    for (const auto& cmd : h.drawList().commands()) EXPECT_NE(cmd.source, camera);
}

// A node's hot fields fill two cache lines only from a line's start: every
// kind of node, whichever factory made it, must start on one.
TEST(Node, EveryKindStartsOnACacheLine) {
    Harness h;
    eng::Texture* texture =
        eng::Texture::createFromPixels(2, 2, std::vector<std::uint8_t>(16, 255), "tiny");
    // Storing each result as a Node pointer means the address checked is that of the Node part,
    // whatever the concrete kind. Factories given a missing file must still return a node.
    const std::pair<const char*, const Node*> made[] = {
        {"Node", Node::create()},
        {"Sprite from a texture", eng::Sprite::createWithTexture(texture)},
        {"Sprite from a texture rect", eng::Sprite::createWithTexture(texture, Rect(0, 0, 1, 1))},
        {"Sprite from a missing file", eng::Sprite::create("missing.png")},
        {"NineSlice", eng::NineSlice::create("missing.png")},
        {"Scene", eng::Scene::create()},
        {"Camera", eng::Camera::create()},
        {"Layer", eng::Layer::create()},
        {"ColorLayer", eng::ColorLayer::create(eng::Color4B(1, 2, 3, 4))},
        {"DrawNode", eng::DrawNode::create()},
        {"Menu", eng::Menu::create()},
        {"MenuItem", eng::MenuItem::create(Node::create(), nullptr, nullptr)},
        {"ScrollView", eng::ScrollView::create()},
        {"PushButton", eng::PushButton::create("missing.png")},
        {"Label", eng::Label::createWithSystemFont("a", "missing.ttf", 12)},
        {"a game's own kind", QuadNode::create()},
    };
    for (const auto& [kind, node] : made) {
        // Stops at a null pointer first, since address 0 would pass the alignment check below.
        ASSERT_NE(node, nullptr) << kind;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(node) % Node::kCacheLine, 0u) << kind;
    }
}

TEST(Layer, FillsTheVisibleAreaFromTheBottomLeft) {
    Harness h(Size(1080, 2340), Size(640, 1252));
    eng::Layer* layer = eng::Layer::create();
    // The layer takes its size from the harness's second argument, not the first.
    EXPECT_EQ(layer->getContentSize(), Size(640, 1252));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
    eng::ColorLayer* block = eng::ColorLayer::create(eng::Color4B(10, 20, 30, 40), 50, 60);
    EXPECT_EQ(block->getContentSize(), Size(50, 60));
    EXPECT_EQ(block->getColor(), eng::Color3B(10, 20, 30));
    // The fourth component of the Color4B becomes the node's opacity, while the other three become
    // its colour.
    EXPECT_EQ(block->getOpacity(), 40);
    // Without a width and height, a colour layer falls back to the same area as a plain layer.
    EXPECT_EQ(eng::ColorLayer::create(eng::Color4B(0, 0, 0, 255))->getContentSize(),
              Size(640, 1252));
}

}  // namespace
}  // namespace tvx::test
