/*
 * Checks PNG decoding and the texture cache that stands on it. The decode tests turn a PngSpec
 * into bytes with encodePng, pass them straight to eng::decodePng and compare the pixels, or
 * expect null for damaged bytes. The cache tests work through real files instead: the fixture
 * writes them to a temporary folder, makes that folder the Harness's asset root, and the tests ask
 * TextureCache::get() for them by name. Pointers, sizes, texture ids and recent log lines then
 * show what was loaded, what was reused and in what order.
 */
#include <gtest/gtest.h>

#include "engine/all.h"
#include "harness/harness.h"
#include "harness/temp_dir.h"
#include "png_writer.h"

namespace tvx::test {
namespace {

using Pixels = std::vector<std::uint8_t>;

// As the cases below fill it, a spec holds width, height, bit depth, PNG colour type, packed image
// bytes, palette and transparency bytes, in that order.
struct DecodeCase {
    const char* name;
    PngSpec spec;
    // Four bytes a pixel whatever the source format, so a 2 × 1 image expects 8 numbers.
    Pixels rgba;  // expected, all pixels
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in DecodeCase's namespace;
// without it a failing case would be printed as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class PngDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PngDecode, GivesStraightRgba8) {
    const DecodeCase& c = GetParam();
    eng::Texture* t = eng::decodePng(encodePng(c.spec), c.name);
    // An ASSERT leaves the test body at once, so the reads through t below are not reached with
    // null.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), c.spec.width);
    EXPECT_EQ(t->height(), c.spec.height);
    EXPECT_EQ(t->pixels(), c.rgba);
    EXPECT_EQ(t->name(), c.name);
    eng::ReleasePool::current().drain();  // no frame runs here to do it
}

// Samples narrower than a byte are packed from the high bits down: 0b10100000 at depth 1 gives 1,
// 0, 1, 0, so white, black, white, black, and 0x10 at depth 4 gives palette index 1, then 0. The
// transparent colour is written as 16-bit values even for 8-bit images, so {0, 9, 0, 9, 0, 9}
// makes pixel (9, 9, 9) clear. Sixteen-bit samples come out as 8 bits: 0x8080 becomes 128.
INSTANTIATE_TEST_SUITE_P(
    ColourTypes, PngDecode,
    ::testing::Values(
        DecodeCase{"rgba8",
                   {2, 1, 8, 6, {10, 20, 30, 40, 50, 60, 70, 80}, {}, {}},
                   {10, 20, 30, 40, 50, 60, 70, 80}},
        DecodeCase{"rgb8", {1, 2, 8, 2, {1, 2, 3, 4, 5, 6}, {}, {}}, {1, 2, 3, 255, 4, 5, 6, 255}},
        DecodeCase{"rgb8 with transparent colour",
                   {2, 1, 8, 2, {1, 2, 3, 9, 9, 9}, {}, {0, 9, 0, 9, 0, 9}},
                   {1, 2, 3, 255, 9, 9, 9, 0}},
        DecodeCase{"grey8", {1, 1, 8, 0, {77}, {}, {}}, {77, 77, 77, 255}},
        DecodeCase{"grey alpha8", {1, 1, 8, 4, {77, 128}, {}, {}}, {77, 77, 77, 128}},
        DecodeCase{"grey1",
                   {4, 1, 1, 0, {0b10100000}, {}, {}},
                   {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255}},
        DecodeCase{"palette with alpha",
                   {2, 1, 8, 3, {0, 1}, {255, 0, 0, 0, 0, 255}, {255, 0}},
                   {255, 0, 0, 255, 0, 0, 255, 0}},
        DecodeCase{"palette4",
                   {2, 1, 4, 3, {0x10}, {0, 255, 0, 9, 9, 9}, {}},
                   {9, 9, 9, 255, 0, 255, 0, 255}},
        DecodeCase{"rgba16",
                   {1, 1, 16, 6, {0xFF, 0xFF, 0, 0, 0x80, 0x80, 0xFF, 0xFF}, {}, {}},
                   {255, 0, 128, 255}},
        DecodeCase{"grey16", {1, 1, 16, 0, {0x40, 0x40}, {}, {}}, {64, 64, 64, 255}}),
    [](const auto& param) {
        std::string n = param.param.name;
        // GoogleTest takes letters, digits and underscores in parameter names, so "grey alpha8"
        // becomes "grey_alpha8". Two cases that differ only in punctuation would collide.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(PngDecodeBadData, GivesNull) {
    const Pixels good = solidPng(4, 4, 1, 2, 3);
    Pixels badCrc = good;
    // The signature fills bytes 0 to 7, the chunk length 8 to 11, the type 12 to 15 and the 13
    // data bytes 16 to 28, which puts the CRC at 29 to 32 and the end of IHDR at 33.
    badCrc[29] ^= 0xFF;  // inside the IHDR CRC
    Pixels cutShort(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
    Pixels noIdat(good.begin(), good.begin() + 33);  // signature + IHDR only
    Pixels hugeHeader = solidPng(1, 1, 0, 0, 0);
    // Patch IHDR's size fields and CRC to claim 100000 × 100000.
    {
        // A chunk's CRC covers its type and data but not its length, hence these 17 bytes.
        Pixels ihdr(hugeHeader.begin() + 12, hugeHeader.begin() + 29);
        for (int i : {0, 1}) {
            // Width starts at offset 4 of the slice, just after the type, and height at 8. Both
            // are big-endian: 100000 is stored as 0x00, 0x01, 0x86, 0xA0.
            std::uint32_t v = 100000;
            for (int k = 0; k < 4; ++k)
                ihdr[std::size_t(4 + i * 4 + k)] = std::uint8_t(v >> (24 - 8 * k));
        }
        std::copy(ihdr.begin(), ihdr.end(), hugeHeader.begin() + 12);
        // The CRC is made again to match the patched header; with the old one this case would
        // merely repeat "bad crc". PNG stores the complement of the running value, hence the ~.
        const std::uint32_t crc = ~pngCrc(ihdr.data(), ihdr.size());
        for (int k = 0; k < 4; ++k)
            hugeHeader[std::size_t(29 + k)] = std::uint8_t(crc >> (24 - 8 * k));
    }
    const struct {
        const char* name;
        Pixels bytes;
    } cases[] = {
        {"empty", {}},
        {"not a png", Pixels{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}},
        {"signature only", Pixels(good.begin(), good.begin() + 8)},
        {"bad crc", badCrc},
        {"cut short", cutShort},
        {"no image data", noIdat},
        {"absurd size", hugeHeader},
    };
    for (const auto& c : cases) {
        eng::Texture* t = eng::decodePng(c.bytes, c.name);
        EXPECT_EQ(t, nullptr) << c.name;
    }
    eng::ReleasePool::current().drain();
}

// Gives each test a fresh asset folder with one good and one undecodable file.
class TextureCacheTest : public ::testing::Test {
protected:
    TextureCacheTest() {
        dir_.write("ok.png", solidPng(3, 2, 200, 100, 50));
        dir_.write("broken.png", std::string("definitely not an image"));
        HarnessOptions o;
        o.assetRoot = dir_.path();
        h_ = std::make_unique<Harness>(o);
        // Done last, so that the line counts in the tests start from zero whatever the setup
        // logged.
        eng::clearLogLines();
    }
    // Declared before h_ and so destroyed after it: the asset folder object outlives the harness
    // that points at it.
    TempDir dir_;
    std::unique_ptr<Harness> h_;
};

TEST_F(TextureCacheTest, LoadsOncePerName) {
    eng::TextureCache& cache = eng::TextureCache::get();
    eng::Texture* a = cache.addImage("ok.png");
    ASSERT_FALSE(a->isPlaceholder());
    EXPECT_EQ(a->size(), eng::Size(3, 2));
    EXPECT_EQ(cache.addImage("ok.png"), a);
    EXPECT_EQ(cache.getTextureForKey("ok.png"), a);
    // A lookup by key does not load: no such file exists, yet the answer is null rather than the
    // placeholder, and the log stays empty.
    EXPECT_EQ(cache.getTextureForKey("other.png"), nullptr);
    EXPECT_TRUE(eng::recentLogLines().empty());
}

TEST_F(TextureCacheTest, BadFilesGiveThePlaceholderAndOneLogLineEach) {
    eng::TextureCache& cache = eng::TextureCache::get();
    // Nine requests must leave three lines, so a failure has to be remembered by name and not
    // tried and logged again.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(cache.addImage("missing.png")->isPlaceholder());
        EXPECT_TRUE(cache.addImage("broken.png")->isPlaceholder());
        EXPECT_TRUE(cache.addImage("../escape.png")->isPlaceholder());
    }
    const auto lines = eng::recentLogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("missing.png"), std::string::npos);
    EXPECT_NE(lines[1].find("broken.png"), std::string::npos);
    EXPECT_NE(lines[2].find("../escape.png"), std::string::npos);
    // The placeholder is a visible 8 × 8 checker.
    eng::Texture* p = eng::Texture::placeholder();
    EXPECT_EQ(p->size(), eng::Size(8, 8));
    // Compares the first byte of pixel 0 with that of pixel 2 in the same row, which lie in
    // squares of different colours.
    EXPECT_NE(p->pixels()[0], p->pixels()[2 * 4]);
}

// Decoded on several threads, cached in the order given: the same textures,
// ids and log lines as one addImage after another.
TEST_F(TextureCacheTest, SeveralImagesAtOnceEnterInTheOrderGiven) {
    std::vector<std::string> files;
    // Widths 1 to 12 and reds 0 to 220 tell the images apart, so a result stored under the wrong
    // name would show.
    for (int i = 0; i < 12; ++i) {
        files.push_back("img" + std::to_string(i) + ".png");
        dir_.write(files.back(), solidPng(i + 1, 2, std::uint8_t(i * 20), 0, 0));
    }
    files.insert(files.begin() + 3, "missing.png");
    files.insert(files.begin() + 7, "broken.png");
    files.push_back("img4.png");  // named twice: loaded once
    eng::TextureCache& cache = eng::TextureCache::get();
    eng::Texture* cached = cache.addImage("ok.png");
    files.push_back("ok.png");  // already cached: kept
    cache.addImages(files);

    // Twelve images, "ok.png" and the two failures, which take an entry as well; the repeated
    // names add none.
    EXPECT_EQ(cache.size(), 15u);
    EXPECT_EQ(cache.addImage("ok.png"), cached);
    // Ids must rise strictly from the texture cached beforehand, through the list, whichever
    // decode ends first.
    std::uint64_t lastId = cached->id();
    for (int i = 0; i < 12; ++i) {
        eng::Texture* t = cache.getTextureForKey("img" + std::to_string(i) + ".png");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->size(), eng::Size(float(i + 1), 2));
        EXPECT_EQ(t->pixels()[0], std::uint8_t(i * 20));
        EXPECT_GT(t->id(), lastId) << "img" << i;
        lastId = t->id();
    }
    EXPECT_TRUE(cache.getTextureForKey("missing.png")->isPlaceholder());
    EXPECT_TRUE(cache.getTextureForKey("broken.png")->isPlaceholder());
    const auto lines = eng::recentLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("missing.png"), std::string::npos);
    EXPECT_NE(lines[1].find("broken.png"), std::string::npos);
}

