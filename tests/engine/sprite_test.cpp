/*
 * Checks what sprites draw: which corners their quad has, which part of the texture it shows and
 * how the two follow flips, trimming, rotation and changes of frame. The fixture puts two images
 * and two sheet frames into the shared caches, and the tests create sprites from them by file,
 * frame or texture. Each drawing check goes through quadOf, which draws the node into an empty
 * DrawList and picks the four corners out of its six vertices. Expected values are worked out by
 * hand from pixel rectangles, or taken from another sprite. Positions have y going up, while
 * texture coordinates have v going down from the image's top row.
 */
#include <gtest/gtest.h>

#include "engine/all.h"
#include "harness/harness.h"
#include "harness/temp_dir.h"
#include "png_writer.h"

namespace tvx::test {
namespace {

using eng::Vec2;

// The image sizes, 8 × 4 and 64 × 32, are the divisors in the texture coordinates expected below.
class SpriteTest : public ::testing::Test {
protected:
    SpriteTest() {
        dir_.write("ball.png", solidPng(8, 4, 255, 255, 255));
        dir_.write("sheet.png", solidPng(64, 32, 255, 255, 255));
        HarnessOptions o;
        o.assetRoot = dir_.path();
        h_ = std::make_unique<Harness>(o);
        // Lines are still recorded while stderr is off; the fallback test reads them back. The
        // destructor turns stderr on again, since the setting would otherwise carry over into
        // later tests in the same process.
        eng::setLogToStderr(false);
        eng::clearLogLines();
        eng::Texture* sheet = eng::TextureCache::get().addImage("sheet.png");
        auto& frames = eng::SpriteFrameCache::get();
        // A trimmed frame: 20 × 30 pixels at (2, 4) in the sheet, cut from a 24 × 34 image, with
        // its centre moved by (1, -2).
        frames.addSpriteFrame(eng::SpriteFrame::create(sheet, eng::Rect(2, 4, 20, 30), Vec2(1, -2),
                                                       eng::Size(24, 34), "trim"),
                              "trim");
        // The last argument marks the frame as rotated. Its rectangle gives the upright size, 10 ×
        // 12, though it takes up 12 × 10 pixels in the sheet.
        frames.addSpriteFrame(eng::SpriteFrame::create(sheet, eng::Rect(30, 0, 10, 12), Vec2(),
                                                       eng::Size(10, 12), "turned", true),
                              "turned");
    }
    ~SpriteTest() override { eng::setLogToStderr(true); }

