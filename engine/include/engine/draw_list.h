#pragma once
// What a front end draws: after every frame the visible scene is flattened
// into triangles (in world design units) grouped into commands. Textured
// quads carry their texture; solid shapes have none. Clip commands bracket
// the commands they clip. Vectors keep their capacity between frames so a
// steady frame allocates nothing.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/geometry.h"

namespace eng {

class Node;
class Texture;

struct DrawVertex {
    Vec2 pos;       // world design units
    Vec2 uv;        // texture coordinates 0..1 (origin top-left of the texture)
    Color4B color;  // tint, with the displayed opacity in alpha
};

struct DrawCommand {
    enum class Type : std::uint8_t { Triangles, ClipPush, ClipPop };
    Type type = Type::Triangles;
    const Texture* texture = nullptr;  // null: solid colour
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;  // a multiple of 3
    Rect clip;                      // ClipPush: world design-unit rectangle
    const Node* source = nullptr;   // the node that produced it (tests, dumps)
};

// The triangle commands from `first` on that one draw call can take: the same
// texture and adjacent vertices. Returns the index after them and sets
// `vertexCount` to their vertices. `first` must be a triangle command.
std::size_t batchFrom(std::span<const DrawCommand> commands, std::size_t first,
                      std::uint32_t& vertexCount);

// Texture coordinates of a solid quad (they are not read).
inline constexpr Vec2 kSolidUv[4] = {};

class DrawList {
public:
    void clear() {
        vertexCount_ = 0;
        commandCount_ = 0;
    }
    // Room for this many quads (and a command each) before a frame needs more.
    void reserve(std::size_t quads) {
        if (vertices_.size() < quads * 6) vertices_.resize(quads * 6);
        if (commands_.size() < quads) commands_.resize(quads);
        noteStorage();
    }
    class RectRun;
    // Quads and triangles wholly outside this world rectangle are left out:
    // nothing of them could be seen. Without one, everything is kept.
    void setCullRect(Rect worldRect) {
        cullMinX_ = worldRect.minX();
        cullMinY_ = worldRect.minY();
        cullMaxX_ = worldRect.maxX();
        cullMaxY_ = worldRect.maxY();
        culling_ = true;
    }
    void clearCullRect() { culling_ = false; }
    // Whether nothing lying within this world box would be culled.
    bool keepsWithin(float minX, float minY, float maxX, float maxY) const {
        return !culling_ ||
               (minX >= cullMinX_ && maxX <= cullMaxX_ && minY >= cullMinY_ && maxY <= cullMaxY_);
    }
    // A textured quad: corners in world space in the order bottom-left,
    // bottom-right, top-right, top-left; uv likewise.
    void addQuad(const Texture* texture, const Vec2 corners[4], const Vec2 uv[4], Color4B color,
                 const Node* source);
    void addSolidQuad(const Vec2 corners[4], Color4B color, const Node* source);
    // The node-space rectangle (x0, y0)-(x1, y1) through `world`, which must
    // be axis-aligned (every node's is): the same quad as addQuad() of its
    // four corners through world.apply(), for a quarter of the arithmetic.
    // A null texture makes it solid.
    void addRect(const Texture* texture, const Affine& world, float x0, float y0, float x1,
                 float y1, const Vec2 uv[4], Color4B color, const Node* source);
    void addSolidTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color, const Node* source);
    // Triangles as they are, under one command (none when empty): what an
    // earlier frame's list held, kept by the node that drew it.
    void addTriangles(const Texture* texture, std::span<const DrawVertex> vertices,
                      const Node* source) {
        const std::size_t count = vertices.size();
        if (count == 0) return;
        if (vertexCount_ + count > vertexRoom_ || commandCount_ == commandRoom_) [[unlikely]]
            return addTrianglesGrowing(texture, vertices, source);
        DrawVertex* to = takeVertices(count);
        fillTriangles(takeCommand(), texture, source, static_cast<std::uint32_t>(count));
        // Last, so that a caller with nothing after it can leave to the copy.
        std::memcpy(static_cast<void*>(to), vertices.data(), vertices.size_bytes());
    }
    void pushClip(Rect worldRect, const Node* source);
    void popClip(const Node* source);

