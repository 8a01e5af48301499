/*
 * Tests the reading of property-list sprite sheets at two levels: from text to frame data, and
 * from files on disk to cached frames joined to their textures. String helpers build the sheets,
 * and both levels share the same two-frame sample. The cache tests write their files into a
 * temporary directory that serves as the harness's asset root. The log is emptied during set-up,
 * so a test can count exactly the lines its own failures produce.
 */
#include <gtest/gtest.h>

#include "engine/all.h"
#include "harness/harness.h"
#include "harness/temp_dir.h"
#include "png_writer.h"

namespace tvx::test {
namespace {

// Some hand-built bodies below start with this as well, so that they are refused for what the body
// holds and not for the lines before it.
const char* const kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

// The values are pasted in unescaped and unchecked, which lets a caller pass broken text such as
// "{{1,2},{3}}" to see how the parser takes it.
std::string frameDict(const std::string& frame, const std::string& offset, bool rotated,
                      const std::string& sourceSize) {
    return "<dict><key>frame</key><string>" + frame + "</string>" + "<key>offset</key><string>" +
           offset + "</string>" + "<key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
           "<key>sourceColorRect</key><string>{{0,0},{1,1}}</string>" +
           "<key>sourceSize</key><string>" + sourceSize + "</string></dict>";
}

// `frames` must already be a run of key and dict pairs. An empty `texture` still writes the
// textureFileName key with an empty string, which is how a sheet without a named texture is made.
// The format is fixed at 2, so a test of another format has to build its own document.
std::string sheet(const std::string& frames, const std::string& texture = "runner.png") {
    return std::string(kPlistHead) + "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>" +
           texture + "</string><key>size</key><string>{64,32}</string></dict></dict></plist>";
}

// The first frame is trimmed: 20 × 30 pixels stand for a 24 × 34 source. The second has spaces
// inside its braces and is rotated, so one sample covers both spellings of a rectangle and both
// values of the flag.
const std::string kTwoFrames =
    "<key>run_01.png</key>" + frameDict("{{2,4},{20,30}}", "{1,-2}", false, "{24,34}") +
    "<key>run_02.png</key>" + frameDict("{ { 30 , 0 } , { 10 , 12 } }", "{0,0}", true, "{10,12}");

TEST(SpriteSheetParse, ReadsFramesAndTexture) {
    auto data = eng::parseSpriteSheet(sheet(kTwoFrames));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->textureFile, "runner.png");
    ASSERT_EQ(data->frames.size(), 2u);
    const eng::SheetFrame& a = data->frames[0];
    EXPECT_EQ(a.name, "run_01.png");
    EXPECT_EQ(a.rect, eng::Rect(2, 4, 20, 30));
    EXPECT_EQ(a.offset, eng::Vec2(1, -2));
    EXPECT_EQ(a.sourceSize, eng::Size(24, 34));
    EXPECT_FALSE(a.rotated);
    const eng::SheetFrame& b = data->frames[1];
    // The spaces make no difference to the numbers, and the rotated flag does not swap width and
    // height: the rectangle stays 10 × 12 as written.
    EXPECT_EQ(b.rect, eng::Rect(30, 0, 10, 12));
    EXPECT_TRUE(b.rotated);
}

TEST(SpriteSheetParse, RefusesMalformedSheets) {
    // A frame entry with an offset but no rectangle.
    const std::string frameless =
        "<key>x.png</key><dict><key>offset</key><string>{0,0}</string></dict>";
    // The name only labels a failure. The "unclosed" text is cut after 300 characters, which falls
    // past the XML head and inside the first frame's dict, so several elements are left open.
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"empty", ""},
        {"not xml", "frames = { x.png }"},
        {"unclosed", sheet(kTwoFrames).substr(0, 300)},
        {"no plist", "<dict><key>frames</key><dict/></dict>"},
        {"frames not a dict",
         std::string(kPlistHead) +
             "<plist><dict><key>frames</key><string>x</string></dict></plist>"},
        {"frame without rect", sheet(frameless)},
        {"rect with three numbers",
         sheet("<key>x.png</key>" + frameDict("{{1,2},{3}}", "{0,0}", false, "{1,1}"))},
        {"rect with text",
         sheet("<key>x.png</key>" + frameDict("{{a,b},{c,d}}", "{0,0}", false, "{1,1}"))},
        {"negative size",
         sheet("<key>x.png</key>" + frameDict("{{0,0},{-4,4}}", "{0,0}", false, "{1,1}"))},
        {"other format", std::string(kPlistHead) +
                             "<plist><dict><key>frames</key><dict/><key>metadata</key><dict>"
                             "<key>format</key><integer>3</integer></dict></dict></plist>"},
    };
    for (const auto& c : cases) EXPECT_FALSE(eng::parseSpriteSheet(c.xml)) << c.name;
}

