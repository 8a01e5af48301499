/*
 * Writes a small PNG, loads it as an SDL surface and compares every pixel with the bytes written.
 * Colours are read through the surface's own format, so the test does not depend on its channel
 * order. Files that are absent or hold no picture must give a null surface.
 */
#include "desktop/window_icon.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "desktop/png_file.h"
#include "temp_dir.h"

namespace tarvex::desktop {
namespace {

// Three columns, two rows of distinct colours and alphas: a swapped channel,
// a wrong row stride or a flipped picture each moves some value.
TEST(WindowIcon, TheSurfaceHoldsThePicturesPixelsInItsOwnLayout) {
    test::TempDir dir;
    constexpr int kWidth = 3, kHeight = 2;
    const std::vector<std::uint8_t> rgba = {
        255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
        10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120,
    };
    ASSERT_TRUE(writePng(dir.file("icon.png"), kWidth, kHeight, rgba));

    SDL_Surface* surface = loadPngSurface(dir.file("icon.png"));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, kWidth);
    EXPECT_EQ(surface->h, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Rows are stepped by pitch, since SDL may pad them beyond width times pixel size.
            const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch +
                            x * surface->format->BytesPerPixel;
            std::uint32_t value = 0;
            // Copying avoids a misaligned read; it takes four bytes, so the format must have four
            // bytes a pixel.
            std::memcpy(&value, p, sizeof value);
            std::array<std::uint8_t, 4> got{};
            SDL_GetRGBA(value, surface->format, &got[0], &got[1], &got[2], &got[3]);
            // The source has no padding: pixel (1, 1) starts at (1 * 3 + 1) * 4 = 16, the bytes
            // 50, 60, 70, 80.
            const std::uint8_t* want = rgba.data() + (y * kWidth + x) * 4;
            EXPECT_EQ(got, (std::array<std::uint8_t, 4>{want[0], want[1], want[2], want[3]}))
                << "pixel " << x << ", " << y;
        }
    }
    SDL_FreeSurface(surface);
}

TEST(WindowIcon, NoSurfaceFromAMissingOrBrokenFile) {
    test::TempDir dir;
    EXPECT_EQ(loadPngSurface(dir.file("missing.png")), nullptr);
    EXPECT_EQ(loadPngSurface(dir.write("text.png", "not a picture")), nullptr);
}

}  // namespace
}  // namespace tarvex::desktop
