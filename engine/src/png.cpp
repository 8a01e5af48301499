#include <png.h>

#include <csetjmp>
#include <cstring>

#include "engine/resources.h"

namespace eng {
namespace {

// Far beyond any packaged image; refuses headers that would ask for gigabytes.
constexpr png_uint_32 kMaxSide = 16384;
// libpng reads a text or colour-profile chunk whole, at the length its header
// claims, so a few bytes could ask for gigabytes. The game uses neither: they
// are skipped unread.
constexpr png_byte kSkippedChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT";

struct Reader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t pos = 0;
};

struct Decoded {
    png_uint_32 width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::vector<png_bytep> rows;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (r->bytes->size() - r->pos < n) png_error(png, "truncated");
    std::memcpy(out, r->bytes->data() + r->pos, n);
    r->pos += n;
}

void quietWarning(png_structp, png_const_charp) {}

// All C++ state lives in the caller's objects: libpng reports errors by
// longjmp, which must not skip destructors in this frame.
bool decodeInto(png_structp png, png_infop info, Decoded* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &out->width, &out->height, &depth, &colour, &interlace, nullptr,
                 nullptr);
    if (out->width == 0 || out->height == 0 || out->width > kMaxSide || out->height > kMaxSide)
        return false;
    // Every colour type and bit depth becomes straight RGBA8. Channels are
    // taken as stored (no gamma conversion), as a renderer would show them.
    png_set_expand(png);  // palette -> RGB, grey < 8 bits -> 8, tRNS -> alpha
    png_set_scale_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(out->width) * 4) return false;
    out->rgba.resize(std::size_t(out->width) * out->height * 4);
    out->rows.resize(out->height);
    for (png_uint_32 y = 0; y < out->height; ++y)
        out->rows[y] = out->rgba.data() + std::size_t(y) * out->width * 4;
    png_read_image(png, out->rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<DecodedImage> decodePngPixels(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                                sizeof kSkippedChunks / 5);
    Reader reader{&bytes};
    png_set_read_fn(png, &reader, readFromMemory);
    Decoded decoded;
    const bool ok = decodeInto(png, info, &decoded);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) return std::nullopt;
    return DecodedImage{int(decoded.width), int(decoded.height), std::move(decoded.rgba)};
}

Texture* decodePng(const std::vector<std::uint8_t>& bytes, const std::string& debugName) {
    std::optional<DecodedImage> image = decodePngPixels(bytes);
    if (!image) return nullptr;
    return Texture::createFromPixels(image->width, image->height, std::move(image->rgba),
                                     debugName);
}

}  // namespace eng