// Entity tricks are refused before the parser sees them, however they are
// spelled; the standard DOCTYPE line alone is accepted (above).
TEST(SpriteSheetParse, RefusesEntitiesAndInternalSubsets) {
    // A sheet with no frames and no metadata is valid, as the accepted case further down shows
    // with this same body. A refusal here is therefore due to the declaration put in front of it.
    const std::string body = "<plist><dict><key>frames</key><dict/></dict></plist>";
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\">";
    // Entity a holds 10 characters, and each of b to j refers ten times to the one before it.
    // Fully expanded, b would be 100 characters long and j 10^10, from a document of well under a
    // thousand characters.
    for (int i = 1; i < 10; ++i) {
        const std::string prev = std::string(1, char('a' + i - 1));
        // The letter is made into a string first, because adding a bare char to a string literal
        // would move the pointer instead of joining the two.
        bomb += "<!ENTITY " + std::string(1, char('a' + i)) + " \"";
        for (int k = 0; k < 10; ++k) bomb += "&" + prev + ";";
        bomb += "\">";
    }
    // The reference stands in a frame's name, so a parser that expanded entities would have to
    // build the whole text.
    bomb += "]><plist><dict><key>&j;</key><dict/></dict></plist>";
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"billion laughs", bomb},
        {"external entity", "<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///secret.txt\">]>" + body},
        {"parameter entity", "<!DOCTYPE plist [<!ENTITY % p SYSTEM \"http://x/\"> %p;]>" + body},
        {"empty internal subset", "<!DOCTYPE plist []>" + body},
        {"subset after public id",
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x.dtd\" [ ]>" + body},
        {"lower-case keyword", "<!doctype plist [<!entity x \"y\">]>" + body},
        {"entity outside a doctype", "<!ENTITY x \"y\">" + body},
    };
    for (const auto& c : cases) EXPECT_FALSE(eng::parseSpriteSheet(c.xml)) << c.name;
    // A bracket inside a quoted identifier is not a subset.
    EXPECT_TRUE(eng::parseSpriteSheet("<!DOCTYPE plist PUBLIC \"[odd]\" \"x.dtd\">" + body));
    // Undeclared references stay text; nothing is expanded.
    auto data = eng::parseSpriteSheet(
        std::string(kPlistHead) + "<plist><dict><key>frames</key><dict><key>&amp;&unknown;</key>" +
        frameDict("{{0,0},{1,1}}", "{0,0}", false, "{1,1}") + "</dict></dict></plist>");
    // Asserted before the frame is read, since a refused sheet leaves nothing to dereference.
    ASSERT_TRUE(data);
    ASSERT_EQ(data->frames.size(), 1u);
    // "&amp;" is decoded to a single "&", while "&unknown;" is kept letter for letter; together
    // they give "&&unknown;".
    EXPECT_EQ(data->frames[0].name, "&&unknown;");
}

// Sets up one good sheet in a subfolder, one good sheet without a texture name and one broken
// sheet, then starts a harness on that directory. `h_` is declared after `dir_`, so it is
// destroyed first and the files outlive the harness that reads them.
class SpriteFrameCacheTest : public ::testing::Test {
protected:
    SpriteFrameCacheTest() {
        dir_.write("sheets/runner.plist", sheet(kTwoFrames));
        dir_.write("sheets/runner.png", solidPng(64, 32, 10, 20, 30));
        dir_.write(
            "bare.plist",
            sheet("<key>b.png</key>" + frameDict("{{0,0},{4,4}}", "{0,0}", false, "{4,4}"), ""));
        dir_.write("bare.png", solidPng(4, 4, 1, 1, 1));
        // This file exists but its elements are never closed, so it fails in parsing, unlike
        // "none.plist" in a later test, which is never written.
        dir_.write("bad.plist", std::string("<plist><dict>"));
        HarnessOptions o;
        o.assetRoot = dir_.path();
        h_ = std::make_unique<Harness>(o);
        eng::setLogToStderr(false);
        // Cleared after the harness is built, so that lines logged while it starts do not enter
        // the tests' counts.
        eng::clearLogLines();
    }
    // The stderr setting outlives the fixture, so it is put back for the tests that run
    // afterwards.
    ~SpriteFrameCacheTest() override { eng::setLogToStderr(true); }
    TempDir dir_;
    std::unique_ptr<Harness> h_;
};