// A prefetch decodes ahead but fills nothing: each file enters the cache,
// and logs, only when asked for, in the order asked, by addImage or
// addImages alike; one never asked for stays out.
TEST_F(TextureCacheTest, PrefetchedImagesEnterOnlyWhenAskedInTheOrderAsked) {
    for (int i = 0; i < 6; ++i)
        dir_.write("img" + std::to_string(i) + ".png",
                   solidPng(i + 1, 1, std::uint8_t(i * 30), 0, 0));
    eng::TextureCache& cache = eng::TextureCache::get();
    // Includes two bad files and one name twice, but leaves out img4.png, so that a later request
    // mixes prefetched and plain loads.
    cache.prefetchImages({"img0.png", "img1.png", "missing.png", "broken.png", "img2.png",
                          "img3.png", "img5.png", "img1.png"});
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.getTextureForKey("img0.png"), nullptr);
    eng::Texture* third = cache.addImage("img2.png");
    eng::Texture* first = cache.addImage("img0.png");
    EXPECT_TRUE(cache.addImage("broken.png")->isPlaceholder());
    cache.addImages({"img4.png", "img1.png", "missing.png"});
    // The six names asked for: img2, img0, broken, img4, img1 and missing.
    EXPECT_EQ(cache.size(), 6u);
    EXPECT_EQ(cache.getTextureForKey("img3.png"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("img5.png"), nullptr);
    EXPECT_EQ(third->size(), eng::Size(3, 1));
    EXPECT_EQ(third->pixels()[0], 60);
    EXPECT_EQ(first->size(), eng::Size(1, 1));
    eng::Texture* fifth = cache.getTextureForKey("img4.png");
    eng::Texture* second = cache.getTextureForKey("img1.png");
    ASSERT_NE(fifth, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->size(), eng::Size(2, 1));
    // The variables are named after the files' numbers, while the ids follow the requests: img2,
    // img0, img4, img1.
    EXPECT_LT(third->id(), first->id());
    EXPECT_LT(first->id(), fifth->id());
    EXPECT_LT(fifth->id(), second->id());
    const auto lines = eng::recentLogLines();
    ASSERT_EQ(lines.size(), 2u);
    // The prefetch named missing.png first, but broken.png was asked for first and so logs first.
    EXPECT_NE(lines[0].find("broken.png"), std::string::npos);
    EXPECT_NE(lines[1].find("missing.png"), std::string::npos);
    // Dropped with the cache's textures: asked for afterwards, read afresh.
    cache.removeAllTextures();
    // img3.png was prefetched at 4 × 1 and not asked for; a decode left over from then would give
    // that size instead of 9 × 9.
    dir_.write("img3.png", solidPng(9, 9, 0, 0, 0));
    EXPECT_EQ(cache.addImage("img3.png")->size(), eng::Size(9, 9));
}

TEST_F(TextureCacheTest, RemoveAllLetsTheNextLoadReadTheFileAgain) {
    eng::TextureCache& cache = eng::TextureCache::get();
    // The RefPtr keeps a reference of its own, without which the last check could read a texture
    // already freed by the removal.
    eng::RefPtr<eng::Texture> first(cache.addImage("ok.png"));
    cache.removeAllTextures();
    EXPECT_EQ(cache.size(), 0u);
    dir_.write("ok.png", solidPng(5, 5, 0, 0, 0));
    EXPECT_EQ(cache.addImage("ok.png")->size(), eng::Size(5, 5));
    EXPECT_EQ(first->size(), eng::Size(3, 2));  // still alive while held
}

}  // namespace
}  // namespace tvx::test
