/*
 * Gathers a frame as one vertex array and a list of commands pointing into it, both in drawing
 * order. Shapes wholly outside the cull rectangle are dropped before they add anything. Clip
 * commands sit in the same list and so split the triangles around them. batchFrom reads the
 * finished list and joins neighboring commands that can be drawn together.
 */
#include "engine/draw_list.h"

#include <algorithm>

namespace eng {

// Returns the index after the run that starts at first, which has to be a valid index. Commands of
// 6, 6 and 3 vertices starting at 0, 6 and 12 with one texture give a vertexCount of 15.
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

void DrawList::appendTriangles(const Texture* texture, const Node* source, std::uint32_t count) {
    // Filled in place: a command assembled on the stack and copied in is
    // read back wider than it was written, which stalls the copy.
    DrawCommand& cmd = commands_.emplace_back();
    cmd.type = DrawCommand::Type::Triangles;
    cmd.texture = texture;
    // The caller has to append its vertices first, because the start is counted back from the end
    // of the array.
    cmd.firstVertex = static_cast<std::uint32_t>(vertices_.size()) - count;
    cmd.vertexCount = count;
    cmd.source = source;
}

bool DrawList::culled(const Vec2* points, int count) const {
    if (!culling_) return false;
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    // Compares bounding boxes, so a rotated shape may be kept though it shows nothing. Shapes that
    // just touch the border are kept as well.
    return maxX < cull_.minX() || minX > cull_.maxX() || maxY < cull_.minY() || minY > cull_.maxY();
}

void DrawList::addQuad(const Texture* texture, const Vec2 corners[4], const Vec2 uv[4],
                       Color4B color, const Node* source) {
    if (culled(corners, 4)) return;
    // Two triangles: (bl, br, tr) and (bl, tr, tl), written in place: the
    // vector keeps its capacity between frames, so this is six stores.
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    const std::size_t first = vertices_.size();
    vertices_.resize(first + 6);
    DrawVertex* v = vertices_.data() + first;
    for (int i = 0; i < 6; ++i) v[i] = {corners[kOrder[i]], uv[kOrder[i]], color};
    appendTriangles(texture, source, 6);
}

void DrawList::addSolidQuad(const Vec2 corners[4], Color4B color, const Node* source) {
    static constexpr Vec2 kNoUv[4] = {};
    // The null texture is what marks a command as solid color.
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
            // The test above holds only if the last command ends right before the three new
            // vertices: start 0, count 6 and 9 vertices in total match.
            last.vertexCount += 3;
            return;
        }
    }
    appendTriangles(nullptr, source, 3);
}

// Each push needs a popClip after the node's children are drawn, as the director's visit does.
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