    std::span<const DrawVertex> vertices() const { return {vertices_.data(), vertexCount_}; }
    std::span<const DrawCommand> commands() const { return {commands_.data(), commandCount_}; }

private:
    // The next `count` vertices, left as an earlier frame wrote them: the
    // caller writes every field.
    DrawVertex* appendVertices(std::size_t count) {
        if (vertexCount_ + count > vertexRoom_) growVertices(count);
        return takeVertices(count);
    }
    DrawCommand& appendCommand() {
        if (commandCount_ == commandRoom_) growCommands(1);
        return takeCommand();
    }
    // The same, where room was made sure of.
    DrawVertex* takeVertices(std::size_t count) {
        DrawVertex* v = vertices_.data() + vertexCount_;
        vertexCount_ += count;
        return v;
    }
    DrawCommand& takeCommand() { return commands_[commandCount_++]; }
    bool hasRoomForQuad() const {
        return vertexCount_ + 6 <= vertexRoom_ && commandCount_ < commandRoom_;
    }
    // Room for `count` more.
    void growVertices(std::size_t count);
    void growCommands(std::size_t count);
    void noteStorage() {
        vertexRoom_ = vertices_.size();
        commandRoom_ = commands_.size();
    }
    // Makes room, then adds them: out of line and reached by a tail call,
    // as addRectGrowing() is.
    void addTrianglesGrowing(const Texture* texture, std::span<const DrawVertex> vertices,
                             const Node* source);
    // Room for `quads` more quads (and a command each).
    void makeRoomForQuads(std::size_t quads) {
        if (vertexCount_ + quads * 6 > vertexRoom_) growVertices(quads * 6);
        if (commandCount_ + quads > commandRoom_) growCommands(quads);
    }
    static void writeQuad(DrawVertex* v, float left, float right, float bottom, float top,
                          const Vec2 uv[4], Color4B color);
    static void writeTriangles(DrawCommand& cmd, const Texture* texture, const Node* source,
                               std::uint32_t firstVertex, std::uint32_t count) {
        cmd.type = DrawCommand::Type::Triangles;
        cmd.texture = texture;
        cmd.firstVertex = firstVertex;
        cmd.vertexCount = count;
        cmd.clip = Rect();
        cmd.source = source;
    }
    // Makes room, then adds the rect. Out of line and reached by a tail call,
    // so that the common path keeps nothing across a call, and each quad
    // saves and restores fewer registers.
    void addRectGrowing(const Texture* texture, const Affine& world, float x0, float y0, float x1,
                        float y1, const Vec2 uv[4], Color4B color, const Node* source);
    // The command of the last `count` vertices. Every field is written: the
    // slot holds an earlier frame's command.
    void appendTriangles(const Texture* texture, const Node* source, std::uint32_t count) {
        fillTriangles(appendCommand(), texture, source, count);
    }
    void fillTriangles(DrawCommand& cmd, const Texture* texture, const Node* source,
                       std::uint32_t count) {
        writeTriangles(cmd, texture, source, static_cast<std::uint32_t>(vertexCount_) - count,
                       count);
    }
    bool culled(const Vec2* points, int count) const;
    // An axis-aligned quad's spans: either end of each may be the lower one
    // (a negative scale flips it).
    bool culledSpans(float xA, float xB, float yA, float yB) const;
    // The cull rectangle's edges, summed once rather than for every quad.
    float cullMinX_ = 0.f, cullMinY_ = 0.f, cullMaxX_ = 0.f, cullMaxY_ = 0.f;
    bool culling_ = false;
    // Storage kept between frames, grown and never shrunk; a frame's list is
    // its first vertexCount_ and commandCount_ elements. Adding a quad then
    // neither constructs elements nor keeps a vector's size.
    std::vector<DrawVertex> vertices_;
    std::vector<DrawCommand> commands_;
    std::size_t vertexCount_ = 0;
    std::size_t commandCount_ = 0;
    // The vectors' sizes, kept as counts: a size is a division otherwise.
    std::size_t vertexRoom_ = 0;
    std::size_t commandRoom_ = 0;
};

// Inline: every sprite of a frame comes through here, and its corners are
// still in registers when it is called.
inline bool DrawList::culled(const Vec2* points, int count) const {
    if (!culling_) return false;
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = points[i].x < minX ? points[i].x : minX;
        maxX = maxX < points[i].x ? points[i].x : maxX;
        minY = points[i].y < minY ? points[i].y : minY;
        maxY = maxY < points[i].y ? points[i].y : maxY;
    }
    return maxX < cullMinX_ || minX > cullMaxX_ || maxY < cullMinY_ || minY > cullMaxY_;
}

inline bool DrawList::culledSpans(float xA, float xB, float yA, float yB) const {
    if (!culling_) return false;
    const float minX = xB < xA ? xB : xA, maxX = xA < xB ? xB : xA;
    const float minY = yB < yA ? yB : yA, maxY = yA < yB ? yB : yA;
    return maxX < cullMinX_ || minX > cullMaxX_ || maxY < cullMinY_ || minY > cullMaxY_;
}

