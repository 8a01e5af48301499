#include "desktop/png_file.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvex::desktop {
namespace {

// writePngRows makes the very bytes libpng writes for writePng's settings:
// its zlib stream (level 1, its default window, memory and strategy for
// filtered rows) fed the same rows, each with its filter byte, cut into IDAT
// chunks of libpng's compression buffer. Without libpng's byte-at-a-time row
// filter it takes about a fifth less time.
constexpr int kCompressionLevel = 1;
constexpr int kMemoryLevel = 8;
constexpr int kStrategy = Z_FILTERED;
// A picture of one row has no row above: libpng leaves it unfiltered, and
// compresses it as such.
constexpr int kUnfilteredStrategy = Z_DEFAULT_STRATEGY;
constexpr std::uint8_t kFilterNone = 0;
constexpr int kMaxWindowBits = 15;
constexpr std::size_t kIdatBytes = 8192;  // libpng's compression buffer
constexpr std::uint8_t kFilterUp = 2;
constexpr std::uint8_t kSignature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
constexpr std::size_t kFileBufferBytes = 64 * 1024;
// Below this many filtered bytes libpng narrows the stream's window.
constexpr std::size_t kSmallPicture = 16384;
constexpr unsigned kDeflate = 8;  // zlib's compression method

// libpng narrows the window for a small picture: the smallest that holds it.
int windowBits(std::size_t filteredBytes) {
    int bits = kMaxWindowBits;
    if (filteredBytes <= kSmallPicture) {
        std::size_t half = std::size_t(1) << (bits - 1);
        while (filteredBytes + 262 <= half) {
            half >>= 1;
            --bits;
        }
    }
    return bits == 8 ? 9 : bits;  // zlib takes no 256-byte window
}

// And then marks the stream's header with the window of the picture itself,
// without deflate's lookahead: the first two bytes of the first IDAT.
void narrowHeader(std::uint8_t* z, std::size_t filteredBytes) {
    unsigned cmf = z[0];
    if (filteredBytes > kSmallPicture || (cmf & 0x0f) != kDeflate || (cmf & 0xf0) > 0x70) return;
    unsigned info = cmf >> 4;
    std::size_t half = std::size_t(1) << (info + 7);
    if (filteredBytes > half) return;
    do {
        half >>= 1;
        --info;
    } while (info > 0 && filteredBytes <= half);
    cmf = (cmf & 0x0f) | (info << 4);
    z[0] = std::uint8_t(cmf);
    unsigned flags = z[1] & 0xe0u;
    flags += 0x1f - ((cmf << 8) + flags) % 0x1f;  // the header's check bits
    z[1] = std::uint8_t(flags);
}

// Each byte less the one above it, modulo 256, sixteen at a time.
void filterUp(std::uint8_t* out, const std::uint8_t* row, const std::uint8_t* above,
              std::size_t bytes) {
    using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
    std::size_t i = 0;
    for (; i + sizeof(Bytes16) <= bytes; i += sizeof(Bytes16)) {
        Bytes16 a, b;
        std::memcpy(&a, row + i, sizeof a);
        std::memcpy(&b, above + i, sizeof b);
        a -= b;
        std::memcpy(out + i, &a, sizeof a);
    }
    for (; i < bytes; ++i) out[i] = std::uint8_t(row[i] - above[i]);
}

// zlib's two header bytes for a stream of this window at level 1.
unsigned zlibHeaderFor(int windowBits) {
    constexpr unsigned kFastestLevelFlags = 0;  // what zlib marks below level 2
    unsigned header = ((kDeflate | unsigned(windowBits - 8) << 4) << 8) | kFastestLevelFlags << 6;
    return header + 31 - header % 31;
}

// Adler-32 as zlib sums it: sixteen bytes at a time where SSE2 is there.
std::uint32_t adler32Of(std::uint32_t adler, const std::uint8_t* p, std::size_t n) {
#if defined(__SSE2__)
    constexpr std::uint32_t kBase = 65521;
    // The most bytes before the sums must be reduced: zlib's bound, 16 x 347.
    constexpr std::size_t kBlockBytes = 5552;
    std::uint64_t a = adler & 0xffff, b = adler >> 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i firstWeights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i lastWeights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (n >= 16) {
        const std::size_t chunks = std::min(n, kBlockBytes) / 16;
        n -= chunks * 16;
        __m128i sum = zero;       // the block's bytes so far (two 64-bit lanes)
        __m128i sums = zero;      // those sums before each chunk, added up
        __m128i weighted = zero;  // each chunk's bytes by their distance from its end
        for (std::size_t k = 0; k < chunks; ++k, p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            sums = _mm_add_epi64(sums, sum);
            sum = _mm_add_epi64(sum, _mm_sad_epu8(v, zero));
            weighted =
                _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), firstWeights));
            weighted =
                _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), lastWeights));
        }
        std::uint64_t s[2], t[2];
        std::uint32_t w[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s), sum);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(t), sums);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), weighted);
        b += 16 * chunks * a + 16 * (t[0] + t[1]) + std::uint64_t(w[0]) + w[1] + w[2] + w[3];
        a += s[0] + s[1];
        a %= kBase;
        b %= kBase;
    }
    for (; n > 0; --n) {
        a += *p++;
        b += a;
    }
    return std::uint32_t((b % kBase) << 16 | (a % kBase));
