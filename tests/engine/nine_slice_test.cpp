/*
 * Tests images cut by cap insets into a grid of 3 × 3 slices, where the corners keep their size
 * and the rest stretches to fill the content size. slices fills nine pairs of destination and
 * source rectangles, row by row from the bottom left, and draw makes a quad of each one that has
 * an area. Destinations are in node space with y growing upwards, sources in image pixels with y
 * growing downwards, so the bottom row of slices samples the last rows of the image.
 */
#include <gtest/gtest.h>

#include "engine/all.h"
#include "harness/harness.h"
#include "harness/temp_dir.h"
#include "png_writer.h"

namespace tvx::test {
namespace {

using eng::Rect;
using Slice = eng::NineSlice::Slice;

class NineSliceTest : public ::testing::Test {
protected:
    NineSliceTest() {
        // The images are plain white because only their sizes matter here. Caps of 50 on each side
        // of 254 × 104 leave a centre of 154 × 4.
        dir_.write("small_button.png", solidPng(254, 104, 255, 255, 255));
        dir_.write("blank_40x40_16.png", solidPng(40, 40, 255, 255, 255));
        dir_.write("atlas.png", solidPng(100, 50, 255, 255, 255));
        HarnessOptions o;
        o.assetRoot = dir_.path();
        h_ = std::make_unique<Harness>(o);
    }
    // slices writes through a bare pointer, so the array must have room for all nine entries.
    std::array<Slice, 9> slicesOf(const eng::NineSlice* n) {
        std::array<Slice, 9> out{};
        n->slices(out.data());
        return out;
    }
    TempDir dir_;
    std::unique_ptr<Harness> h_;
};

// The nine destination rectangles must tile the content exactly: every
// column and row meets its neighbour, and the outer edges are the box's.
void expectTiles(const std::array<Slice, 9>& s, eng::Size box) {
    // A slice's index is row * 3 + col with row 0 at the bottom, so 6 + col is the top row.
    for (int row = 0; row < 3; ++row) {
        EXPECT_FLOAT_EQ(s[std::size_t(row * 3)].dest.minX(), 0.f);
        EXPECT_FLOAT_EQ(s[std::size_t(row * 3 + 2)].dest.maxX(), box.width);
        for (int col = 0; col < 2; ++col)
            EXPECT_FLOAT_EQ(s[std::size_t(row * 3 + col)].dest.maxX(),
                            s[std::size_t(row * 3 + col + 1)].dest.minX());
    }
    for (int col = 0; col < 3; ++col) {
        EXPECT_FLOAT_EQ(s[std::size_t(col)].dest.minY(), 0.f);
        EXPECT_FLOAT_EQ(s[std::size_t(6 + col)].dest.maxY(), box.height);
        for (int row = 0; row < 2; ++row)
            EXPECT_FLOAT_EQ(s[std::size_t(row * 3 + col)].dest.maxY(),
                            s[std::size_t((row + 1) * 3 + col)].dest.minY());
    }
    // The checks above follow one row or one column at a time; the total area ties them together,
    // as a gap or overlap they miss can change the sum.
    float area = 0;
    for (const Slice& slice : s) area += slice.dest.size.width * slice.dest.size.height;
    EXPECT_FLOAT_EQ(area, box.width * box.height);
}

TEST_F(NineSliceTest, StretchedButtonKeepsCornersAndStretchesEdges) {
    auto* n =
        eng::NineSlice::create("small_button.png", Rect(0, 0, 254, 104), Rect(50, 50, 154, 4));
    EXPECT_EQ(n->getContentSize(), eng::Size(254, 104));
    // 300 - 2 × 50 leaves 200 for the middle column and 120 - 2 × 50 leaves 20 for the middle row;
    // the corners stay 50 × 50.
    n->setContentSize(eng::Size(300, 120));
    const auto s = slicesOf(n);
    expectTiles(s, eng::Size(300, 120));
    // Bottom row first; node space grows upwards, the image downwards.
    const Rect dest[9] = {{0, 0, 50, 50},  {50, 0, 200, 50},  {250, 0, 50, 50},
                          {0, 50, 50, 20}, {50, 50, 200, 20}, {250, 50, 50, 20},
                          {0, 70, 50, 50}, {50, 70, 200, 50}, {250, 70, 50, 50}};
    // The bottom row starts at image y 50 + 4 = 54 and ends at 104, while the top row starts at 0.
    const Rect src[9] = {{0, 54, 50, 50}, {50, 54, 154, 50}, {204, 54, 50, 50},
                         {0, 50, 50, 4},  {50, 50, 154, 4},  {204, 50, 50, 4},
                         {0, 0, 50, 50},  {50, 0, 154, 50},  {204, 0, 50, 50}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(s[std::size_t(i)].dest, dest[i]) << "slice " << i;
        EXPECT_EQ(s[std::size_t(i)].src, src[i]) << "slice " << i;
    }
    // Drawn as nine quads; the top-left corner samples the image's corner.
    eng::DrawList list;
    n->draw(list, eng::Affine(), 255, eng::Color3B(100, 100, 100));
    ASSERT_EQ(list.commands().size(), 9u);
    // A quad has six vertices, so slice 6 starts at index 36, and its vertex 5 is the top-left
    // corner. This holds only because all nine slices are drawn; a skipped one would shift the
    // later quads.
    const eng::DrawVertex& topLeftOfTopLeft = list.vertices()[6 * 6 + 5];
    EXPECT_EQ(topLeftOfTopLeft.pos, eng::Vec2(0, 120));
    EXPECT_EQ(topLeftOfTopLeft.uv, eng::Vec2(0, 0));
    const eng::DrawVertex& bottomRightOfBottomLeft = list.vertices()[1];
    EXPECT_EQ(bottomRightOfBottomLeft.pos, eng::Vec2(50, 0));
    // Texture coordinates are fractions of the image: 50 of 254 pixels across, and 1 at its lower
    // edge.
    EXPECT_FLOAT_EQ(bottomRightOfBottomLeft.uv.x, 50.f / 254);
    EXPECT_FLOAT_EQ(bottomRightOfBottomLeft.uv.y, 1.f);
    EXPECT_EQ(topLeftOfTopLeft.color, eng::Color4B(100, 100, 100, 255));
}

TEST_F(NineSliceTest, CapsShrinkInProportionWhenTheBoxIsSmaller) {
    // Caps that do not fit share the length in proportion: 60 for caps of 50 + 50 gives 30 each,
    // and 40 gives 20. Each axis shrinks by itself, so the 20 × 300 box has caps 10 wide but still
    // 50 high.
    const struct {
        eng::Size box;
        float left, bottom;  // resulting cap sizes
    } cases[] = {
        {{60, 40}, 30, 20},    // both axes too small: centre vanishes
        {{100, 104}, 50, 50},  // exactly the caps
        {{20, 300}, 10, 50},   // only the width is short
        {{0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        // An empty source rectangle selects the whole image.
        auto* n = eng::NineSlice::create("small_button.png", Rect(), Rect(50, 50, 154, 4));
        n->setContentSize(c.box);
        const auto s = slicesOf(n);
        expectTiles(s, c.box);
        EXPECT_FLOAT_EQ(s[0].dest.size.width, c.left) << c.box.width;
        EXPECT_FLOAT_EQ(s[0].dest.size.height, c.bottom) << c.box.height;
        EXPECT_FLOAT_EQ(s[8].dest.size.width, c.left);
        EXPECT_FLOAT_EQ(s[8].dest.size.height, c.bottom);
    }
    // Slices squeezed to nothing draw nothing.
    auto* n = eng::NineSlice::create("small_button.png", Rect(), Rect(50, 50, 154, 4));
    n->setContentSize(eng::Size(60, 40));
    eng::DrawList list;
    n->draw(list, eng::Affine(), 255, eng::Color3B());
    // At 60 × 40 the middle column and the middle row have no extent, which removes five slices
    // and leaves the four corners.
    EXPECT_EQ(list.commands().size(), 4u);
}

TEST_F(NineSliceTest, SourceRectAndDefaultInsets) {
    auto* part = eng::NineSlice::create("atlas.png", Rect(60, 10, 30, 30), Rect(10, 10, 10, 10));
    EXPECT_EQ(part->getContentSize(), eng::Size(30, 30));
    // Insets count from the source rectangle, not from the image, so this slice starts at (60, 10)
    // and takes the 10 × 10 cap from there.
    EXPECT_EQ(slicesOf(part)[6].src, Rect(60, 10, 10, 10));  // image top-left corner
    auto* thirds = eng::NineSlice::create("atlas.png");
    // Without insets the image is cut into equal thirds along both axes.
    EXPECT_EQ(thirds->getCapInsets(), Rect(100.f / 3, 50.f / 3, 100.f / 3, 50.f / 3));
    // Insets beyond the source are pulled inside it.
    auto* wide =
        eng::NineSlice::create("blank_40x40_16.png", Rect(0, 0, 40, 40), Rect(16, 16, 80, 8));
    // 16 + 80 reaches past the source width of 40, so the width is cut to 40 - 16 = 24. The height
    // fits, as 16 + 8 = 24, and stays at 8.
    EXPECT_EQ(wide->getCapInsets(), Rect(16, 16, 24, 8));
}

}  // namespace
}  // namespace tvx::test
