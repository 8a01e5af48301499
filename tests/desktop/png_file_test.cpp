/*
 * Compares two ways of writing a PNG: one takes the whole picture, the other asks a callback for
 * each row. Generated pictures of four bytes a pixel go through both, and the files are read back
 * and compared by bytes, not by decoded pixels. A second test has the row writer fail, midway and
 * at opening.
 */
#include "desktop/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "temp_dir.h"

namespace tarvex::desktop::test {
namespace {

// Gives an empty string when the file cannot be opened, so callers check that the expected bytes
// are not empty before comparing.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Pictures unlike one another to a compressor: flat, noisy, smooth, and one
// with both flat runs and detail, as a frame has.
std::vector<std::uint8_t> picture(int width, int height, int kind) {
    std::vector<std::uint8_t> px(std::size_t(width) * std::size_t(height) * 4);
    // The seed comes from the size and kind, so a case has the same pixels on every run: 3x2 of
    // kind 1 seeds with 393 + 14 + 1 = 408.
    std::mt19937 random(unsigned(width * 131 + height * 7 + kind));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = px.data() + (std::size_t(y) * std::size_t(width) + x) * 4;
            for (int c = 0; c < 4; ++c) {
                switch (kind) {
                    case 0:
                        p[c] = std::uint8_t(40 * c + 3);
                        break;
                    case 1:
                        p[c] = std::uint8_t(random());
                        break;
                    case 2:
                        // The cast wraps at 256, giving ramps that restart: x = 200, y = 0, c = 3
                        // makes 800, stored as 32.
                        p[c] = std::uint8_t(x * (c + 1) + y * 3);
                        break;
                    default:
                        // Cells of 16 by 8 pixels, noisy where the cell's column plus row divides
                        // by 3. Pixel (16, 16) is in column 1, row 2, so it is noise; (16, 0) sums
                        // to 1 and gets the flat 90, 91, 92, 255.
                        p[c] = (x / 16 + y / 8) % 3 == 0 ? std::uint8_t(random())
                                                         : std::uint8_t(c == 3 ? 255 : 90 + c);
                }
            }
        }
    }
    return px;
}

// The streamed writer's file is libpng's byte for byte, from a single row
// (left unfiltered) and small pictures (whose zlib window libpng narrows) to
// frame-wide ones cut into many IDAT chunks.
TEST(PngFile, RowsWrittenAsTheyArriveMakeLibpngsBytes) {
    struct Case {
        int width, height, kind;
    };
    const Case cases[] = {{1, 1, 0},     {3, 2, 1},    {17, 5, 2},    {64, 64, 1},   {60, 16, 3},
                          {300, 200, 2}, {301, 99, 3}, {1080, 96, 3}, {1080, 48, 1}, {512, 512, 0}};
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " kind " << c.kind);
        const std::vector<std::uint8_t> px = picture(c.width, c.height, c.kind);
        ASSERT_TRUE(writePng(dir.file("libpng.png"), c.width, c.height, px));
        const std::size_t stride = std::size_t(c.width) * 4;
        ASSERT_TRUE(writePngRows(dir.file("rows.png"), c.width, c.height,
                                 [&](int y) { return px.data() + std::size_t(y) * stride; }));
        const std::string expected = bytesOf(dir.file("libpng.png"));
        ASSERT_FALSE(expected.empty());
        const std::string got = bytesOf(dir.file("rows.png"));
        // Counts the leading bytes that agree, so a failure names the offset where the files part
        // instead of printing both.
        std::size_t at = 0;
        while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
        EXPECT_EQ(at, expected.size()) << "first difference at byte " << at << " of "
                                       << expected.size() << " (" << got.size() << " written)";
    }
}

TEST(PngFile, APictureGivenUpLeavesNoFile) {
    TempDir dir;
    const std::vector<std::uint8_t> px = picture(32, 32, 2);
    const std::string path = dir.file("half.png");
    // Rows 0 to 15 are supplied and row 16 is null, which makes the writer return false after it
    // has already accepted half the picture.
    EXPECT_FALSE(writePngRows(path, 32, 32, [&](int y) -> const std::uint8_t* {
        return y < 16 ? px.data() + std::size_t(y) * 32 * 4 : nullptr;
    }));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The folder was never created, so the failure here comes from the path, with all rows
    // available.
    EXPECT_FALSE(writePngRows(dir.file("no-such-folder/x.png"), 32, 32,
                              [&](int y) { return px.data() + std::size_t(y) * 32 * 4; }));
}

}  // namespace
}  // namespace tarvex::desktop::test
