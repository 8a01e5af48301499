/*
 * Builds a frame's vertices and the commands that refer to them by range, and joins neighbouring
 * commands into batches. Storage is sized ahead of use, with separate counts of what is filled, so
 * the growing paths run only when room is short.
 */
#include "engine/draw_list.h"

#include <algorithm>

namespace eng {

// `first` must index a Triangles command, as its own type is not tested. Commands join while
// texture and vertex range both continue: ranges 0 to 5 and 6 to 11 give 12 vertices and return
// `first` + 2. A clip command ends the batch.
std::size_t batchFrom(std::span<const DrawCommand> commands, std::size_t first,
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
    addQuad(nullptr, corners, kSolidUv, color, source);
}

// At least doubles, so repeated growth stays rare: 8 slots with 6 filled and 6 more wanted become
// 16. The resize may move the vertices, so earlier pointers into them must not be kept.
void DrawList::growVertices(std::size_t count) {
    vertices_.resize(std::max(vertices_.size() * 2, vertexCount_ + count));
    noteStorage();
}

void DrawList::addRectGrowing(const Texture* texture, const Affine& world, float x0, float y0,
                              float x1, float y1, const Vec2 uv[4], Color4B color,
                              const Node* source) {
    // Six vertices are a quad's two triangles. Both arrays get room before addRect() is tried
    // again.
    if (vertexCount_ + 6 > vertexRoom_) growVertices(6);
    if (commandCount_ == commandRoom_) growCommands(1);
    addRect(texture, world, x0, y0, x1, y1, uv, color, source);
}

void DrawList::growCommands(std::size_t count) {
    commands_.resize(std::max(commands_.size() * 2, commandCount_ + count));
    noteStorage();
}

void DrawList::addSolidTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color, const Node* source) {
    const Vec2 points[3] = {a, b, c};
    if (culled(points, 3)) return;
    DrawVertex* v = appendVertices(3);
    v[0] = {a, Vec2(), color};
    v[1] = {b, Vec2(), color};
    v[2] = {c, Vec2(), color};
    // Consecutive solid triangles of one node (a draw node's dot fan) share
    // one command.
    if (commandCount_ != 0) {
        DrawCommand& last = commands_[commandCount_ - 1];
        // The new vertices are already counted: a command at 12 with 3 vertices joins when the
        // count is 18. A clip in between fails the type test.
        if (last.type == DrawCommand::Type::Triangles && !last.texture && last.source == source &&
            last.firstVertex + last.vertexCount + 3 == vertexCount_) {
            last.vertexCount += 3;
            return;
        }
    }
    appendTriangles(nullptr, source, 3);
}

void DrawList::addTrianglesGrowing(const Texture* texture, std::span<const DrawVertex> vertices,
                                   const Node* source) {
    if (vertexCount_ + vertices.size() > vertexRoom_) growVertices(vertices.size());
    if (commandCount_ == commandRoom_) growCommands(1);
    addTriangles(texture, vertices, source);
}

// Holds no vertices, only the position reached so far.
void DrawList::pushClip(Rect worldRect, const Node* source) {
    // Assigned whole: the slot holds an earlier frame's command.
    appendCommand() = {DrawCommand::Type::ClipPush,
                       nullptr,
                       static_cast<std::uint32_t>(vertexCount_),
                       0,
                       worldRect,
                       source};
}

void DrawList::popClip(const Node* source) {
    appendCommand() = {DrawCommand::Type::ClipPop,
                       nullptr,
                       static_cast<std::uint32_t>(vertexCount_),
                       0,
                       Rect(),
                       source};
}

}  // namespace eng
