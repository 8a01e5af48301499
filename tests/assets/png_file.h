// Decodes a packaged PNG with libpng (RGBA, 8 bits per channel).
#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvex_assets {

// Turns one PNG file into a plain value holding either the pixels or an error text; test ok before
// calling at(), because a failed load leaves w and h at 0.
struct Png {
    bool ok = false;
    std::string error;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // row-major, 4 bytes per pixel, not premultiplied

    // Nothing checks the range: x must be in [0, w) and y in [0, h). With w = 10, at(3, 2) points
    // at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

inline Png load_png(const std::filesystem::path& p) {
    Png out;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, p.c_str())) {
        out.error = img.message;
        return out;
    }
    img.format = PNG_FORMAT_RGBA;
    // The size macro works from img.format, so the format must be set before this line.
    out.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        out.error = img.message;
        png_image_free(&img);
        return out;
    }
    out.w = static_cast<int>(img.width);
    out.h = static_cast<int>(img.height);
    out.ok = true;
    return out;
}

}  // namespace tarvex_assets
