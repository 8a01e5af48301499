#pragma once
// The running scene as a JSON tree, one object per node:
//   class, name, tag, z, pos, world, anchor, size, scale, visible, opacity,
//   color, text (labels), image (sprites, nine-slices, buttons, menu items),
//   children.
#include <nlohmann/json.hpp>
#include <string>

namespace eng {
class Node;
}

namespace tarvex::desktop {

nlohmann::ordered_json dumpNode(const eng::Node& node);
// Null for no scene.
nlohmann::ordered_json dumpTree(const eng::Node* root);

// Indented JSON text with short arrays of numbers kept on one line
// ("pos": [100, 200]), so a tree of nodes reads like a layout. A text that is
// not UTF-8 (a damaged strings file, a remote value) shows U+FFFD.
std::string formatDump(const nlohmann::ordered_json& j);

// A float as the JSON number of its shortest decimal form (0.1f -> 0.1).
nlohmann::ordered_json jsonFloat(float v);

}  // namespace tarvex::desktop
