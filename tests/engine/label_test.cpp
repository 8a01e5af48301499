/*
 * Checks how labels measure, wrap, rasterise and draw, using a real font linked into a temporary
 * asset directory. Layout tests compare labels with each other rather than with fixed widths,
 * since the installed font can vary. Drawing tests read texture pixels or the vertices collected
 * in a draw list. The caching tests change a label that has already been drawn and require the
 * same output as a label newly made in that state. The render scale and the log are shared by the
 * whole process, so the fixture sets up the log and restores the scale after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/all.h"
#include "harness/harness.h"
#include "harness/temp_dir.h"

namespace tvx::test {
namespace {

namespace fs = std::filesystem;
using eng::Label;
using eng::Size;

// The font the assets build ships, else a Debian one.
std::string latinFont() {
    // The shipped font wins when it exists; otherwise the path the build defines is used. An empty
    // result means no font at all, and the fixture then skips its tests.
    const std::string shipped = std::string(TARVEX_ASSET_DIR) + "/fonts/system.ttf";
    if (fs::exists(shipped)) return shipped;
#ifdef TVX_TEST_LATIN_FONT
    return TVX_TEST_LATIN_FONT;
#else
    return "";
#endif
}

std::string cjkFont() {
#ifdef TVX_TEST_CJK_FONT
    return TVX_TEST_CJK_FONT;
#else
    return "";
#endif
}

// Labels ask for this device path, but the font they get is fonts/system.ttf under the asset root,
// which SetUp links to a real file. Tests that want a missing or broken font replace that link.
const char* const kFont = "/system/fonts/DroidSans.ttf";

class LabelTest : public ::testing::Test {
protected:
    // The links are made before the harness starts on the directory. The log is cleared last, so
    // that tests counting log lines see only what they caused. When the skip fires, the test body
    // does not run and h_ stays null; TearDown still runs, which is why it touches nothing but
    // global settings.
    void SetUp() override {
        const std::string latin = latinFont();
        if (latin.empty()) GTEST_SKIP() << "no font for labels (install fonts-dejavu-core)";
        fs::create_directories(dir_.file("fonts"));
        fs::create_symlink(latin, dir_.file("fonts/system.ttf"));
        if (!cjkFont().empty()) fs::create_symlink(cjkFont(), dir_.file("fonts/fallback.ttf"));
        HarnessOptions o;
        o.assetRoot = dir_.path();
        h_ = std::make_unique<Harness>(o);
        eng::setLogToStderr(false);
        eng::clearLogLines();
    }
    void TearDown() override {
        // Tests change the scale freely and may stop early at a failed assertion, so it is put
        // back here rather than at the end of each test. A leftover scale would change the pixel
        // sizes the next test sees.
        eng::setLabelRenderScale(1.f);
        eng::setLogToStderr(true);
    }
    // The default empty size means no box, and the label takes the size of its text. A width with
    // height 0 wraps at that width and lets the height follow the number of lines.
    static Label* make(const std::string& text, float size = 20, Size dims = Size()) {
        return Label::createWithSystemFont(text, kFont, size, dims);
    }
    // Puts the glue between lines but not before the first, so a test can rebuild the source text
    // and show that wrapping lost or added nothing.
    static std::string joinLines(const Label* l, const char* glue) {
        std::string out;
        for (int i = 0; i < l->getLineCount(); ++i) out += (i ? glue : "") + l->getLineText(i);
        return out;
    }
    // Members are destroyed in reverse order, so the harness goes before the directory it was
    // given as its asset root. Swapping these two would reverse that.
    TempDir dir_;
    std::unique_ptr<Harness> h_;
};

// Ink of the label's texture (alpha above half) as a node-space rectangle.
eng::Rect inkRect(const Label* l) {
    eng::Texture* t = l->textTexture();
    if (!t) return {};
    const eng::Rect where = l->textTextureRect();
    // The bounds start inverted, so the first inked pixel sets all four. If none is found, maxX
    // stays -1 and the function returns an empty rectangle, as it does for a label without a
    // texture.
    int minX = t->width(), minY = t->height(), maxX = -1, maxY = -1;
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x)
            if (t->pixels()[std::size_t(y * t->width() + x) * 4 + 3] > 128) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    if (maxX < 0) return {};
    const float kx = where.size.width / float(t->width());
    const float ky = where.size.height / float(t->height());
    // Pixel rows run downwards and node space upwards, so the lowest inked row gives the bottom
    // edge, and the + 1 includes that row itself. For a 40-row texture covering heights 0 to 20,
    // ky is 0.5; ink in rows 10 to 19 gives a bottom of 20 - 20 * 0.5 = 10 and a height of 5.
    return eng::Rect(where.minX() + float(minX) * kx, where.maxY() - float(maxY + 1) * ky,
                     float(maxX - minX + 1) * kx, float(maxY - minY + 1) * ky);
}

TEST_F(LabelTest, SizeComesFromFontMetrics) {
    Label* one = make("l");
    Label* two = make("ll");
    Label* sentence = make("Hello world");
    ASSERT_TRUE(one->hasFont());
    EXPECT_GT(one->getContentSize().width, 0);
    // Doubling the letter must double the width exactly, which holds when width is the sum of the
    // glyph advances and not the extent of the ink.
    EXPECT_NEAR(two->getContentSize().width, 2 * one->getContentSize().width, 1e-3);
    EXPECT_GT(sentence->getContentSize().width, make("Hello")->getContentSize().width);
    EXPECT_GT(make("WWW")->getContentSize().width, make("iii")->getContentSize().width);
    // One line: the font's line height, between 1 and 1.5 em for text fonts.
    const float lh = one->getLineHeight();
    EXPECT_EQ(one->getContentSize().height, lh);
    EXPECT_GE(lh, 20.f);
    EXPECT_LT(lh, 30.f);
    // Design units scale with the font size, independent of the render scale.
    Label* big = make("Hello world", 40);
    EXPECT_NEAR(big->getContentSize().width, 2 * sentence->getContentSize().width, 1e-3);
    // Layout is in design units, so a label made at render scale 3 must have exactly the size of
    // one made at scale 1. If the scale leaked into measuring, wrapping would differ between
    // screens.
    eng::setLabelRenderScale(3.f);
    EXPECT_EQ(make("Hello world")->getContentSize(), sentence->getContentSize());
    // An empty text has no height either, unlike an empty line inside a longer text, which still
    // counts as a full line.
    EXPECT_EQ(make("")->getContentSize(), Size(0, 0));
}

TEST_F(LabelTest, LineFeedsBreakLines) {
    // The final line feed opens a third, empty line. It adds to the height, while the width is
    // that of the widest line.
    Label* l = make("first\nsecond line\n");
    EXPECT_EQ(l->getLineCount(), 3);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 3 * l->getLineHeight());
    EXPECT_FLOAT_EQ(l->getContentSize().width, make("second line")->getContentSize().width);
    EXPECT_EQ(l->getLineText(2), "");
}

TEST_F(LabelTest, WrapsAtWidthWithHeightOfAllLines) {
    const std::string text =
        "This game is funded by advertising revenue displayed in the game. If you want to "
        "reduce the number of irrelevant ads, please turn on the toggle below.";
    const float w = 300;
    Label* l = make(text, 24, Size(w, 0));
    ASSERT_GT(l->getLineCount(), 2);
    // The content width is the requested one, not that of the widest line, which may be shorter.
    EXPECT_EQ(l->getContentSize().width, w);
    EXPECT_FLOAT_EQ(l->getContentSize().height, float(l->getLineCount()) * l->getLineHeight());
    for (int i = 0; i < l->getLineCount(); ++i) {
        EXPECT_LE(l->getLineWidth(i), w) << l->getLineText(i);
        // The last line is exempt, because it holds whatever is left over and may be short.
        if (i + 1 < l->getLineCount()) {
            EXPECT_GT(l->getLineWidth(i), w * 0.5f) << "greedy lines are well filled";
        }
        EXPECT_NE(l->getLineText(i).front(), ' ');
        EXPECT_NE(l->getLineText(i).back(), ' ');
    }
    // Gluing with one space restores the text, so each break used up exactly the space it
    // replaced.
    EXPECT_EQ(joinLines(l, " "), text);
    // The same text with a fixed box keeps the box.
    Label* boxed = make(text, 24, Size(w, 100));
    EXPECT_EQ(boxed->getContentSize(), Size(w, 100));
    // The fixed height of 100 changes the reported size but not the wrapping, which depends on the
    // width alone.
    EXPECT_EQ(boxed->getLineCount(), l->getLineCount());
    // Setting only the width wraps too, with the height of the lines.
    Label* later = make(text, 24);
    const float oneLine = later->getContentSize().height;
    later->setWidth(w);
    EXPECT_EQ(later->getLineCount(), l->getLineCount());
    EXPECT_GT(later->getContentSize().height, oneLine);
}

TEST_F(LabelTest, WordLongerThanTheWidthBreaksBetweenCharacters) {
    const std::string word = "Supercalifragilisticexpialidocious";
    Label* l = make("a " + word + " b", 20, Size(60, 0));
    EXPECT_GT(l->getLineCount(), 3);
    for (int i = 0; i < l->getLineCount(); ++i) {
        EXPECT_LE(l->getLineWidth(i), 60.f);
        EXPECT_FALSE(l->getLineText(i).empty());
    }
    // The long word starts on a line of its own instead of filling up the rest of the line that
    // holds "a".
    EXPECT_EQ(l->getLineText(0), "a");
    // Nothing lost: the long word is split, the spaces stay where they fit.
    std::string all = joinLines(l, "|");
    all.erase(std::remove(all.begin(), all.end(), '|'), all.end());
    // The space after "a" is gone because the line broke there. The one before "b" survives
    // because the tail of the long word and "b" share the last line. The glue can be erased
    // safely, since the text itself contains no such character.
    EXPECT_EQ(all, "a" + word + " b");
    // A width narrower than one glyph still puts one glyph on each line.
    EXPECT_EQ(make("abc", 20, Size(1, 0))->getLineCount(), 3);
}

TEST_F(LabelTest, JapaneseMeasuresWithRealGlyphsAndWrapsAnywhere) {
    if (cjkFont().empty()) GTEST_SKIP() << "no Japanese font (install fonts-ipafont-gothic)";
    const std::string text =
        "ゲームを再開するには、もう一度タップしてください。広告を見るとコインがもらえます。";
    Label* line = make(text, 24);
    EXPECT_EQ(line->getMissingGlyphCount(), 0);
    // Real Japanese glyphs are most of an em wide (proportional fonts a
    // little less), well above the 0.6 em stand-in.
    const float perChar = line->getContentSize().width / 41.f;
    EXPECT_GT(perChar, 0.75f * 24);
    EXPECT_LE(perChar, 1.0f * 24);

    Label* wrapped = make(text, 24, Size(200, 0));
    ASSERT_GT(wrapped->getLineCount(), 4);
    for (int i = 0; i < wrapped->getLineCount(); ++i) {
        EXPECT_LE(wrapped->getLineWidth(i), 200.f);
        // Closing marks never start a line.
        const std::string t = wrapped->getLineText(i);
        // With a start position of 0, rfind can match only at the front, so a result of 0 means
        // the line begins with the mark, and anything else gives npos.
        EXPECT_NE(t.rfind("、", 0), 0u) << t;
        EXPECT_NE(t.rfind("。", 0), 0u) << t;
    }
    // The glue is empty because these breaks fall between characters and use up no space.
    EXPECT_EQ(joinLines(wrapped, ""), text);
    // Latin and Japanese mixed: both from real glyphs.
    EXPECT_EQ(make("Score 100 点")->getMissingGlyphCount(), 0);
}

TEST_F(LabelTest, RasterisesAtTheRenderScale) {
    Label* l = make("Tarvex", 30);
    l->setTextColor(eng::Color4B(255, 0, 0, 255));
    eng::Texture* t = l->textTexture();
    ASSERT_NE(t, nullptr);
    const Size box = l->getContentSize();
    // At scale 1 one pixel is one design unit, so the texture must cover the box and may exceed it
    // by a few pixels of margin.
    EXPECT_GE(float(t->width()), box.width);
    EXPECT_LE(float(t->width()), box.width + 4);
    const eng::Rect ink = inkRect(l);
    EXPECT_GT(ink.size.width, box.width * 0.8f);
    EXPECT_LE(ink.maxY(), box.height + 1);
    EXPECT_GE(ink.minY(), -1.f);
    bool red = false;
    // Only fully opaque pixels are examined, since those at the glyph edges are partly covered.
    // One pure red pixel is enough to show that the text colour went into the picture.
    for (std::size_t p = 0; p < t->pixels().size(); p += 4)
        if (t->pixels()[p + 3] == 255)
            red = red || (t->pixels()[p] == 255 && t->pixels()[p + 1] == 0);
    EXPECT_TRUE(red);

    // These are copied out because the texture object is reused: after the scale change, t points
    // to the same texture with a new width and revision.
    const auto firstId = t->id();
    const auto firstRevision = t->revision();
    const int lowWidth = t->width();
    eng::setLabelRenderScale(2.f);
    t = l->textTexture();
    EXPECT_EQ(t->id(), firstId);  // same texture, new pixels
    EXPECT_GT(t->revision(), firstRevision);
    // The few pixels of tolerance allow for margins and rounding, which need not double exactly
    // with the scale.
    EXPECT_NEAR(t->width(), 2 * lowWidth, 3);
    EXPECT_EQ(l->getContentSize(), box);
    // Unchanged label and scale: the cached pixels.
    EXPECT_EQ(l->textTexture()->revision(), t->revision());

    // Drawn as one textured quad over the texture's rectangle.
    eng::DrawList list;
    l->draw(list, eng::Affine(), 200, eng::Color3B(10, 20, 30));
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].texture, t);
    // The vertex carries the tint and opacity passed to draw, not the label's red, which is
    // already in the pixels.
    EXPECT_EQ(list.vertices()[0].color, eng::Color4B(10, 20, 30, 200));
}

// The quads an atlas label drew, laid over a canvas the size of `whole`'s
// own picture (straight alpha, nearest texel: atlas and picture share the
// pixel grid at the render scale).
std::vector<std::uint8_t> composite(const eng::DrawList& list, const Label* whole, float scale) {
    const eng::Texture* t = whole->textTexture();
    const eng::Rect rect = whole->textTextureRect();
    std::vector<float> canvas(std::size_t(t->width()) * std::size_t(t->height()) * 4, 0.f);
    const auto& v = list.vertices();
    for (const eng::DrawCommand& c : list.commands()) {
        const eng::Texture* atlas = c.texture;
        for (std::uint32_t q = c.firstVertex; q < c.firstVertex + c.vertexCount; q += 6) {
            // Triangles (bl, br, tr), (bl, tr, tl).
            const eng::DrawVertex& bl = v[q];
            const eng::DrawVertex& tr = v[q + 2];
            for (int y = 0; y < t->height(); ++y) {
                for (int x = 0; x < t->width(); ++x) {
                    // This is the centre of the canvas pixel in node space, with y flipped because
                    // rows run downwards. Using centres keeps the later truncation to a texel away
                    // from the edges.
                    const float nx = rect.minX() + (float(x) + 0.5f) / scale;
                    const float ny = rect.maxY() - (float(y) + 0.5f) / scale;
                    // The left and bottom edges count as inside, the right and top ones as
                    // outside. Two quads that share an edge therefore never both paint the same
                    // pixel, which would blend it twice.
                    if (nx < bl.pos.x || nx >= tr.pos.x || ny < bl.pos.y || ny >= tr.pos.y)
                        continue;
                    // The offset from the quad's top left corner, in pixels, is added to that
                    // corner's place in the atlas. With the quad's left edge at 10 and scale 2,
                    // pixel centres at 10.25 and 10.75 give offsets 0.5 and 1.5, hence texels 0
                    // and 1. The v coordinate comes from tr because atlas rows also run downwards.
                    const int ax = int(bl.uv.x * float(atlas->width()) + (nx - bl.pos.x) * scale);
                    const int ay = int(tr.uv.y * float(atlas->height()) + (tr.pos.y - ny) * scale);
                    const std::uint8_t* texel =
                        &atlas->pixels()[(std::size_t(ay) * std::size_t(atlas->width()) +
                                          std::size_t(ax)) *
                                         4];
                    const eng::Color4B k = bl.color;
                    const float sa = float(texel[3]) * float(k.a) / (255.f * 255.f);
                    float* d =
                        &canvas[(std::size_t(y) * std::size_t(t->width()) + std::size_t(x)) * 4];
                    const float da = d[3] / 255.f;
                    // Source-over blending with straight alpha: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5
                    // = 0.75. The colours are weighted by their alphas and divided by the result,
                    // so a fully transparent pixel needs the guard against dividing by zero.
                    const float a = sa + da * (1.f - sa);
                    const float tint[3] = {float(k.r), float(k.g), float(k.b)};
                    for (int i = 0; i < 3; ++i) {
                        const float src = float(texel[i]) * tint[i] / 255.f;
                        d[i] = a > 0 ? (src * sa + d[i] * da * (1.f - sa)) / a : 0.f;
                    }
                    d[3] = a * 255.f;
                }
            }
        }
    }
    std::vector<std::uint8_t> out(canvas.size());
    for (std::size_t i = 0; i < canvas.size(); ++i) out[i] = std::uint8_t(std::lround(canvas[i]));
    return out;
}

TEST_F(LabelTest, AnAtlasLabelDrawsThePixelsOfItsOwnPicture) {
    struct Case {
        const char* text;
        float size;
        float scale;
        Size box;
        eng::TextHAlign align;
    };
    // The cases mix whole and fractional scales (1080 / 640 = 1.6875) with boxes and alignments,
    // because these can place a line between pixels, where separately drawn glyphs would most
    // easily drift from the single picture.
    const Case cases[] = {
        {"1234 m", 40, 1.f, Size(), eng::TextHAlign::Left},
        {"56789 coins", 30, 1080.f / 640.f, Size(), eng::TextHAlign::Left},
        {"0 m", 40, 1080.f / 640.f, Size(200, 60), eng::TextHAlign::Center},
        {"907 coins", 30, 2.f, Size(300, 50), eng::TextHAlign::Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        eng::setLabelRenderScale(c.scale);
        Label* whole = make(c.text, c.size, c.box);
        Label* atlas = make(c.text, c.size, c.box);
        for (Label* l : {whole, atlas}) {
            l->setHorizontalAlignment(c.align);
            l->setTextColor(eng::Color4B(20, 200, 90, 255));
        }
        // The set covers the characters of all the cases above. The white tint and full opacity in
        // the draw below leave the label's own colour as the only one in play.
        atlas->useGlyphAtlas("0123456789 mcoins");
        eng::DrawList list;
        atlas->draw(list, eng::Affine(), 255, eng::Color3B(255, 255, 255));
        ASSERT_FALSE(list.commands().empty());
        // If the atlas label had fallen back to a picture of its own, the comparison below would
        // say nothing about glyph quads. This rules out the reference label's texture.
        EXPECT_NE(list.commands()[0].texture, whole->textTexture());
        const std::vector<std::uint8_t> drawn = composite(list, whole, c.scale);
        const std::vector<std::uint8_t>& own = whole->textTexture()->pixels();
        ASSERT_EQ(drawn.size(), own.size());
        int differing = 0, inked = 0;
        for (std::size_t p = 0; p < own.size(); p += 4) {
            inked += own[p + 3] > 0 ? 1 : 0;
            // Where the alpha is zero the colour bytes are not compared, as they have no visible
            // effect. The count of inked pixels keeps two blank pictures from passing as equal.
            const bool same =
                own[p + 3] == drawn[p + 3] &&
                (own[p + 3] == 0 ||
                 (own[p] == drawn[p] && own[p + 1] == drawn[p + 1] && own[p + 2] == drawn[p + 2]));
            differing += same ? 0 : 1;
        }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(LabelTest, AnAtlasLabelChangesItsTextWithoutNewPixels) {
    Label* counter = make("12 m", 40);
    counter->useGlyphAtlas("0123456789 m");
    eng::DrawList list;
    counter->draw(list, eng::Affine(), 255, eng::Color3B(255, 255, 255));
    ASSERT_FALSE(list.commands().empty());
    const eng::Texture* atlas = list.commands()[0].texture;
    // The number is copied because the atlas object is expected to stay the same while its
    // revision may move.
    const std::uint64_t revision = atlas->revision();
    // One quad per glyph drawn; the space draws nothing.
    EXPECT_EQ(list.vertices().size(), 3u * 6u);

    counter->setString("9087 m");
    counter->setTextColor(eng::Color4B(255, 255, 255, 255));
    eng::DrawList again;
    counter->draw(again, eng::Affine(), 255, eng::Color3B(255, 255, 255));
    ASSERT_FALSE(again.commands().empty());
    EXPECT_EQ(again.commands()[0].texture, atlas);
    EXPECT_EQ(atlas->revision(), revision);
    // "9087 m" has five visible glyphs, so 30 vertices. The text changed and the atlas revision
    // did not, so the glyphs already there were reused.
    EXPECT_EQ(again.vertices().size(), 5u * 6u);
    EXPECT_EQ(again.vertices()[0].color, eng::Color4B(255, 255, 255, 255));

    // A character it was not given joins the atlas when first drawn.
    counter->setString("12 km");
    eng::DrawList third;
    counter->draw(third, eng::Affine(), 255, eng::Color3B(255, 255, 255));
    // The letter k was not in the given set, so the revision must rise. Reading it through the old
    // pointer also shows that the existing atlas was extended. The text has four visible glyphs,
    // hence 24 vertices.
    EXPECT_GT(atlas->revision(), revision);
    EXPECT_EQ(third.vertices().size(), 4u * 6u);
}

// Glyphs are added as one run: each is culled on its own, and what is kept
// follows whatever the list held before, in one command, outlines first.
TEST_F(LabelTest, AnAtlasLabelCullsEachGlyphAndFollowsTheListsEarlierQuads) {
    Label* label = make("1234 m", 40);
    label->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
    label->useGlyphAtlas("0123456789 m");
    const eng::Affine world{1, 0, 0, 1, 30, 40};
    const eng::Color3B white(255, 255, 255);

    // Every glyph's quad, nothing culled.
    eng::DrawList all;
    label->draw(all, world, 255, white);
    const std::span<const eng::DrawVertex> every = all.vertices();
    ASSERT_EQ(every.size() % 6, 0u);
    ASSERT_GE(every.size(), 4u * 2u * 6u);  // five glyphs and their outlines

    // A cull edge through the middle of the label: the quads that reach
    // past it stay, in order, after a quad the list already held.
    const float edge = (every.front().pos.x + every[every.size() - 4].pos.x) / 2;
    std::vector<eng::DrawVertex> kept;
    for (std::size_t q = 0; q < every.size(); q += 6) {
        // The first two vertices are the bottom corners, so the larger x is the quad's right edge.
        // A quad that straddles the cull edge, or just touches it, is kept whole and not clipped.
        if (std::max(every[q].pos.x, every[q + 1].pos.x) >= edge)
            kept.insert(kept.end(), every.begin() + std::ptrdiff_t(q),
                        every.begin() + std::ptrdiff_t(q + 6));
    }
    ASSERT_FALSE(kept.empty());
    ASSERT_LT(kept.size(), every.size());

    eng::DrawList culled;
    // The rectangle is far larger than the label in the other directions, so only its left edge
    // can remove anything.
    culled.setCullRect(eng::Rect(edge, -1000, 2000, 3000));
    const eng::Vec2 earlier[4] = {{edge, 0}, {edge + 5, 0}, {edge + 5, 5}, {edge, 5}};
    culled.addSolidQuad(earlier, eng::Color4B(1, 2, 3, 4), nullptr);
    label->draw(culled, world, 255, white);
    const std::span<const eng::DrawVertex> v = culled.vertices();
    ASSERT_EQ(v.size(), 6 + kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[6 + i].pos, kept[i].pos);
        EXPECT_EQ(v[6 + i].uv, kept[i].uv);
        EXPECT_EQ(v[6 + i].color, kept[i].color);
    }
    // The kept glyphs share one command, as they share a texture.
    const std::span<const eng::DrawCommand> commands = culled.commands();
    ASSERT_EQ(commands.size(), 2u);
    // The solid quad has no texture and forms a command of its own with six vertices, so the
    // label's command has to start at 6. A label that assumed an empty list would start at 0.
    EXPECT_EQ(commands[1].firstVertex, 6u);
    EXPECT_EQ(commands[1].vertexCount, kept.size());
    EXPECT_EQ(commands[1].source, label);
    EXPECT_EQ(commands[1].texture, all.commands()[0].texture);
    ASSERT_EQ(all.commands().size(), 1u);
    EXPECT_EQ(all.commands()[0].vertexCount, every.size());
}

// An atlas label keeps its glyphs' quads between frames; after each change
// it must draw what a label made afresh in that state draws from the same
// atlas.
TEST_F(LabelTest, AnAtlasLabelDrawnAgainAfterAChangeMatchesAFreshOne) {
    constexpr float kSize = 37;  // a size no other test uses: an atlas of its own
    const std::string kCharacters = "0123456789 m";
    // The functions are plain pointers, so the lambdas can't capture, and the size and characters
    // come in as arguments. A change to shared state, such as the atlas or the render scale,
    // already affects the fresh label, so style does nothing there; a change to the label itself
    // has to be repeated in style.
    struct Case {
        const char* name;
        std::string text;  // the text after the change
        void (*change)(Label* label, float size, const std::string& characters);
        void (*style)(Label* label);  // what the fresh label is given too
    };
    const Case cases[] = {
        {"another label adds glyphs, so the atlas is redrawn and its glyphs move", "12 m",
         [](Label*, float size, const std::string& characters) {
             // This needs to run while the atlas holds only the given characters, hence the
             // unusual size and the first place in the table. Once the letters are in, adding them
             // again would move nothing.
             Label* other = make("kilometres: 12", size);
             other->useGlyphAtlas(characters);
             eng::DrawList scratch;
             other->draw(scratch, eng::Affine(), 255, eng::Color3B(255, 255, 255));
         },
         [](Label*) {}},
        {"the text", "9087 m", [](Label* l, float, const std::string&) { l->setString("9087 m"); },
         [](Label*) {}},
        {"an outline", "12 m",
         [](Label* l, float, const std::string&) {
             l->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
         },
         [](Label* l) { l->enableOutline(eng::Color4B(0, 0, 0, 255), 2); }},
        {"the render scale", "12 m",
         [](Label*, float, const std::string&) { eng::setLabelRenderScale(1080.f / 640.f); },
         [](Label*) {}},
        {"the text colour", "12 m",
         [](Label* l, float, const std::string&) {
             l->setTextColor(eng::Color4B(9, 99, 199, 255));
         },
         [](Label* l) { l->setTextColor(eng::Color4B(9, 99, 199, 255)); }},
        {"the font size", "12 m",
         [](Label* l, float size, const std::string&) { l->setSystemFontSize(size + 5); },
         [](Label* l) { l->setSystemFontSize(kSize + 5); }},
        {"the box and alignment", "12 m",
         [](Label* l, float, const std::string&) {
             l->setDimensions(200, 80);
             l->setAlignment(eng::TextHAlign::Right, eng::TextVAlign::Bottom);
         },
         [](Label* l) {
             l->setDimensions(200, 80);
             l->setAlignment(eng::TextHAlign::Right, eng::TextVAlign::Bottom);
         }},
        {"an underline, which leaves the atlas for the label's own picture", "12 m",
         [](Label* l, float, const std::string&) { l->enableUnderline(); },
         [](Label* l) { l->enableUnderline(); }},
    };
    auto drawn = [](const Label* l) {
        eng::DrawList list;
        l->draw(list, eng::Affine{1, 0, 0, 1, 30, 40}, 255, eng::Color3B(255, 255, 255));
        const std::span<const eng::DrawVertex> v = list.vertices();
        // The vertices are copied because the span points into a list that ends with this call.
        return std::vector<eng::DrawVertex>(v.begin(), v.end());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left another scale behind, and each case has to start from the
        // same state.
        eng::setLabelRenderScale(1.f);
        Label* label = make("12 m", kSize);
        label->useGlyphAtlas(kCharacters);
        const std::vector<eng::DrawVertex> before = drawn(label);
        c.change(label, kSize, kCharacters);
        // The changed label is drawn before the fresh one is made, so it has to notice the change
        // itself and can't profit from work done for the other.
        const std::vector<eng::DrawVertex> after = drawn(label);
        Label* fresh = make(c.text, kSize);
        c.style(fresh);
        fresh->useGlyphAtlas(kCharacters);
        const std::vector<eng::DrawVertex> want = drawn(fresh);
        ASSERT_FALSE(want.empty());
        ASSERT_EQ(after.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(after[i].pos, want[i].pos);
            EXPECT_EQ(after[i].uv, want[i].uv);
            EXPECT_EQ(after[i].color, want[i].color);
        }
        // The change showed: a case that changes nothing would prove nothing.
        bool same = before.size() == after.size();
        for (std::size_t i = 0; same && i < after.size(); ++i)
            same = before[i].pos == after[i].pos && before[i].uv == after[i].uv &&
                   before[i].color == after[i].color;
        EXPECT_FALSE(same);
    }
}

// An atlas label drawn as in its last two draws copies the vertices it kept
// then: whatever the frames, its list must hold what a label made afresh in
// that state draws.
TEST_F(LabelTest, AnAtlasLabelDrawnAsBeforeDrawsWhatAFreshOneDraws) {
    constexpr float kSize = 23;  // design units; an atlas of its own
    const std::string kCharacters = "0123456789 m";
    const eng::Color4B kOutline(20, 30, 200, 255);
    constexpr int kOutlineWidth = 2;  // design units
    const eng::Color3B white(255, 255, 255), tint(200, 120, 40);
    // These transforms look for mistakes in deciding whether a draw is like the last one. The two
    // zero offsets compare equal as floats but differ in their sign bit, and the offset of 5000
    // puts the label beyond every cull rectangle used here.
    const eng::Affine base{1, 0, 0, 1, 30, 40}, moved{1, 0, 0, 1, 31.5f, 40},
        flipped{1.5f, 0, 0, -1, 30, 300}, negativeZero{1, 0, 0, 1, -0.f, 40},
        zero{1, 0, 0, 1, 0.f, 40}, off{1, 0, 0, 1, 5000, 40},
        // Each of these differs from the one before in one term alone.
        higher{1, 0, 0, 1, 31.5f, 41}, taller{1, 0, 0, 1.25f, 31.5f, 41},
        wider{1.25f, 0, 0, 1.25f, 31.5f, 41};
    struct Frame {
        const char* name;
        eng::Affine world;
        std::uint8_t opacity;
        eng::Color3B color;
        float cullRight;   // the cull rectangle's right edge; 0: no cull rectangle
        const char* text;  // the label's text from this frame on; null: as it was
    };
    // The label starts at x = 30, so a right edge at 50 leaves 20 units of it visible, while 600
    // leaves room for the whole text.
    constexpr float kWide = 600, kCutting = 50;  // design units
    // The rows must stay in this order, because one label lives through all of them and each row
    // depends on the draws before it. A new state is usually followed by the same one again: the
    // second draw lets the label keep its vertices, the third lets it copy them. Rows without such
    // a repeat test leaving a state early.
    const Frame frames[] = {
        {"first", base, 255, white, kWide, nullptr},
        {"second alike, kept", base, 255, white, kWide, nullptr},
        {"third alike, copied", base, 255, white, kWide, nullptr},
        {"glyphs cut off by the cull rectangle", base, 255, white, kCutting, nullptr},
        {"whole again", base, 255, white, kWide, nullptr},
        {"no cull rectangle", base, 255, white, 0, nullptr},
        {"moved", moved, 255, white, kWide, nullptr},
        {"moved, kept", moved, 255, white, kWide, nullptr},
        {"moved, copied", moved, 255, white, kWide, nullptr},
        {"higher", higher, 255, white, kWide, nullptr},
        {"higher, kept", higher, 255, white, kWide, nullptr},
        {"higher, copied", higher, 255, white, kWide, nullptr},
        {"taller", taller, 255, white, kWide, nullptr},
        {"taller, kept", taller, 255, white, kWide, nullptr},
        {"taller, copied", taller, 255, white, kWide, nullptr},
        {"wider", wider, 255, white, kWide, nullptr},
        {"wider, kept", wider, 255, white, kWide, nullptr},
        {"wider, copied", wider, 255, white, kWide, nullptr},
        {"moved back", moved, 255, white, kWide, nullptr},
        {"moved back, kept", moved, 255, white, kWide, nullptr},
        {"fainter", moved, 120, white, kWide, nullptr},
        {"tinted", moved, 120, tint, kWide, nullptr},
        {"tinted, kept", moved, 120, tint, kWide, nullptr},
        {"tinted, copied", moved, 120, tint, kWide, nullptr},
        {"scaled and flipped", flipped, 255, white, kWide, nullptr},
        {"scaled and flipped, kept", flipped, 255, white, kWide, nullptr},
        {"scaled and flipped, copied", flipped, 255, white, kWide, nullptr},
        {"at zero", zero, 255, white, kWide, nullptr},
        {"at zero, kept", zero, 255, white, kWide, nullptr},
        {"at negative zero", negativeZero, 255, white, kWide, nullptr},
        {"at negative zero, kept", negativeZero, 255, white, kWide, nullptr},
        {"at zero again", zero, 255, white, kWide, nullptr},
        {"another text", base, 255, white, kWide, "7 m 90"},
        {"another text, kept", base, 255, white, kWide, nullptr},
        {"another text, copied", base, 255, white, kWide, nullptr},
        {"a text in place", base, 255, white, kWide, "86 m"},
        {"a text in place, copied", base, 255, white, kWide, nullptr},
        {"a longer text in place", base, 255, white, kWide, "1086 m"},
        {"a shorter text in place", base, 255, white, kWide, "9"},
        {"a shorter text in place, copied", base, 255, white, kWide, nullptr},
        {"a text in place, cut off", base, 255, white, kCutting, "1234567 m"},
        {"whole in place", base, 255, white, kWide, nullptr},
        {"whole in place, copied", base, 255, white, kWide, nullptr},
        {"wholly off screen", off, 255, white, kWide, nullptr},
        {"wholly off screen, alike", off, 255, white, kWide, nullptr},
        {"wholly off screen, alike again", off, 255, white, kWide, nullptr},
        {"back", base, 255, white, kWide, nullptr},
        {"back, kept", base, 255, white, kWide, nullptr},
        {"back, copied", base, 255, white, kWide, nullptr},
    };
    // Makes the reference label with the same outline and atlas as the long-lived one. As a new
    // label it has no kept vertices to reuse, so its output comes from the current state alone.
    auto styled = [&](const std::string& text) {
        Label* l = make(text, kSize);
        l->enableOutline(kOutline, kOutlineWidth);
        l->useGlyphAtlas(kCharacters);
        return l;
    };
    std::string text = "12 m";
    Label* label = styled(text);
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        // The assignment also updates the text that the reference labels are built from. If the
        // two got out of step, later frames would compare different strings.
        if (f.text) label->setString(text = f.text);
        auto draw = [&](const Label* l, eng::DrawList& list) {
            if (f.cullRight > 0) list.setCullRect(eng::Rect(0, 0, f.cullRight, 1000));
            l->draw(list, f.world, f.opacity, f.color);
        };
        eng::DrawList got, want;
        draw(label, got);
        draw(styled(text), want);
        // For the off-screen frames the fresh label sets the expected counts, and with nothing to
        // draw the loops below have nothing to compare.
        ASSERT_EQ(got.commands().size(), want.commands().size());
        ASSERT_EQ(got.vertices().size(), want.vertices().size());
        for (std::size_t i = 0; i < got.commands().size(); ++i) {
            EXPECT_EQ(got.commands()[i].texture, want.commands()[i].texture);
            EXPECT_EQ(got.commands()[i].firstVertex, want.commands()[i].firstVertex);
            EXPECT_EQ(got.commands()[i].vertexCount, want.commands()[i].vertexCount);
            // The source can't be compared with the reference, whose commands name the other
            // label. Copied commands must still name the label that drew them.
            EXPECT_EQ(got.commands()[i].source, label);
        }
        for (std::size_t i = 0; i < got.vertices().size(); ++i) {
            SCOPED_TRACE(i);
            const eng::DrawVertex &g = got.vertices()[i], &w = want.vertices()[i];
            // Bytes are compared because == treats 0 and -0 as equal and would hide vertices kept
            // from the wrong one of those two frames.
            EXPECT_EQ(std::memcmp(&g.pos, &w.pos, sizeof g.pos), 0);
            EXPECT_EQ(std::memcmp(&g.uv, &w.uv, sizeof g.uv), 0);
            EXPECT_EQ(g.color, w.color);
        }
        // This confirms that the narrow rectangle really removes some glyphs and spares others.
        // Otherwise the cutting frames could pass without testing anything.
        if (f.cullRight == kCutting) {
            // A cutting frame leaves some glyphs out and keeps others, as it is meant to.
            eng::DrawList uncut;
            styled(text)->draw(uncut, f.world, f.opacity, f.color);
            EXPECT_FALSE(want.vertices().empty());
            EXPECT_LT(want.vertices().size(), uncut.vertices().size());
        }
    }
}

// A label drawn from its own picture reuses it between frames; after each
// change it must draw what a label made afresh in that state draws, quad
// and pixels alike.
TEST_F(LabelTest, ALabelDrawnAgainAfterAChangeMatchesAFreshOne) {
    struct Case {
        const char* name;
        void (*change)(Label* label);
        bool fresh;  // the fresh label is given the change too
    };
    const Case cases[] = {
        {"the text", [](Label* l) { l->setString("Jump!"); }, true},
        {"the text colour", [](Label* l) { l->setTextColor(eng::Color4B(250, 20, 20, 255)); },
         true},
        {"an outline", [](Label* l) { l->enableOutline(eng::Color4B(0, 0, 90, 255), 3); }, true},
        {"the font size", [](Label* l) { l->setSystemFontSize(31); }, true},
        {"the box", [](Label* l) { l->setDimensions(220, 70); }, true},
        {"the render scale", [](Label*) { eng::setLabelRenderScale(2.f); }, false},
        {"a glyph atlas", [](Label* l) { l->useGlyphAtlas("Jump"); }, true},
    };
    // Holds copies and not pointers, because a label may repaint the same texture in place. The
    // earlier picture would then be lost before it could be compared.
    struct Drawn {
        std::vector<eng::DrawVertex> vertices;
        std::vector<std::uint8_t> pixels;
    };
    // Moved, tinted and faded by the draw's own arguments, which the label
    // must not keep from one draw to the next.
    auto drawn = [](const Label* l, float x, std::uint8_t opacity) {
        eng::DrawList list;
        l->draw(list, eng::Affine{1, 0, 0, 1, x, 40}, opacity, eng::Color3B(200, 255, 100));
        Drawn d;
        d.vertices.assign(list.vertices().begin(), list.vertices().end());
        if (!list.commands().empty()) d.pixels = list.commands()[0].texture->pixels();
        return d;
    };
    auto expectSame = [](const Drawn& got, const Drawn& want) {
        // A failed ASSERT here leaves only this lambda; the test itself goes on with the next
        // check. It still stops the loop below from reading past the shorter list.
        ASSERT_FALSE(want.vertices.empty());
        ASSERT_EQ(got.vertices.size(), want.vertices.size());
        for (std::size_t i = 0; i < want.vertices.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got.vertices[i].pos, want.vertices[i].pos);
            EXPECT_EQ(got.vertices[i].uv, want.vertices[i].uv);
            EXPECT_EQ(got.vertices[i].color, want.vertices[i].color);
        }
        EXPECT_TRUE(got.pixels == want.pixels);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::setLabelRenderScale(1.f);
        Label* label = make("Jump", 26);
        const Drawn before = drawn(label, 10, 255);
        // Drawn elsewhere, another tint: the same picture, other quads.
        expectSame(drawn(label, 10, 255), before);
        // Opacity 128 instead of 255 must show in the vertices. This draw also leaves a different
        // position and opacity behind, which the draw after the change must not pick up.
        EXPECT_NE(drawn(label, 70, 128).vertices[0].color, before.vertices[0].color);
        c.change(label);
        const Drawn after = drawn(label, 10, 255);
        Label* fresh = make("Jump", 26);
        if (c.fresh) c.change(fresh);
        expectSame(after, drawn(fresh, 10, 255));
        // Proves that the change was visible at all. A new text colour shows only in the pixels,
        // while the glyph atlas turns a single quad into one for each of the four letters. The
        // sizes are compared first, so the later terms run only when the counts agree.
        EXPECT_FALSE(after.vertices.size() == before.vertices.size() &&
                     after.vertices[0].pos == before.vertices[0].pos &&
                     after.vertices[0].uv == before.vertices[0].uv &&
                     after.pixels == before.pixels);
    }
}

TEST_F(LabelTest, AlignmentPlacesLinesInTheBox) {
    const Size box(400, 200);
    const struct {
        eng::TextHAlign h;
        eng::TextVAlign v;
        // Only the centred row uses these, with half of the 400 by 200 box. The -1 entries are
        // placeholders, since the other rows are checked against the box edges.
        float x, y;  // expected ink centre, roughly
    } cases[] = {
        {eng::TextHAlign::Left, eng::TextVAlign::Top, -1, -1},
        {eng::TextHAlign::Center, eng::TextVAlign::Center, 200, 100},
        {eng::TextHAlign::Right, eng::TextVAlign::Bottom, -1, -1},
    };
    const float textWidth = make("Middle", 30)->getContentSize().width;
    for (const auto& c : cases) {
        Label* l = Label::createWithSystemFont("Middle", kFont, 30, box, c.h, c.v);
        EXPECT_EQ(l->getContentSize(), box);
        const eng::Rect ink = inkRect(l);
        switch (c.h) {
            case eng::TextHAlign::Left:
                EXPECT_LT(ink.minX(), 4.f);
                break;
            case eng::TextHAlign::Center:
                EXPECT_NEAR(ink.midX(), c.x, 3.f);
                break;
            case eng::TextHAlign::Right:
                // Some slack is needed because the last glyph's ink can end before its advance
                // does, so the ink need not touch the box edge.
                EXPECT_GT(ink.maxX(), box.width - 4 - 0.1f * textWidth);
                break;
        }
        switch (c.v) {
            case eng::TextVAlign::Top:
                EXPECT_GT(ink.maxY(), box.height - l->getLineHeight());
                break;
            case eng::TextVAlign::Center:
                // The vertical tolerance is wider because the line is centred, not its ink, and
                // "Middle" has no descenders to balance its tall letters.
                EXPECT_NEAR(ink.midY(), c.y, 6.f);
                break;
            case eng::TextVAlign::Bottom:
                EXPECT_LT(ink.minY(), l->getLineHeight());
                break;
        }
    }
}

TEST_F(LabelTest, OutlineAndUnderlineLeaveTheSizeAlone) {
    Label* plain = make("+ 50", 36);
    Label* outlined = make("+ 50", 36);
    outlined->setTextColor(eng::Color4B(255, 255, 0, 255));
    outlined->enableOutline(eng::Color4B(0, 0, 0, 255), 6);
    EXPECT_EQ(outlined->getContentSize(), plain->getContentSize());
    const eng::Rect a = inkRect(plain), b = inkRect(outlined);
    // An outline of 6 should push the ink out by 6 on each side. The tolerance covers soft edges,
    // where the half-alpha threshold may fall a pixel earlier or later.
    EXPECT_NEAR(b.minX(), a.minX() - 6, 1.5f);
    EXPECT_NEAR(b.maxX(), a.maxX() + 6, 1.5f);
    EXPECT_NEAR(b.maxY(), a.maxY() + 6, 1.5f);
    // The texture reaches past the box to hold the outline.
    const eng::Rect tr = outlined->textTextureRect();
    EXPECT_LE(tr.minX(), b.minX());
    EXPECT_GE(tr.maxY(), b.maxY());
    // The content size leaves the outline out, so the texture has to extend above the box, or the
    // outline would be cut off.
    EXPECT_GT(tr.maxY(), outlined->getContentSize().height);
    std::size_t black = 0, yellow = 0;
    const auto& px = outlined->textTexture()->pixels();
    for (std::size_t p = 0; p < px.size(); p += 4) {
        // Nearly opaque pixels alone are counted, as those at the edges blend outline and text
        // colour and would match neither test.
        if (px[p + 3] < 250) continue;
        if (px[p] < 10 && px[p + 1] < 10) ++black;
        if (px[p] > 245 && px[p + 1] > 245 && px[p + 2] < 10) ++yellow;
    }
    EXPECT_GT(black, 0u);
    EXPECT_GT(yellow, 0u);

    Label* underlined = make("link", 24);
    underlined->enableUnderline();
    EXPECT_EQ(underlined->getContentSize(), make("link", 24)->getContentSize());
    const eng::Rect u = inkRect(underlined), n = inkRect(make("link", 24));
    // The word has no descenders, so ink below that of the plain label must come from the
    // underline.
    EXPECT_LT(u.minY(), n.minY());  // a stroke under the baseline
    EXPECT_GE(u.size.width, n.size.width);
}

TEST_F(LabelTest, MissingFontKeepsMeasuringAndDrawsPlaceholders) {
    // This deletes the link and not the font it points to. The label is made afterwards, so its
    // lookup finds nothing.
    fs::remove(dir_.file("fonts/system.ttf"));
    Label* l = Label::createWithSystemFont("abcd\nef", "/system/fonts/Gone.ttf", 20);
    EXPECT_FALSE(l->hasFont());
    // Without a font each character counts as 0.6 em and each line as 1.2 em. Four characters at
    // size 20 make 4 * 12 = 48 wide, and two lines make 2 * 24 = 48 high.
    EXPECT_FLOAT_EQ(l->getContentSize().width, 4 * 0.6f * 20);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 2 * 1.2f * 20);
    Label* wrapped =
        Label::createWithSystemFont("aa bb cc", "/system/fonts/Gone.ttf", 10, Size(29, 0));
    // At size 10 a character is 6 wide. Two words with their space need 5 * 6 = 30, just over the
    // 29 available, so each word gets its own line.
    EXPECT_EQ(wrapped->getLineCount(), 3);
    EXPECT_EQ(l->textTexture(), nullptr);
    eng::DrawList list;
    l->draw(list, eng::Affine(), 255, eng::Color3B());
    ASSERT_EQ(list.commands().size(), 2u);  // one box per line
    EXPECT_EQ(list.commands()[0].texture, nullptr);
    EXPECT_GT(list.vertices()[0].color.a, 0);
    const auto lines = eng::recentLogLines();
    // Two labels asked for the same missing font and one was also drawn, yet a single line is
    // logged. Repeated reports would flood the log.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/system/fonts/Gone.ttf"), std::string::npos);
}

TEST_F(LabelTest, NotAFontFileIsReportedAsSuch) {
    // The link has to go first, since writing through it could overwrite the installed font
    // itself.
    fs::remove(dir_.file("fonts/system.ttf"));
    dir_.write("fonts/system.ttf", std::string("this is not a font"));
    Label* l = Label::createWithSystemFont("x", "/system/fonts/Other.ttf", 20);
    EXPECT_FALSE(l->hasFont());
    // The fallback measure applies here as well: one character of 0.6 * 20 = 12.
    EXPECT_FLOAT_EQ(l->getContentSize().width, 12.f);
    ASSERT_EQ(eng::recentLogLines().size(), 1u);
    // The message must name the file that was actually opened, not the device path the label asked
    // for, so that the reader can find the bad file.
    EXPECT_NE(eng::recentLogLines()[0].find(dir_.file("fonts/system.ttf")), std::string::npos);
}

}  // namespace
}  // namespace tvx::test
