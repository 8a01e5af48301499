/*
 * Builds small scenes and checks the JSON tree that dumpTree makes of them and the text that
 * formatDump writes from such a tree. The first test runs a scene through the harness's director
 * and reads its fields back; the others take one matter at a time: the layout of the text, strings
 * that are not UTF-8, a missing scene and the short form of floats. Layout and field order are
 * compared exactly, so a change to either has to be made here as well.
 */
#include "desktop/scene_dump.h"

#include <gtest/gtest.h>

#include "harness/harness.h"

namespace tarvex::desktop {
namespace {

// Overrides className so that the dump shows whether it asks the node itself or writes the
// engine's kind.
class GameishLayer : public eng::Layer {
public:
    static GameishLayer* create() {
        auto* l = new GameishLayer();
        l->init();
        l->autorelease();
        return l;
    }
    std::string className() const override { return "GameishLayer"; }
};

TEST(SceneDump, EveryNodeHasTheDocumentedFieldsInOrder) {
    tvx::test::Harness h;
    auto* scene = eng::Scene::create();
    auto* layer = GameishLayer::create();
    layer->setName("GameishLayer");
    layer->setPosition(10, 20);
    scene->addChild(layer);
    std::vector<std::uint8_t> px(2 * 2 * 4, 255);
    auto* sprite = eng::Sprite::createWithTexture(eng::Texture::createFromPixels(2, 2, px, "dot"));
    sprite->setName("dot");
    sprite->setTag(42);
    sprite->setPosition(100, 200);
    sprite->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    sprite->setScale(1.5f);
    sprite->setOpacity(128);
    sprite->setColor(eng::Color3B(100, 100, 100));
    sprite->setVisible(false);
    // Added first with z 7, while the label follows with z 3, so the order in the dump shows
    // sorting and not insertion.
    layer->addChild(sprite, 7);
    auto* label = eng::Label::createWithSystemFont("Hello 日本", "/system/fonts/DroidSans.ttf", 20);
    label->setName("greeting");
    layer->addChild(label, 3);
    h.run(scene);

    const auto root = dumpTree(h.director().getRunningScene());
    EXPECT_EQ(root["class"], "Scene");
    // The layer is the one child the test adds, yet it is at index 1: the running scene has
    // another child ahead of it.
    const auto& l = root["children"][1];
    EXPECT_EQ(l["class"], "GameishLayer") << "the game's own class name, not the engine kind";
    std::vector<std::string> keys;
    // The keys are collected in the order the dump holds them, so comparing the vectors checks the
    // order as well as the names.
    for (const auto& [key, value] : l.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"class", "name", "tag", "z", "pos", "world", "anchor",
                                              "size", "scale", "visible", "opacity", "color",
                                              "children"}));
    ASSERT_EQ(l["children"].size(), 2u);
    const auto& text = l["children"][0];  // z 3 before z 7
    EXPECT_EQ(text["class"], "Label");
    EXPECT_EQ(text["text"], "Hello 日本");
    const auto& s = l["children"][1];
    EXPECT_EQ(s["class"], "Sprite");
    EXPECT_EQ(s["name"], "dot");
    EXPECT_EQ(s["tag"], 42);
    EXPECT_EQ(s["z"], 7);
    EXPECT_EQ(s["pos"], nlohmann::ordered_json::parse("[100, 200]"));
    // The anchor point in design units: the layer's offset plus the position.
    EXPECT_EQ(s["world"], nlohmann::ordered_json::parse("[110, 220]"));
    EXPECT_EQ(s["anchor"], nlohmann::ordered_json::parse("[0.5, 0]"));
    // The texture's own 2 x 2 pixels: the scale of 1.5 is reported apart and not multiplied in.
    EXPECT_EQ(s["size"], nlohmann::ordered_json::parse("[2, 2]"));
    EXPECT_EQ(s["scale"], nlohmann::ordered_json::parse("[1.5, 1.5]"));
    EXPECT_EQ(s["visible"], false);
    EXPECT_EQ(s["opacity"], 128);
    EXPECT_EQ(s["color"], nlohmann::ordered_json::parse("[100, 100, 100]"));
    EXPECT_EQ(s["image"], "dot");
    EXPECT_TRUE(s["children"].empty());
}

TEST(SceneDump, TextKeepsShortArraysOnOneLineAndReadsBack) {
    // An array of numbers stays on one line, an array of objects is broken up, and an empty one is
    // written as [].
    const auto j = nlohmann::ordered_json::parse(
        R"({"class": "Sprite", "pos": [1, 2.5], "text": "a\"b", "children": [{"z": 1, "children": []}]})");
    const std::string text = formatDump(j);
    EXPECT_EQ(text,
              "{\n"
              "  \"class\": \"Sprite\",\n"
              "  \"pos\": [1, 2.5],\n"
              "  \"text\": \"a\\\"b\",\n"
              "  \"children\": [\n"
              "    {\n"
              "      \"z\": 1,\n"
              "      \"children\": []\n"
              "    }\n"
              "  ]\n"
              "}\n");
    EXPECT_EQ(nlohmann::ordered_json::parse(text), j);
    EXPECT_EQ(formatDump(nullptr), "null\n");
}

TEST(SceneDump, TextThatIsNotUtf8IsShownWithReplacementCharacters) {
    tvx::test::Harness h;
    auto* scene = eng::Scene::create();
    // A damaged strings file: a stray byte, a cut-off sequence, a surrogate.
    auto* label = eng::Label::createWithSystemFont("Sky\xffHop \xe3\x81", "", 20);
    label->setName("\xed\xa0\x80");
    scene->addChild(label);
    std::string text;
    // The JSON library's own dump throws on invalid UTF-8 by default, so the bad bytes have to be
    // replaced on the way.
    ASSERT_NO_THROW(text = formatDump(dumpTree(scene)));
    const auto j = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << text;
    const auto& node = j["children"].back();
    EXPECT_EQ(node["text"], "Sky\uFFFDHop \uFFFD");
    // The set is the three bytes of U+FFFD in UTF-8; how many of them the surrogate turns into is
    // left open.
    EXPECT_EQ(node["name"].get<std::string>().find_first_not_of("\xEF\xBF\xBD"), std::string::npos)
        << "only replacement characters";
    // Keys too, as formatDump writes any tree.
    EXPECT_NO_THROW(formatDump(nlohmann::ordered_json{{"k\xc0", {"\x80"}}}));
}

TEST(SceneDump, NoSceneIsNull) {
    EXPECT_TRUE(dumpTree(nullptr).is_null());
}

TEST(SceneDump, FloatsKeepTheirShortForm) {
    // Widened to a double, 0.1f would print as 0.10000000149011612, and a whole 320 as 320.0.
    EXPECT_EQ(jsonFloat(0.1f).dump(), "0.1");
    EXPECT_EQ(jsonFloat(320.f).dump(), "320");
    EXPECT_EQ(jsonFloat(-0.5f).dump(), "-0.5");
    EXPECT_EQ(jsonFloat(1136.25f).dump(), "1136.25");
}

}  // namespace
}  // namespace tarvex::desktop