TEST_F(SpriteFrameCacheTest, LoadsFramesWithTheTextureBesideTheSheet) {
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::get();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheets/runner.plist"));
    EXPECT_TRUE(cache.isLoaded("sheets/runner.plist"));
    EXPECT_EQ(cache.size(), 2u);
    eng::SpriteFrame* f = cache.getSpriteFrameByName("run_01.png");
    ASSERT_NE(f, nullptr);
    // The sheet names only "runner.png"; the sheet's own folder is put in front to give the key
    // "sheets/runner.png". Comparing pointers shows that the frame uses the cached texture and not
    // a second one.
    EXPECT_EQ(f->texture(), eng::TextureCache::get().getTextureForKey("sheets/runner.png"));
    EXPECT_FALSE(f->texture()->isPlaceholder());
    EXPECT_EQ(f->rect(), eng::Rect(2, 4, 20, 30));
    EXPECT_EQ(f->offset(), eng::Vec2(1, -2));
    EXPECT_EQ(f->originalSize(), eng::Size(24, 34));
    EXPECT_TRUE(cache.getSpriteFrameByName("run_02.png")->isRotated());
    EXPECT_EQ(cache.getSpriteFrameByName("missing.png"), nullptr);
    // A sheet that names no texture uses its own name with ".png".
    ASSERT_TRUE(cache.addSpriteFramesWithFile("bare.plist"));
    EXPECT_EQ(cache.getSpriteFrameByName("b.png")->texture()->name(), "bare.png");
    // This also covers the failed lookup of "missing.png": asking for an unknown frame returns
    // null without logging.
    EXPECT_TRUE(eng::recentLogLines().empty());
}

TEST_F(SpriteFrameCacheTest, BadSheetsFailWithOneLogLineEach) {
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::get();
    // Four failing calls leave two lines, so a sheet that fails again is not reported again. The
    // second round is what tests this; with one round, a line for each attempt would pass too.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(cache.addSpriteFramesWithFile("none.plist"));
        EXPECT_FALSE(cache.addSpriteFramesWithFile("bad.plist"));
    }
    EXPECT_FALSE(cache.isLoaded("bad.plist"));
    EXPECT_EQ(cache.size(), 0u);
    const auto lines = eng::recentLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("none.plist"), std::string::npos);
    EXPECT_NE(lines[1].find("bad.plist"), std::string::npos);
}

TEST_F(SpriteFrameCacheTest, SeveralSheetsAndImagesLoadInOnePass) {
    dir_.write("extra.png", solidPng(2, 2, 5, 5, 5));
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::get();
    // The broken sheet stands between two good ones, to show that it neither stops the one after
    // it nor undoes the one before.
    cache.addSpriteFramesWithFiles({"sheets/runner.plist", "bad.plist", "bare.plist"},
                                   {"extra.png"});
    EXPECT_TRUE(cache.isLoaded("sheets/runner.plist"));
    EXPECT_TRUE(cache.isLoaded("bare.plist"));
    EXPECT_FALSE(cache.isLoaded("bad.plist"));
    // Two frames come from the runner sheet and one from the bare sheet.
    EXPECT_EQ(cache.size(), 3u);
    eng::TextureCache& textures = eng::TextureCache::get();
    eng::Texture* runner = textures.getTextureForKey("sheets/runner.png");
    eng::Texture* bare = textures.getTextureForKey("bare.png");
    eng::Texture* extra = textures.getTextureForKey("extra.png");
    ASSERT_TRUE(runner && bare && extra);
    // Sheets' textures first, in the sheets' order, then the images.
    EXPECT_LT(runner->id(), bare->id());
    // Ids grow as textures are made, so comparing them reveals the order: runner, bare, extra.
    EXPECT_LT(bare->id(), extra->id());
    EXPECT_EQ(cache.getSpriteFrameByName("run_01.png")->texture(), runner);
    const auto lines = eng::recentLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("bad.plist"), std::string::npos);
}

TEST_F(SpriteFrameCacheTest, MissingTextureGivesPlaceholderFrames) {
    dir_.write("lonely.plist",
               sheet("<key>l.png</key>" + frameDict("{{0,0},{4,4}}", "{0,0}", false, "{4,4}"),
                     "gone.png"));
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::get();
    // A missing image does not make the sheet fail: its frames are registered and can be drawn,
    // and the one log line names the image.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("lonely.plist"));
    EXPECT_TRUE(cache.getSpriteFrameByName("l.png")->texture()->isPlaceholder());
    const auto lines = eng::recentLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("gone.png"), std::string::npos);
}

}  // namespace
}  // namespace tvx::test
