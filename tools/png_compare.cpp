/*
 * Loads PNG files as RGBA bytes and measures how far two such pictures lie apart. readPicture()
 * fills a Picture, comparePictures() reduces two of them to a few numbers, and withinTolerance()
 * judges only those numbers, so one comparison can be held against several limits.
 */
#include "tools/png_compare.h"

#include <png.h>

#include <cstdlib>

namespace tarvex::tools {

// Use the picture only after true: a failure in the second step leaves it already resized.
bool readPicture(const std::string& path, Picture& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = image.message;
        return false;
    }
    // Set between begin and finish, this makes libpng convert grey, palette or 16-bit files to
    // four 8-bit channels, so a 3x2 picture takes 24 bytes whatever the file holds.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

PictureDifference comparePictures(const Picture& a, const Picture& b) {
    PictureDifference d;
    // The byte counts must match too, since the loop below indexes both pictures with one index.
    d.sameSize = a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size();
    if (!d.sameSize) return d;
    d.pixels = static_cast<std::int64_t>(a.width) * a.height;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int pixel = 0;
        // A pixel counts once, by its worst channel: deltas 0, 0, 2, 1 make it 2.
        for (std::size_t c = 0; c < 4; ++c) {
            const int delta = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            if (delta > pixel) pixel = delta;
        }
        if (pixel > 0) ++d.differing;
        if (pixel > d.largest) d.largest = pixel;
    }
    return d;
}

bool withinTolerance(const PictureDifference& d, int tolerance, double maxShare) {
    if (!d.sameSize) return false;
    if (d.largest > tolerance) return false;
    // The share limit is inclusive, and pictures of equal size without pixels pass.
    return d.pixels == 0 || double(d.differing) <= maxShare * double(d.pixels);
}

}  // namespace tarvex::tools
