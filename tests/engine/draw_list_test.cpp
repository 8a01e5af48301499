// A run of quads sharing one command must leave the same vertices as the same
// quads added one command each, and its command must cover exactly the
// vertices those commands covered, whatever the culling keeps.
#include "engine/draw_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tvx::test {
namespace {

struct QuadEdges {
    float x0, y0, x1, y1;
};

struct SharedCase {
    const char* name;
    std::vector<QuadEdges> quads;
    bool cull;
    eng::Rect cullRect;
    bool earlierQuad;  // the list already holds a quad of its own
};

void addRun(eng::DrawList& list, const SharedCase& c, bool shared, const eng::Texture* texture,
            const eng::Node* source) {
    static constexpr float kUv[4] = {0.25f, 0.75f, 0.5f, 0.125f};
    const float a = 2.f, d = -1.5f, tx = 10.f, ty = 300.f;
    eng::DrawList::RectRun run(list, c.quads.size());
    for (std::size_t i = 0; i < c.quads.size(); ++i) {
        const QuadEdges& q = c.quads[i];
        const eng::Color4B color(std::uint8_t(10 * i), 20, 30, 255);
        if (shared) {
            run.addShared(a, d, tx, ty, q.x0, q.y0, q.x1, q.y1, kUv, false, color);
        } else {
            run.add(texture, a, d, tx, ty, q.x0, q.y0, q.x1, q.y1, kUv, false, color, source);
        }
    }
    if (shared) {
        run.finishShared(texture, source);
    } else {
        run.finish();
    }
}

TEST(DrawListTest, ASharedRunMatchesOneCommandAQuad) {
    const std::vector<QuadEdges> row = {
        {0, 0, 10, 20}, {12, 0, 22, 20}, {24, 0, 34, 20}, {36, 0, 46, 20}};
    // With a = 2 and tx = 10 the quads span x 10-30, 34-54, 58-78, 82-102.
    const SharedCase cases[] = {
        {"no culling", row, false, {}, false},
        {"after an earlier quad", row, false, {}, true},
        {"nothing culled", row, true, eng::Rect(0, 0, 200, 400), false},
        {"the first two culled", row, true, eng::Rect(56, 0, 200, 400), true},
        {"the middle ones culled",
         {{0, 0, 10, 20}, {100, 0, 110, 20}, {12, 0, 22, 20}},
         true,
         eng::Rect(0, 0, 60, 400),
         false},
        {"everything culled", row, true, eng::Rect(500, 0, 10, 10), true},
        {"an empty run", {}, false, {}, true},
    };
    const eng::Texture* texture = reinterpret_cast<const eng::Texture*>(std::uintptr_t(64));
    const eng::Node* source = reinterpret_cast<const eng::Node*>(std::uintptr_t(128));
    for (const SharedCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::DrawList lists[2];
        for (int shared = 0; shared < 2; ++shared) {
            eng::DrawList& list = lists[shared];
            if (c.earlierQuad) {
                const eng::Vec2 corners[4] = {{60, 1}, {61, 1}, {61, 2}, {60, 2}};
                list.addSolidQuad(corners, eng::Color4B(1, 2, 3, 4), nullptr);
            }
            if (c.cull) list.setCullRect(c.cullRect);
            addRun(list, c, shared == 1, texture, source);
        }
        const eng::DrawList &each = lists[0], &one = lists[1];
        ASSERT_EQ(one.vertices().size(), each.vertices().size());
        for (std::size_t v = 0; v < each.vertices().size(); ++v) {
            SCOPED_TRACE(v);
            EXPECT_EQ(one.vertices()[v].pos, each.vertices()[v].pos);
            EXPECT_EQ(one.vertices()[v].uv, each.vertices()[v].uv);
            EXPECT_EQ(one.vertices()[v].color, each.vertices()[v].color);
        }
        // The quads' commands, after whatever the list held before.
        const std::size_t before = c.earlierQuad ? 1 : 0;
        ASSERT_GE(each.commands().size(), before);
        const std::size_t kept = each.commands().size() - before;
        if (kept == 0) {
            EXPECT_EQ(one.commands().size(), before);
            continue;
        }
        ASSERT_EQ(one.commands().size(), before + 1);
        const eng::DrawCommand& merged = one.commands()[before];
        EXPECT_EQ(merged.type, eng::DrawCommand::Type::Triangles);
        EXPECT_EQ(merged.texture, texture);
        EXPECT_EQ(merged.source, source);
        EXPECT_EQ(merged.firstVertex, each.commands()[before].firstVertex);
        EXPECT_EQ(merged.vertexCount, 6 * kept);
        // And a renderer batches the two lists into the same calls.
        std::uint32_t eachCount = 0, oneCount = 0;
        EXPECT_EQ(eng::batchFrom(each.commands(), before, eachCount), each.commands().size());
        EXPECT_EQ(eng::batchFrom(one.commands(), before, oneCount), one.commands().size());
        EXPECT_EQ(oneCount, eachCount);
    }
}

// Kept triangles go in after whatever the frame holds, under one command
// that overwrites every field of the slot an earlier frame left, whether
// the list has room for them, must grow its vertices, or its commands only.
TEST(DrawListTest, KeptTrianglesFollowTheFramesEarlierCommands) {
    struct Case {
        const char* name;
        std::size_t reservedQuads;
        std::size_t earlierTriangles;  // solid triangles before, a command each
        std::size_t vertices;          // kept vertices added
    };
    const Case cases[] = {
        {"into an empty list", 0, 0, 6},    {"after earlier triangles, within the room", 32, 2, 12},
        {"growing the vertices", 2, 1, 60}, {"growing the commands only", 3, 3, 6},
        {"nothing kept", 4, 1, 0},
    };
    const eng::Texture* texture = reinterpret_cast<const eng::Texture*>(std::uintptr_t(64));
    const eng::Node* source = reinterpret_cast<const eng::Node*>(std::uintptr_t(128));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::DrawList list;
        list.reserve(c.reservedQuads);
        // An earlier frame leaves clip commands in the slots this one reuses
        // (within the room reserved, which they must not grow).
        const std::size_t stale = c.reservedQuads == 0
                                      ? c.earlierTriangles + 1
                                      : std::min(c.reservedQuads, c.earlierTriangles + 1);
        for (std::size_t i = 0; i < stale; ++i) list.pushClip(eng::Rect(1, 2, 3, 4), nullptr);
        list.clear();
        for (std::size_t i = 0; i < c.earlierTriangles; ++i) {
            const float x = float(i);
            // Another source each, so that none joins the one before.
            list.addSolidTriangle({x, 0}, {x + 1, 0}, {x, 1}, eng::Color4B(9, 9, 9, 9),
                                  reinterpret_cast<const eng::Node*>(std::uintptr_t(8 * (i + 1))));
        }
        std::vector<eng::DrawVertex> kept(c.vertices);
        for (std::size_t i = 0; i < kept.size(); ++i)
            kept[i] = {{float(i), 2.f * float(i)},
                       {0.5f, float(i) / 64.f},
                       eng::Color4B(std::uint8_t(i), 1, 2, 3)};
        list.addTriangles(texture, kept, source);
        const std::size_t before = 3 * c.earlierTriangles;
        ASSERT_EQ(list.vertices().size(), before + kept.size());
        for (std::size_t i = 0; i < before; ++i) EXPECT_EQ(list.vertices()[i].color.r, 9);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            SCOPED_TRACE(i);
            const eng::DrawVertex& v = list.vertices()[before + i];
            EXPECT_EQ(v.pos, kept[i].pos);
            EXPECT_EQ(v.uv, kept[i].uv);
            EXPECT_EQ(v.color, kept[i].color);
        }
        ASSERT_EQ(list.commands().size(), c.earlierTriangles + (kept.empty() ? 0 : 1));
        if (kept.empty()) continue;
        const eng::DrawCommand& cmd = list.commands().back();
        EXPECT_EQ(cmd.type, eng::DrawCommand::Type::Triangles);
        EXPECT_EQ(cmd.texture, texture);
        EXPECT_EQ(cmd.source, source);
        EXPECT_EQ(cmd.firstVertex, before);
        EXPECT_EQ(cmd.vertexCount, kept.size());
        EXPECT_EQ(cmd.clip, eng::Rect());
    }
}

}  // namespace
}  // namespace tvx::test
