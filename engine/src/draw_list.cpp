#include "engine/draw_list.h"

#include <algorithm>

namespace eng {

std::size_t batchFrom(const std::vector<DrawCommand>& commands, std::size_t first,
                      std::uint32_t& vertexCount) {
    const DrawCommand& c = commands[first];
    vertexCount = c.vertexCount;
    std::size_t j = first + 1;
    while (j < commands.size() && commands[j].type == DrawCommand::Type::Triangles &&
           commands[j].texture == c.texture &&
           commands[j].firstVertex == c.firstVertex + vertexCount) {
        vertexCount += commands[j].vertexCount;
        ++j;
    }
    return j;
}

void DrawList::addSolidQuad(const Vec2 corners[4], Color4B color, const Node* source) {
    static constexpr Vec2 kNoUv[4] = {};
    addQuad(nullptr, corners, kNoUv, color, source);
}

void DrawList::addSolidTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color, const Node* source) {
    const Vec2 points[3] = {a, b, c};
    if (culled(points, 3)) return;
    vertices_.push_back({a, Vec2(), color});
    vertices_.push_back({b, Vec2(), color});
    vertices_.push_back({c, Vec2(), color});
    // Consecutive solid triangles of one node (a draw node's dot fan) share
    // one command.
    if (!commands_.empty()) {
        DrawCommand& last = commands_.back();
        if (last.type == DrawCommand::Type::Triangles && !last.texture && last.source == source &&
            last.firstVertex + last.vertexCount + 3 == vertices_.size()) {
            last.vertexCount += 3;
            return;
        }
    }
    appendTriangles(nullptr, source, 3);
}

void DrawList::pushClip(Rect worldRect, const Node* source) {
    DrawCommand cmd;
    cmd.type = DrawCommand::Type::ClipPush;
    cmd.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    cmd.clip = worldRect;
    cmd.source = source;
    commands_.push_back(cmd);
}

void DrawList::popClip(const Node* source) {
    DrawCommand cmd;
    cmd.type = DrawCommand::Type::ClipPop;
    cmd.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    cmd.source = source;
    commands_.push_back(cmd);
}

}  // namespace eng
