/*
 * Turns a tree of scene nodes into ordered JSON and then into indented text. dumpNode calls itself
 * for each child, and the keys keep the order in which they are assigned, so dumps of the same
 * scene can be compared line by line. format() then walks the JSON in the same recursive way,
 * choosing a layout by the kind of value.
 */
#include "desktop/scene_dump.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "desktop/json_text.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace tarvex::desktop {
namespace {

nlohmann::ordered_json pair(float a, float b) {
    return nlohmann::ordered_json::array({jsonFloat(a), jsonFloat(b)});
}

// A menu item has no image name of its own here, so its normal image is searched in turn. Null
// means that the dump gets no "image" key.
const std::string* imageOf(const eng::Node& node) {
    if (auto* s = dynamic_cast<const eng::Sprite*>(&node)) return &s->imageName();
    if (auto* n = dynamic_cast<const eng::NineSlice*>(&node)) return &n->imageName();
    if (auto* b = dynamic_cast<const eng::PushButton*>(&node)) return &b->imageName();
    if (auto* m = dynamic_cast<const eng::MenuItem*>(&node)) {
        if (const eng::Node* normal = m->getNormalImage()) return imageOf(*normal);
    }
    return nullptr;
}

}  // namespace

// Going through the shortest text drops the digits a plain widening would add: 0.1f widened to
// double is about 0.10000000149, but its text "0.1" reads back as 0.1.
nlohmann::ordered_json jsonFloat(float v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return 0;
    *end = '\0';
    // Whole values stay integers in the text ("320", not "320.0").
    const double d = std::strtod(buf, nullptr);
    if (d == static_cast<double>(static_cast<long long>(d)) && d > -1e15 && d < 1e15) {
        return static_cast<long long>(d);
    }
    return d;
}

nlohmann::ordered_json dumpNode(const eng::Node& node) {
    nlohmann::ordered_json j;
    const eng::Size size = node.getContentSize();
    const eng::Vec2 anchor = node.getAnchorPoint();
    // The anchor is a fraction of the size: anchor (0.5, 0.5) on a 100x40 node is the local point
    // (50, 20), which is then converted to world space.
    const eng::Vec2 world =
        node.convertToWorldSpace(eng::Vec2(anchor.x * size.width, anchor.y * size.height));
    const eng::Color3B c = node.getColor();
    j["class"] = node.className();
    j["name"] = node.getName();
    j["tag"] = node.getTag();
    j["z"] = node.getLocalZOrder();
    j["pos"] = pair(node.getPositionX(), node.getPositionY());
    j["world"] = pair(world.x, world.y);
    j["anchor"] = pair(anchor.x, anchor.y);
    j["size"] = pair(size.width, size.height);
    j["scale"] = pair(node.getScaleX(), node.getScaleY());
    j["visible"] = node.isVisible();
    j["opacity"] = node.getOpacity();
    j["color"] = nlohmann::ordered_json::array({c.r, c.g, c.b});
    if (auto* label = dynamic_cast<const eng::Label*>(&node)) j["text"] = label->getString();
    if (const std::string* image = imageOf(node)) j["image"] = *image;
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const eng::Node* child : node.getChildren()) children.push_back(dumpNode(*child));
    j["children"] = std::move(children);
    return j;
}

namespace {

// An empty array counts as flat, and so does one of strings, since only nested arrays and objects
// are structured.
bool isFlat(const nlohmann::ordered_json& j) {
    if (!j.is_array()) return false;
    for (const auto& v : j) {
        if (v.is_structured()) return false;
    }
    return true;
}

// Appends the value alone, with no indent before it and no newline after it; the caller has
// already written those. depth is the level of the enclosing braces, so at depth 1 entries get
// four spaces and the closing brace two.
void format(const nlohmann::ordered_json& j, int depth, std::string& out) {
    const std::string pad(std::size_t(depth + 1) * 2, ' ');
    const std::string closePad(std::size_t(depth) * 2, ' ');
    if (j.is_object() && !j.empty()) {
        out += "{\n";
        bool first = true;
        for (const auto& [key, value] : j.items()) {
            if (!first) out += ",\n";
            first = false;
            // The key goes through jsonText as a string value to get its quotes and escapes.
            out += pad + jsonText(nlohmann::ordered_json(key)) + ": ";
            format(value, depth + 1, out);
        }
        out += "\n" + closePad + "}";
    } else if (j.is_array() && !j.empty() && !isFlat(j)) {
        out += "[\n";
        bool first = true;
        for (const auto& value : j) {
            if (!first) out += ",\n";
            first = false;
            out += pad;
            format(value, depth + 1, out);
        }
        out += "\n" + closePad + "]";
    } else if (j.is_array()) {
        out += "[";
        bool first = true;
        for (const auto& value : j) {
            if (!first) out += ", ";
            first = false;
            out += jsonText(value);
        }
        out += "]";
    } else {
        out += jsonText(j);
    }
}

}  // namespace

std::string formatDump(const nlohmann::ordered_json& j) {
    std::string out;
    format(j, 0, out);
    return out + "\n";
}

nlohmann::ordered_json dumpTree(const eng::Node* root) {
    return root ? dumpNode(*root) : nlohmann::ordered_json();
}

}  // namespace tarvex::desktop
