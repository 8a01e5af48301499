// Sprite-sheet property lists: a <plist> whose top <dict> holds "frames"
// (frame name -> frame dict) and "metadata".
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/resources.h"

namespace eng {
namespace {

bool containsNoCase(const std::string& text, const char* needle) {
    auto it = std::search(text.begin(), text.end(), needle, needle + std::strlen(needle),
                          [](char a, char b) {
                              return std::toupper(static_cast<unsigned char>(a)) ==
                                     std::toupper(static_cast<unsigned char>(b));
                          });
    return it != text.end();
}

// Entity declarations and internal DTD subsets are refused outright, before
// any parsing, so no expansion (billion laughs) or external fetch can start.
// The standard plist DOCTYPE (PUBLIC id + URL, no subset) is accepted.
bool hasUnsafeDoctype(const std::string& xml) {
    if (containsNoCase(xml, "<!ENTITY")) return true;
    std::size_t pos = 0;
    while (true) {
        std::size_t start = xml.find("<!", pos);
        if (start == std::string::npos) return false;
        if (xml.compare(start, 4, "<!--") == 0) {
            std::size_t end = xml.find("-->", start + 4);
            if (end == std::string::npos) return false;
            pos = end + 3;
            continue;
        }
        if (xml.size() - start >= 9 && containsNoCase(xml.substr(start, 9), "<!DOCTYPE")) {
            // Quoted identifiers may not hide a '[' from us: skip them.
            char quote = 0;
            for (std::size_t i = start + 9; i < xml.size(); ++i) {
                char c = xml[i];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '[') {
                    return true;
                } else if (c == '>') {
                    break;
                }
            }
        }
        pos = start + 2;
    }
}

// "{{x,y},{w,h}}", "{x,y}": exactly `count` numbers between braces and commas.
bool parseNumbers(const char* text, float* out, int count) {
    int n = 0;
    const char* p = text;
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
            continue;
        }
        if (n == count) return false;
        char* end = nullptr;
        float v = std::strtof(p, &end);
        if (end == p) return false;
        out[n++] = v;
        p = end;
    }
    return n == count;
}

// A plist dict is a flat run of <key> elements each followed by its value.
pugi::xml_node valueFor(pugi::xml_node dict, const char* key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (std::strcmp(k.child_value(), key) == 0) return k.next_sibling();
    }
    return {};
}

bool parseFrame(const std::string& name, pugi::xml_node dict, SheetFrame& out) {
    out.name = name;
    pugi::xml_node frame = valueFor(dict, "frame");
    float r[4];
    if (std::strcmp(frame.name(), "string") != 0 || !parseNumbers(frame.child_value(), r, 4))
        return false;
    if (r[2] < 0 || r[3] < 0) return false;
    out.rect = Rect(r[0], r[1], r[2], r[3]);
    if (pugi::xml_node offset = valueFor(dict, "offset")) {
        float o[2];
        if (!parseNumbers(offset.child_value(), o, 2)) return false;
        out.offset = Vec2(o[0], o[1]);
    }
    out.sourceSize = out.rect.size;
    if (pugi::xml_node source = valueFor(dict, "sourceSize")) {
        float s[2];
        if (!parseNumbers(source.child_value(), s, 2)) return false;
        out.sourceSize = Size(s[0], s[1]);
    }
    if (pugi::xml_node rotated = valueFor(dict, "rotated")) {
        out.rotated = std::strcmp(rotated.name(), "true") == 0;
    }
    return true;
}

}  // namespace

std::optional<SheetData> parseSpriteSheet(const std::string& xml) {
    if (hasUnsafeDoctype(xml)) return std::nullopt;
    pugi::xml_document doc;
    // No parse_doctype: the DOCTYPE is skipped, never interpreted.
    constexpr unsigned kOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol;
    if (!doc.load_buffer(xml.data(), xml.size(), kOptions)) return std::nullopt;
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) return std::nullopt;
    pugi::xml_node frames = valueFor(root, "frames");
    if (std::strcmp(frames.name(), "dict") != 0) return std::nullopt;

    SheetData data;
    if (pugi::xml_node meta = valueFor(root, "metadata")) {
        if (pugi::xml_node format = valueFor(meta, "format")) {
            if (std::strtol(format.child_value(), nullptr, 10) != 2) return std::nullopt;
        }
        data.textureFile = valueFor(meta, "textureFileName").child_value();
    }
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node dict = k.next_sibling();
        if (std::strcmp(dict.name(), "dict") != 0) return std::nullopt;
        SheetFrame frame;
        if (!parseFrame(k.child_value(), dict, frame)) return std::nullopt;
        data.frames.push_back(std::move(frame));
    }
    return data;
}

}  // namespace eng
