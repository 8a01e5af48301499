/*
 * Encodes one RGBA picture to a file with libpng, whose errors come back as a longjmp to the
 * setjmp below, so success and failure share the cleanup at the end.
 */
#include "desktop/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace tarvex::desktop {

bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
    // Multiplying as size_t keeps the byte count from overflowing int; a 1080x1920 frame needs
    // 8294400 bytes. The check comes before fopen, so bad input does not truncate an existing
    // file.
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = false;  // set after setjmp, read after a longjmp
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        // Screenshots are written often (every dump, every gallery picture):
        // fast compression costs a fifth of the time for files a third larger.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            png_write_row(png, rgba.data() + std::size_t(y) * std::size_t(width) * 4);
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up here after
    // libpng has finished without error.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace tarvex::desktop