inline void DrawList::addRect(const Texture* texture, const Affine& world, float x0, float y0,
                              float x1, float y1, const Vec2 uv[4], Color4B color,
                              const Node* source) {
    assert(world.isAxisAligned());
    const float left = world.a * x0 + world.tx, right = world.a * x1 + world.tx;
    const float bottom = world.d * y0 + world.ty, top = world.d * y1 + world.ty;
    if (culledSpans(left, right, bottom, top)) return;
    if (!hasRoomForQuad()) [[unlikely]]
        return addRectGrowing(texture, world, x0, y0, x1, y1, uv, color, source);
    writeQuad(takeVertices(6), left, right, bottom, top, uv, color);
    fillTriangles(takeCommand(), texture, source, 6);
}

inline void DrawList::writeQuad(DrawVertex* v, float left, float right, float bottom, float top,
                                const Vec2 uv[4], Color4B color) {
    const Vec2 t0 = uv[0], t1 = uv[1], t2 = uv[2], t3 = uv[3];
    v[0] = {{left, bottom}, t0, color};
    v[1] = {{right, bottom}, t1, color};
    v[2] = {{right, top}, t2, color};
    v[3] = {{left, bottom}, t0, color};
    v[4] = {{right, top}, t2, color};
    v[5] = {{left, top}, t3, color};
}