    // The one quad the sprite draws, as (corner, uv) pairs BL, BR, TR, TL.
    struct Quad {
        // Both arrays use the same corner order, so pos[i] and uv[i] belong to one vertex.
        Vec2 pos[4], uv[4];
        eng::Color4B color;
    };
    // Draws with the identity transform, so positions come out in the node's own space, where the
    // box starts at (0, 0).
    Quad quadOf(const eng::Node* node, eng::Color3B tint = eng::Color3B(),
                std::uint8_t opacity = 255) {
        eng::DrawList list;
        node->draw(list, eng::Affine(), opacity, tint);
        Quad q{};
        EXPECT_EQ(list.commands().size(), 1u);
        // ASSERT macros cannot be used in a function that returns a value, so a wrong vertex count
        // is reported by hand and the zeroed quad returned, before the indexing below could run
        // past the end.
        if (list.vertices().size() != 6) {
            ADD_FAILURE() << "expected one quad";
            return q;
        }
        // addQuad writes (bl, br, tr, bl, tr, tl).
        const auto& v = list.vertices();
        // The two triangles share bl and tr, so the first three vertices give three corners and
        // top-left is the last, at 5.
        const int index[4] = {0, 1, 2, 5};
        for (int i = 0; i < 4; ++i) {
            q.pos[i] = v[std::size_t(index[i])].pos;
            q.uv[i] = v[std::size_t(index[i])].uv;
        }
        // Taken from the bottom-left vertex; the other five are not compared.
        q.color = v[0].color;
        return q;
    }
    TempDir dir_;
    std::unique_ptr<Harness> h_;
};

// For values computed in floating point; where two quads should come from identical arithmetic,
// the tests compare exactly instead.
void expectVec(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

TEST_F(SpriteTest, FromFileCoversTheWholeImage) {
    eng::Sprite* s = eng::Sprite::create("ball.png");
    EXPECT_EQ(s->getContentSize(), eng::Size(8, 4));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->imageName(), "ball.png");
    // The sprite has no colour or opacity of its own set, so the tint and opacity passed in must
    // reach the vertices unchanged.
    Quad q = quadOf(s, eng::Color3B(100, 150, 200), 128);
    const Vec2 pos[4] = {{0, 0}, {8, 0}, {8, 4}, {0, 4}};
    // The bottom corners have v = 1 and the top ones v = 0, as v counts down from the image's
    // first row.
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        expectVec(q.pos[i], pos[i], "corner");
        expectVec(q.uv[i], uv[i], "uv");
    }
    EXPECT_EQ(q.color, eng::Color4B(100, 150, 200, 128));
}

TEST_F(SpriteTest, TextureRectSelectsPartOfTheImage) {
    eng::Sprite* s = eng::Sprite::create("ball.png", eng::Rect(2, 1, 4, 2));
    EXPECT_EQ(s->getContentSize(), eng::Size(4, 2));
    Quad q = quadOf(s);
    // The rectangle is measured from the image's top-left: x runs from 2 to 6 of 8, and y from 1
    // to 3 of 4. The bottom edge is therefore v = 3/4 and the top edge 1/4.
    expectVec(q.uv[0], {2.f / 8, 3.f / 4}, "bottom-left");
    expectVec(q.uv[2], {6.f / 8, 1.f / 4}, "top-right");
    expectVec(q.pos[2], {4, 2}, "top-right corner");
}

TEST_F(SpriteTest, FlipsMirrorTheTextureButNotTheBox) {
    eng::Sprite* s = eng::Sprite::create("ball.png");
    s->setFlippedX(true);
    Quad x = quadOf(s);
    expectVec(x.uv[0], {1, 1}, "x-flipped bottom-left");
    expectVec(x.uv[2], {0, 0}, "x-flipped top-right");
    expectVec(x.pos[0], {0, 0}, "box unchanged");
    // Undone first, so that the next quad shows the vertical flip alone.
    s->setFlippedX(false);
    s->setFlippedY(true);
    Quad y = quadOf(s);
    expectVec(y.uv[0], {0, 0}, "y-flipped bottom-left");
    expectVec(y.uv[2], {1, 1}, "y-flipped top-right");
    EXPECT_EQ(s->getContentSize(), eng::Size(8, 4));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(SpriteTest, TrimmedFrameKeepsItsUntrimmedBox) {
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("trim");
    EXPECT_EQ(s->getContentSize(), eng::Size(24, 34));
    Quad q = quadOf(s);
    // Centred in the 24 × 34 box, then moved by the offset (1, -2).
    expectVec(q.pos[0], {3, 0}, "bottom-left");
    // Horizontally (24 - 20) / 2 + 1 = 3 and vertically (34 - 30) / 2 - 2 = 0 give the
    // bottom-left; adding 20 × 30 gives (23, 30).
    expectVec(q.pos[2], {23, 30}, "top-right");
    expectVec(q.uv[3], {2.f / 64, 4.f / 32}, "top-left uv");
    s->setFlippedX(true);
    // The flip mirrors the offset too: (24 - 20) / 2 - 1 = 1, the same as the box width 24 less
    // the old right edge 23.
    expectVec(quadOf(s).pos[0], {1, 0}, "mirrored inside the box");
}

TEST_F(SpriteTest, RotatedFrameIsTurnedBackUpright) {
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("turned");
    EXPECT_EQ(s->getContentSize(), eng::Size(10, 12));
    Quad q = quadOf(s);
    // Stored turned clockwise in a 12 × 10 area at (30, 0): the upright
    // image's top-left is the area's top-right.
    expectVec(q.uv[3], {42.f / 64, 0}, "top-left");
    // Moving right along the upright top edge means moving down the area's right edge, from (42,
    // 0) to (42, 10). Likewise the upright bottom edge is the area's left edge, from (30, 0) to
    // (30, 10).
    expectVec(q.uv[2], {42.f / 64, 10.f / 32}, "top-right");
    expectVec(q.uv[1], {30.f / 64, 10.f / 32}, "bottom-right");
    expectVec(q.uv[0], {30.f / 64, 0}, "bottom-left");
}

// Flips must act on the upright image. Swapping left and right in the sheet would exchange this
// frame's top and bottom instead, because its upright height lies along the sheet's x axis.
TEST_F(SpriteTest, FlipsOfARotatedFrameSwapItsCorners) {
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("turned");
    const Quad upright = quadOf(s);
    struct FlipCase {
        bool x, y;
        // With corners numbered BL 0, BR 1, TR 2, TL 3, a horizontal flip exchanges 0 with 1 and 2
        // with 3, a vertical one 0 with 3 and 1 with 2, and both together give opposite corners.
        int from[4];  // the upright corner each corner's uv comes from
    };
    const FlipCase cases[] = {
        {true, false, {1, 0, 3, 2}},
        {false, true, {3, 2, 1, 0}},
        {true, true, {2, 3, 0, 1}},
    };
    for (const FlipCase& c : cases) {
        // Both flags are set on every turn, so nothing carries over from the case before.
        s->setFlippedX(c.x);
        s->setFlippedY(c.y);
        const Quad q = quadOf(s);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(q.uv[i], upright.uv[c.from[i]]) << "flip " << c.x << c.y << " corner " << i;
    }
}

TEST_F(SpriteTest, NamesFallBackFromFilesToFramesToThePlaceholder) {
    // No file is called "trim", so the frame is found; the single log line expected at the end
    // shows that this fallback is silent.
    EXPECT_EQ(eng::Sprite::create("trim")->getContentSize(), eng::Size(24, 34));
    EXPECT_EQ(eng::Sprite::create("ball.png")->getTexture()->name(), "ball.png");
    eng::Sprite* missing = eng::Sprite::create("nothing.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->getTexture()->isPlaceholder());
    // The sprite keeps the name it was asked for, not that of the placeholder it shows.
    EXPECT_EQ(missing->imageName(), "nothing.png");
    // The quad takes the placeholder's size, 8 × 8.
    EXPECT_EQ(quadOf(missing).pos[2], Vec2(8, 8));
    ASSERT_EQ(eng::recentLogLines().size(), 1u);
    EXPECT_NE(eng::recentLogLines()[0].find("nothing.png"), std::string::npos);
}

TEST_F(SpriteTest, FramesAndTexturesCanBeSwapped) {
    eng::Texture* ball = eng::TextureCache::get().addImage("ball.png");
    eng::Sprite* s = eng::Sprite::createWithTexture(ball);
    EXPECT_EQ(s->getContentSize(), eng::Size(8, 4));
    // The frame belongs to the sheet, so this changes the texture as well as the rectangle and the
    // untrimmed size.
    s->setSpriteFrame(eng::SpriteFrameCache::get().getSpriteFrameByName("trim"));
    EXPECT_EQ(s->getContentSize(), eng::Size(24, 34));
    EXPECT_EQ(s->getTextureRect(), eng::Rect(2, 4, 20, 30));
    eng::Sprite* part = eng::Sprite::createWithTexture(ball, eng::Rect(0, 0, 2, 2));
    EXPECT_EQ(part->getContentSize(), eng::Size(2, 2));
}

// A change of frame takes the frame's corners as they were made once for its
// texture; a sprite made from the frame (same flips, same rectangle by hand)
// makes them afresh at its draw: both must draw the same quad, to the bit.
TEST_F(SpriteTest, AChangeOfFrameDrawsWhatAFreshSpriteOfThatFrameDraws) {
    eng::Texture* sheet = eng::TextureCache::get().addImage("sheet.png");
    eng::Texture* ball = eng::TextureCache::get().addImage("ball.png");
    auto& frames = eng::SpriteFrameCache::get();
    // The same size as "trim" elsewhere in the sheet, another rotated one,
    // and one of another texture.
    frames.addSpriteFrame(eng::SpriteFrame::create(sheet, eng::Rect(40, 2, 20, 30), Vec2(-1, 2),
                                                   eng::Size(24, 34), "trim2"),
                          "trim2");
    frames.addSpriteFrame(eng::SpriteFrame::create(sheet, eng::Rect(3, 17, 7, 9), Vec2(),
                                                   eng::Size(7, 9), "turned2", true),
                          "turned2");
    frames.addSpriteFrame(
        eng::SpriteFrame::create(ball, eng::Rect(1, 1, 5, 3), Vec2(), eng::Size(5, 3), "ballpart"),
        "ballpart");
    // kX and kY are bits, and kXY is both. kKeep must be tested for before setFlips is called: -1
    // has every bit set and would turn both flips on.
    enum Flip { kNone = 0, kX = 1, kY = 2, kXY = 3, kKeep = -1 };
    // When the sheet's pixels are replaced (a new size, so new coordinates).
    enum Pixels { kSame, kBeforeChange, kAfterChange };
    struct Case {
        const char* from;
        const char* to;
        int flipBefore;  // set before the change
        int flipAfter;   // set after it, or kKeep
        bool rectAfter;  // a texture rectangle set by hand after the change
        Pixels pixels;
    };
    // The cases share one sheet and run in order, so a size given to it by one stays for those
    // after it. Between them they cover plain and rotated frames in both directions, the same
    // frame again, and a change of texture.
    const Case cases[] = {
        {"trim", "trim2", kNone, kKeep, false, kSame},
        {"trim", "trim2", kX, kKeep, false, kSame},
        {"trim", "trim", kXY, kKeep, false, kSame},
        {"trim", "turned", kY, kKeep, false, kSame},
        {"turned", "trim", kXY, kKeep, false, kSame},
        {"turned", "turned2", kX, kKeep, false, kSame},
        {"turned2", "turned", kY, kKeep, false, kSame},
        {"trim", "ballpart", kX, kKeep, false, kSame},
        {"ballpart", "trim", kNone, kY, false, kSame},
        {"trim", "turned", kNone, kX, false, kSame},
        {"turned", "trim2", kX, kNone, false, kSame},
        {"turned", "trim2", kY, kKeep, true, kSame},
        {"trim", "turned", kX, kKeep, false, kBeforeChange},
        {"turned", "trim", kY, kKeep, false, kAfterChange},
        {"trim", "trim2", kXY, kKeep, false, kBeforeChange},
    };
    const eng::Rect byHand(5, 6, 7, 8);
    int sheetWidth = 64, sheetHeight = 32;
    // Grows the sheet from 64 × 32 to 80 × 40 the first time, so x = 30 goes from 30/64 to 30/80
    // and coordinates kept from before no longer match. The pixel values do not matter, just the
    // size.
    auto newSheetPixels = [&] {
        sheetWidth += 16;
        sheetHeight += 8;
        sheet->replacePixels(sheetWidth, sheetHeight,
                             std::vector<std::uint8_t>(std::size_t(sheetWidth * sheetHeight * 4)));
    };
    auto setFlips = [](eng::Sprite* s, int flip) {
        s->setFlippedX(flip & kX);
        s->setFlippedY(flip & kY);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to + ", flips " +
                     std::to_string(c.flipBefore) + " then " + std::to_string(c.flipAfter) +
                     (c.rectAfter ? ", rect by hand" : "") + ", pixels " +
                     std::to_string(int(c.pixels)));
        eng::SpriteFrame* to = frames.getSpriteFrameByName(c.to);
        // Another sprite's change to the frame first made its corners.
        eng::Sprite* earlier = eng::Sprite::createWithSpriteFrameName(c.from);
        // Flipped differently from many of the cases, so corners shared through the frame must not
        // carry this sprite's flip over to s.
        earlier->setFlippedX(true);
        earlier->setSpriteFrame(to);
        quadOf(earlier);

        eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(c.from);
        setFlips(s, c.flipBefore);
        // Drawn once before the change, so that corners left over from the old frame would show in
        // the second draw.
        quadOf(s);
        // Here the target frame's corners have already been made for the old sheet size, and the
        // change must not take them as they are.
        if (c.pixels == kBeforeChange) newSheetPixels();
        s->setSpriteFrame(to);
        if (c.flipAfter != kKeep) setFlips(s, c.flipAfter);
        if (c.rectAfter) s->setTextureRect(byHand);
        // Here the change has already happened, so it is the draw that has to notice the new size.
        if (c.pixels == kAfterChange) newSheetPixels();
        const Quad changed = quadOf(s);

        eng::Sprite* fresh = eng::Sprite::createWithSpriteFrame(to);
        // Flips belong to the sprite and survive a change of frame, so without later ones the
        // fresh sprite needs those set before it.
        setFlips(fresh, c.flipAfter != kKeep ? c.flipAfter : c.flipBefore);
        if (c.rectAfter) fresh->setTextureRect(byHand);
        const Quad expected = quadOf(fresh);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(changed.uv[i], expected.uv[i]) << "corner " << i;
            EXPECT_EQ(changed.pos[i], expected.pos[i]) << "corner " << i;
        }
        EXPECT_EQ(s->getTexture(), fresh->getTexture());
        EXPECT_EQ(s->getContentSize(), fresh->getContentSize());
        EXPECT_EQ(s->getTextureRect(), fresh->getTextureRect());
        // The other sprite, drawn again, follows any new pixels as well.
        eng::Sprite* earlierFresh = eng::Sprite::createWithSpriteFrame(to);
        earlierFresh->setFlippedX(true);
        // Only texture coordinates are compared here, since a new sheet size alters those and
        // leaves the corner positions alone.
        const Quad again = quadOf(earlier), againExpected = quadOf(earlierFresh);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(again.uv[i], againExpected.uv[i]) << "corner " << i;
    }
    // A sprite holds the one texture it shows, however its frames change.
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("trim");
    // Counts are compared as differences, because the caches, the frames and the sprites made in
    // the loop may hold references too.
    const std::uint32_t sheetRefs = sheet->referenceCount(), ballRefs = ball->referenceCount();
    s->setSpriteFrame(frames.getSpriteFrameByName("trim2"));
    EXPECT_EQ(sheet->referenceCount(), sheetRefs);
    s->setSpriteFrame(frames.getSpriteFrameByName("ballpart"));
    // The sprite's single reference moves from the sheet to the ball; keeping the old texture
    // would leave the sheet's count unchanged.
    EXPECT_EQ(sheet->referenceCount(), sheetRefs - 1);
    EXPECT_EQ(ball->referenceCount(), ballRefs + 1);
}

}  // namespace
}  // namespace tvx::test