#else
    return std::uint32_t(adler32(adler, p, uInt(n)));
#endif
}

void put32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

bool writeChunk(std::FILE* file, const char (&type)[5], const std::uint8_t* data,
                std::size_t bytes) {
    std::uint8_t head[8];
    put32(head, std::uint32_t(bytes));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (bytes > 0) crc = crc32(crc, data, uInt(bytes));
    std::uint8_t tail[4];
    put32(tail, std::uint32_t(crc));
    return std::fwrite(head, 1, sizeof head, file) == sizeof head &&
           (bytes == 0 || std::fwrite(data, 1, bytes, file) == bytes) &&
           std::fwrite(tail, 1, sizeof tail, file) == sizeof tail;
}

}  // namespace

bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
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
        png_set_compression_level(png, kCompressionLevel);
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
    if (std::fclose(file) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

bool writePngRows(const std::string& path, int width, int height,
                  const std::function<const std::uint8_t*(int y)>& rowAt) {
    if (width <= 0 || height <= 0) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::setvbuf(file, nullptr, _IOFBF, kFileBufferBytes);
    const std::size_t stride = std::size_t(width) * 4;
    // A raw stream inside zlib's header and check value, as zlib would wrap
    // it: the check value summed here, faster than zlib sums it.
    const std::size_t filteredBytes = (stride + 1) * std::size_t(height);
    const int window = windowBits(filteredBytes);
    z_stream z{};
    bool ok = deflateInit2(&z, kCompressionLevel, Z_DEFLATED, -window, kMemoryLevel,
                           height == 1 ? kUnfilteredStrategy : kStrategy) == Z_OK;
    std::uint8_t header[13];
    put32(header, std::uint32_t(width));
    put32(header + 4, std::uint32_t(height));
    const std::uint8_t rest[5] = {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, filters, no interlace
    std::memcpy(header + 8, rest, sizeof rest);
    ok = ok && std::fwrite(kSignature, 1, sizeof kSignature, file) == sizeof kSignature &&
         writeChunk(file, "IHDR", header, sizeof header);

    bool firstIdat = true;
    auto idat = [&](std::uint8_t* data, std::size_t bytes) {
        if (firstIdat && bytes >= 2) narrowHeader(data, filteredBytes);
        firstIdat = false;
        return writeChunk(file, "IDAT", data, bytes);
    };
    std::vector<std::uint8_t> filtered(stride + 1);
    std::vector<std::uint8_t> out(kIdatBytes);
    z.next_out = out.data();
    z.avail_out = kIdatBytes;
    // A full output buffer becomes an IDAT chunk.
    auto flushFull = [&] {
        ok = ok && idat(out.data(), kIdatBytes);
        z.next_out = out.data();
        z.avail_out = kIdatBytes;
    };
    // Bytes of the wrapping, through the same buffer as the stream's.
    auto put = [&](std::uint8_t byte) {
        if (z.avail_out == 0) flushFull();
        *z.next_out++ = byte;
        --z.avail_out;
    };
    const unsigned zlibHeader = zlibHeaderFor(window);
    put(std::uint8_t(zlibHeader >> 8));
    put(std::uint8_t(zlibHeader));
    std::uint32_t check = 1;
    const std::uint8_t* above = nullptr;
    bool givenUp = false;
    for (int y = 0; ok && y < height; ++y) {
        const std::uint8_t* row = rowAt(y);
        if (!row) {
            givenUp = true;
            break;
        }
        filtered[0] = height == 1 ? kFilterNone : kFilterUp;
        std::uint8_t* f = filtered.data() + 1;
        if (above) {
            filterUp(f, row, above, stride);
        } else {
            std::memcpy(f, row, stride);  // the row above the first is zeros
        }
        above = row;
        check = adler32Of(check, filtered.data(), filtered.size());
        z.next_in = filtered.data();
        z.avail_in = uInt(filtered.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        for (;;) {
            const int ret = deflate(&z, flush);
            if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) ok = false;
            if (z.avail_out == 0) {
                flushFull();
                if (ok && ret == Z_OK) continue;
            }
            if (!ok || ret == Z_STREAM_END || (flush == Z_NO_FLUSH && z.avail_in == 0)) break;
        }
    }
    if (ok && !givenUp) {
        for (int shift = 24; shift >= 0; shift -= 8) put(std::uint8_t(check >> shift));
    }
    if (ok && !givenUp) {
        const std::size_t last = kIdatBytes - z.avail_out;
        ok = (last == 0 || idat(out.data(), last)) && writeChunk(file, "IEND", nullptr, 0);
    }
    deflateEnd(&z);
    if (std::fclose(file) != 0) ok = false;
    if (givenUp) {
        std::remove(path.c_str());
        return false;
    }
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace tarvex::desktop