// Quads added one after another by a loop that adds nothing else meanwhile,
// straight into room made for all of them at the start: the write positions,
// counts and cull edges stay in locals, which the vertex stores cannot be
// taken to overwrite. Each add() adds what addRect() would of the same edges;
// the list's counts are set by finish().
class DrawList::RectRun {
    // Four floats in one register: the compilers' generic vectors, which
    // each target lowers to its own instructions (SSE, NEON, or scalars).
    using Lanes = float __attribute__((vector_size(16)));
    using LaneMask = std::int32_t __attribute__((vector_size(16)));

public:
    // A node-space rectangle's edges x0, y0, x1, y1 in one register.
    using Box = Lanes;
    RectRun(DrawList& list, std::size_t quads) : list_(list) {
        list.makeRoomForQuads(quads);
        vertex_ = list.vertices_.data() + list.vertexCount_;
        command_ = list.commands_.data() + list.commandCount_;
        span_ = packed({static_cast<std::uint32_t>(list.vertexCount_), 6});
        culling_ = list.culling_;
        cullMin_ = Lanes{list.cullMinX_, list.cullMinY_, 0.f, 0.f};
        cullMax_ = Lanes{list.cullMaxX_, list.cullMaxY_, 0.f, 0.f};
        roomEnd_ = command_ + quads;
    }
    RectRun(const RectRun&) = delete;
    RectRun& operator=(const RectRun&) = delete;
    // The node-space rectangle (x0, y0)-(x1, y1) through the world transform
    // (a, 0, 0, d, tx, ty): addRect()'s quad, its edges worked out four at a
    // time (each lane the same multiply and add as addRect()'s) and its
    // vertices put together from whole registers. `uv` holds the bottom-left
    // and the top-right corners' (u, v); the bottom-right corner takes the
    // top-right's u and the bottom-left's v, the top-left the other two, or,
    // with `crossed` (a frame stored turned in its texture), the other way
    // round.
    void add(const Texture* texture, float a, float d, float tx, float ty, float x0, float y0,
             float x1, float y1, const float uv[4], bool crossed, Color4B color,
             const Node* source) {
        add(texture, a, d, tx, ty, Box{x0, y0, x1, y1}, uv, crossed, color, source);
    }
    // The same, the rectangle's edges in a register as they were worked out.
    void add(const Texture* texture, float a, float d, float tx, float ty, Box box,
             const float uv[4], bool crossed, Color4B color, const Node* source) {
        assert(command_ != roomEnd_);
        if (!putQuad(a, d, tx, ty, box, uv, crossed, color)) return;
        DrawCommand& cmd = *command_;
        cmd.type = DrawCommand::Type::Triangles;
        cmd.texture = texture;
        std::memcpy(reinterpret_cast<char*>(&cmd) + offsetof(DrawCommand, firstVertex), &span_,
                    sizeof span_);
        cmd.clip = Rect();
        cmd.source = source;
        span_ += packed({6, 0});  // on to the next quad's vertices
        ++command_;
    }
    // add()'s vertices without a command of their own: finishShared() gives
    // all of them one, for quads of one texture and one node (a label's
    // glyphs), which a renderer draws in one call either way. A run uses
    // either this or add(), not both.
    void addShared(float a, float d, float tx, float ty, float x0, float y0, float x1, float y1,
                   const float uv[4], bool crossed, Color4B color) {
        putQuad(a, d, tx, ty, Box{x0, y0, x1, y1}, uv, crossed, color);
    }
    void finishShared(const Texture* texture, const Node* source) {
        const std::uint32_t first = unpacked(span_).first;
        const auto count = std::uint32_t(vertex_ - (list_.vertices_.data() + first));
        if (count != 0) {
            writeTriangles(*command_, texture, source, first, count);
            ++command_;
        }
        finish();
    }
    void finish() {
        list_.vertexCount_ = std::size_t(vertex_ - list_.vertices_.data());
        list_.commandCount_ = std::size_t(command_ - list_.commands_.data());
    }

private:
    // The quad's six vertices, unless it is culled; whether it was kept.
    bool putQuad(float a, float d, float tx, float ty, Box box, const float uv[4], bool crossed,
                 Color4B color) {
        // left, bottom, right, top
        const Lanes edges = box * Lanes{a, d, a, d} + Lanes{tx, ty, tx, ty};
        if (culling_) {
            // culledSpans(): lanes 0 and 1 of `low` and `high` hold the x and
            // y spans' ends, each picked by the same comparison.
            const Lanes swapped = __builtin_shufflevector(edges, edges, 2, 3, 0, 1);
            const Lanes low = swapped < edges ? swapped : edges;
            const Lanes high = edges < swapped ? swapped : edges;
            const LaneMask out = (high < cullMin_) | (low > cullMax_);
            // Lanes 0 and 1 read as one word: one test and one branch, not
            // four, for a quad nearly always kept.
            std::uint64_t outXY;
            std::memcpy(&outXY, &out, sizeof outXY);
            if (outXY != 0) return false;
        }
        static_assert(sizeof(Lanes) == 2 * sizeof(Vec2) &&
                      offsetof(DrawVertex, uv) == sizeof(Vec2));
        Lanes corners;
        std::memcpy(&corners, uv, sizeof corners);
        const Lanes mixed =
            crossed ? __builtin_shufflevector(corners, corners, 2, 3, 0, 1) : corners;
        // (pos, uv) of the corners bottom-left, bottom-right, top-right, top-left.
        const Lanes bl = __builtin_shufflevector(edges, corners, 0, 1, 4, 5);
        const Lanes br = __builtin_shufflevector(edges, mixed, 2, 1, 6, 5);
        const Lanes tr = __builtin_shufflevector(edges, corners, 2, 3, 6, 7);
        const Lanes tl = __builtin_shufflevector(edges, mixed, 0, 3, 4, 7);
        DrawVertex* v = vertex_;
        const Lanes order[6] = {bl, br, tr, bl, tr, tl};
        for (int k = 0; k < 6; ++k) {
            std::memcpy(static_cast<void*>(&v[k]), &order[k], sizeof(Lanes));
            v[k].color = color;
        }
        vertex_ += 6;
        return true;
    }
    // A command's firstVertex and vertexCount as it lays them out, kept in
    // one word so that add() stores them at once. The first never reaches
    // 2^32, so a sum of spans carries nothing into the count.
    struct VertexSpan {
        std::uint32_t first, count;
    };
    static_assert(offsetof(DrawCommand, vertexCount) ==
                      offsetof(DrawCommand, firstVertex) + sizeof(std::uint32_t) &&
                  sizeof(VertexSpan) == sizeof(std::uint64_t));
    // By memcpy: the browser build's standard library has no std::bit_cast.
    static std::uint64_t packed(VertexSpan span) {
        std::uint64_t word;
        std::memcpy(&word, &span, sizeof word);
        return word;
    }
    static VertexSpan unpacked(std::uint64_t word) {
        VertexSpan span;
        std::memcpy(&span, &word, sizeof span);
        return span;
    }
    DrawList& list_;
    DrawVertex* vertex_;
    DrawCommand* command_;
    std::uint64_t span_;  // the next quad's command's VertexSpan
    bool culling_;
    Lanes cullMin_, cullMax_;     // lanes 0 and 1: the cull rectangle's x and y
    const DrawCommand* roomEnd_;  // past the last command there is room for
};

inline void DrawList::addQuad(const Texture* texture, const Vec2 corners[4], const Vec2 uv[4],
                              Color4B color, const Node* source) {
    if (culled(corners, 4)) return;
    // Two triangles: (bl, br, tr) and (bl, tr, tl), written in place: the
    // vector keeps its capacity between frames.
    // Read once: the vertex stores below could alias the arguments.
    const Vec2 c0 = corners[0], c1 = corners[1], c2 = corners[2], c3 = corners[3];
    const Vec2 t0 = uv[0], t1 = uv[1], t2 = uv[2], t3 = uv[3];
    // Written in place: six vertices assembled on the stack and copied in
    // are read back across the 20-byte stores, which stalls the copy.
    DrawVertex* v = appendVertices(6);
    v[0] = {c0, t0, color};
    v[1] = {c1, t1, color};
    v[2] = {c2, t2, color};
    v[3] = {c0, t0, color};
    v[4] = {c2, t2, color};
    v[5] = {c3, t3, color};
    appendTriangles(texture, source, 6);
}

}  // namespace eng
