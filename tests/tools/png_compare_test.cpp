/*
 * Checks the picture comparison on small pictures built in memory, and the PNG reader on files in
 * a temporary folder. The comparison tests change a known number of pixels, so the limits can be
 * tried exactly at their edge and just past it. The reader test has libpng write a file and
 * expects the same bytes back.
 */
#include "tools/png_compare.h"

#include <gtest/gtest.h>
#include <png.h>

#include "harness/temp_dir.h"

namespace tarvex::tools {
namespace {

Picture flat(int w, int h, std::uint8_t value) {
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(std::size_t(w) * h * 4, value);
    return p;
}

TEST(PngCompare, SamePicturesDifferNowhere) {
    const PictureDifference d = comparePictures(flat(8, 4, 90), flat(8, 4, 90));
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.largest, 0);
    EXPECT_EQ(d.differing, 0);
    EXPECT_EQ(d.pixels, 32);
    EXPECT_TRUE(withinTolerance(d, 0, 0.0));
}

// Pixel 0 moves by 3 and pixel 7 by at most 2, so the largest is 3 and 2 of 100 pixels differ: a
// share of exactly 0.02, which still passes.
TEST(PngCompare, CountsPixelsAndTheLargestChannelDifference) {
    Picture a = flat(10, 10, 100);
    Picture b = a;
    b.rgba[0] = 103;           // pixel 0, red
    b.rgba[4 * 7 + 2] = 98;    // pixel 7, blue
    b.rgba[4 * 7 + 3] = 101;   // pixel 7, alpha: still one pixel
    const PictureDifference d = comparePictures(a, b);
    EXPECT_EQ(d.largest, 3);
    EXPECT_EQ(d.differing, 2);
    EXPECT_TRUE(withinTolerance(d, 3, 0.02));
    EXPECT_FALSE(withinTolerance(d, 2, 0.02));   // one channel too far apart
    EXPECT_FALSE(withinTolerance(d, 3, 0.019));  // too many pixels
}

// Both pictures hold 128 equal bytes, so only width and height tell them apart, and the limits
// tried are the loosest there are.
TEST(PngCompare, PicturesOfOtherSizesAreNeverWithinTolerance) {
    const PictureDifference d = comparePictures(flat(4, 8, 0), flat(8, 4, 0));
    EXPECT_FALSE(d.sameSize);
    EXPECT_FALSE(withinTolerance(d, 255, 1.0));
}

TEST(PngCompare, ReadsWhatLibpngWroteAndRefusesWhatIsNotAPng) {
    tvx::test::TempDir dir;
    Picture source = flat(3, 2, 0);
    // The 24 bytes run from 0 to 230 without wrapping and all differ, so swapped channels or rows
    // would show.
    for (std::size_t i = 0; i < source.rgba.size(); ++i) source.rgba[i] = std::uint8_t(i * 10);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    const std::string file = dir.file("a.png");
    ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, source.rgba.data(), 0, nullptr));

    Picture read;
    std::string error;
    ASSERT_TRUE(readPicture(file, read, error)) << error;
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.rgba, source.rgba);

    const std::string text = dir.write("b.png", std::string("not a picture"));
    EXPECT_FALSE(readPicture(text, read, error));
    // The successful read left the text empty, so what is found here comes from this failure.
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(readPicture(dir.file("missing.png"), read, error));
}

}  // namespace
}  // namespace tarvex::tools
