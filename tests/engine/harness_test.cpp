/*
 * Tests the Harness that drives a scene for engine tests: looking up nodes, dumping the tree as
 * text, stepping frames around simulated touches, and starting each run with a fresh store, a
 * fixed clock and a repeatable random sequence. The scene is handed to run first, and lookups and
 * touches then act on it. The store and random tests end one Harness early to see what it leaves
 * behind or what the next one starts with.
 */
#include "harness/harness.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_nodes.h"

namespace tvx::test {
namespace {

using eng::Node;
using eng::Vec2;

// Builds scene, GameLayer, an unnamed node with tag 3, and below that two children: foo, and one
// whose name 12 and tag 99 differ, so that a test can tell a match by name from one by tag.
eng::Scene* tree() {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer, 0, "GameLayer");
    Node* three = Node::create();
    layer->addChild(three, 0, 3);
    Node* foo = Node::create();
    three->addChild(foo, 2, "foo");
    Node* numbered = Node::create();
    three->addChild(numbered, 0, "12");
    numbered->setTag(99);
    return scene;
}

TEST(Harness, FindsNodesByNameTagAndPath) {
    Harness h;
    h.run(tree());
    Node* foo = h.find("foo");
    // Without this stop, a failed find and a failed findPath would compare equal below, null
    // against null.
    ASSERT_NE(foo, nullptr);
    EXPECT_EQ(h.findPath("GameLayer/3/foo"), foo);
    EXPECT_EQ(h.findPath("GameLayer/3/12")->getTag(), 99);  // a name wins over a tag
    EXPECT_EQ(h.findPath("GameLayer/4/foo"), nullptr);
    EXPECT_EQ(h.findPath("GameLayer/3/foo/deeper"), nullptr);
    // A null start searches the running scene.
    EXPECT_EQ(h.findByTag(nullptr, 3), h.findPath("GameLayer/3"));
    EXPECT_EQ(h.findByTag(h.findPath("GameLayer/3"), 3), nullptr);  // descendants only
    EXPECT_EQ(h.find("missing"), nullptr);
    EXPECT_EQ(
        h.findAll([](const Node* n) { return n->getName() == "foo" || n->getTag() == 3; }).size(),
        2u);
}

TEST(Harness, DumpTreeShowsOneIndentedLinePerNode) {
    Harness h;
    h.run(tree());
    h.findPath("GameLayer/3")->setVisible(false);
    const std::string dump = h.dumpTree();
    EXPECT_NE(dump.find("Scene z=0"), std::string::npos) << dump;
    // tree() adds no camera; the scene brings its own, so it also counts among the scene's
    // children.
    EXPECT_NE(dump.find("\n  Camera \"default_camera\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n  Layer \"GameLayer\" z=0 pos=(0,0) size=(640,1136)"), std::string::npos)
        << dump;
    // The leading newline and spaces pin the depth at two spaces a level: four here, six for foo.
    // The closing newline shows that nothing follows the word hidden.
    EXPECT_NE(dump.find("\n    Node tag=3 z=0 pos=(0,0) size=(0,0) hidden\n"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\n      Node \"foo\" z=2"), std::string::npos) << dump;
    EXPECT_EQ(Harness::dumpTree(nullptr), "(no node)\n");
}

TEST(Harness, TouchHelpersStepTheFramesTheyPromise) {
    Harness h;
    h.run(eng::Scene::create());
    Node* n = Node::create();
    h.scene()->addChild(n);
    std::vector<std::string> log;
    auto* l = eng::TouchListener::create();
    auto at = [](eng::Touch* t) {
        return std::to_string(int(t->getLocation().x)) + "," +
               std::to_string(int(t->getLocation().y));
    };
    // Returning true claims the touch; a listener that refuses gets no moved or ended call.
    l->onTouchBegan = [&](eng::Touch* t, eng::Event*) {
        log.push_back("began " + at(t));
        return true;
    };
    l->onTouchMoved = [&](eng::Touch* t, eng::Event*) { log.push_back("moved " + at(t)); };
    l->onTouchEnded = [&](eng::Touch* t, eng::Event*) { log.push_back("ended " + at(t)); };
    h.director().input().addListener(l, n);

    auto frames = h.director().frameCount();
    h.tap(10, 20);
    // One frame for the press and one for the release.
    EXPECT_EQ(h.director().frameCount() - frames, 2u);
    frames = h.director().frameCount();
    h.flick(Vec2(100, 100), Vec2(100, 160), 3);
    // A press, three moves and a release make 5 frames. The 60 units of travel split into three
    // steps of 20, hence 120, 140 and 160 in the log.
    EXPECT_EQ(h.director().frameCount() - frames, 5u);
    EXPECT_EQ(log, (std::vector<std::string>{"began 10,20", "ended 10,20", "began 100,100",
                                             "moved 100,120", "moved 100,140", "moved 100,160",
                                             "ended 100,160"}));
}

TEST(Harness, FileStoreIsFreshAndRemovedAfterwards) {
    std::string path;
    {
        HarnessOptions options;
        options.fileStore = true;
        Harness h(options);
        path = h.storeFile();
        // An empty path would let the last check pass without proving anything, as no file exists
        // under an empty name.
        ASSERT_FALSE(path.empty());
        h.store().setIntegerForKey("k", 5);
        EXPECT_EQ(h.store().getIntegerForKey("k", 0), 5);
    }
    // The Harness has gone out of scope here, and the file must have gone with it.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Harness, SeedsTheRandomSourceAndFixesTheClock) {
    std::uint32_t first = 0;
    {
        Harness h;
        first = eng::random32();
        EXPECT_EQ(eng::nowSeconds(), 1700000000);
    }
    Harness h;
    // Equal first draws show that each new Harness seeds the source again; otherwise the sequence
    // would simply go on.
    EXPECT_EQ(eng::random32(), first);
}

}  // namespace
}  // namespace tvx::test
