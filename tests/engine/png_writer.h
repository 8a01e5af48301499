/*
 * Wraps raw scanlines in the layers a PNG needs: a filter byte per row, stored deflate blocks
 * inside a zlib stream, and chunks with length and checksum. encodePng does the assembly from a
 * PngSpec, and solidPng fills such a spec with one colour. The spec is taken as given: the pixels
 * must cover height times the row size, and the colour type must be one of those listed.
 */
#pragma once
// Builds small PNG files byte by byte (uncompressed deflate blocks), so tests
// control colour type, bit depth and chunks exactly and can damage them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tvx::test {

struct PngSpec {
    int width = 1, height = 1;
    int bitDepth = 8;
    int colorType = 6;                  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    // Each row starts on a new byte, so four 1-bit pixels still take a whole one.
    std::vector<std::uint8_t> pixels;   // packed scanlines without filter bytes
    std::vector<std::uint8_t> palette;  // PLTE (RGB triples)
    std::vector<std::uint8_t> trns;     // tRNS
};

// Returns the running register without the final inversion: callers apply ~ themselves, and a
// result can be passed back as crc to continue over more data.
inline std::uint32_t pngCrc(const std::uint8_t* data, std::size_t n, std::uint32_t crc = ~0u) {
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // Shifts out one bit and applies the polynomial only if that bit was 1: 0 - 1 is all ones,
        // 0 - 0 is no mask.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

inline void putBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
}

inline void putChunk(std::vector<std::uint8_t>& out, const char type[4],
                     const std::vector<std::uint8_t>& data) {
    // The length counts the data alone, while the CRC below covers type and data.
    putBe32(out, std::uint32_t(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBe32(out, ~pngCrc(body.data(), body.size()));
}

inline std::vector<std::uint8_t> encodePng(const PngSpec& spec) {
    // Samples per pixel, indexed by colour type; 1 and 5 do not exist in PNG and hold 0.
    static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const int bitsPerPixel = kChannels[spec.colorType] * spec.bitDepth;
    // Rounds up to whole bytes: two 4-bit pixels give (8 + 7) / 8 = 1.
    const std::size_t rowBytes = (std::size_t(spec.width) * std::size_t(bitsPerPixel) + 7) / 8;

    std::vector<std::uint8_t> raw;  // filter byte 0 before every scanline
    for (int y = 0; y < spec.height; ++y) {
        raw.push_back(0);
        auto row = spec.pixels.begin() + std::ptrdiff_t(std::size_t(y) * rowBytes);
        raw.insert(raw.end(), row, row + std::ptrdiff_t(rowBytes));
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t pos = 0;
    do {
        // A stored block has a 16-bit length, so longer data is split.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        z.push_back(pos + n == raw.size() ? 1 : 0);
        // Length, then its complement, both low byte first: 68 gives 44 00 BB FF.
        z.push_back(std::uint8_t(n));
        z.push_back(std::uint8_t(n >> 8));
        z.push_back(std::uint8_t(~n));
        z.push_back(std::uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(pos), raw.begin() + std::ptrdiff_t(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 over the uncompressed bytes. Both sums stay below 65521, so b fits the upper 16
    // bits, and the result is stored high byte first, unlike the block lengths.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    putBe32(z, (b << 16) | a);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    putBe32(ihdr, std::uint32_t(spec.width));
    putBe32(ihdr, std::uint32_t(spec.height));
    ihdr.insert(ihdr.end(), {std::uint8_t(spec.bitDepth), std::uint8_t(spec.colorType), 0, 0, 0});
    putChunk(out, "IHDR", ihdr);
    // PNG requires the palette before tRNS, and both before IDAT.
    if (!spec.palette.empty()) putChunk(out, "PLTE", spec.palette);
    if (!spec.trns.empty()) putChunk(out, "tRNS", spec.trns);
    putChunk(out, "IDAT", z);
    putChunk(out, "IEND", {});
    return out;
}

// A width × height RGBA8 image of one colour.
inline std::vector<std::uint8_t> solidPng(int width, int height, std::uint8_t r, std::uint8_t g,
                                          std::uint8_t b, std::uint8_t a = 255) {
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < spec.pixels.size(); i += 4) {
        spec.pixels[i] = r;
        spec.pixels[i + 1] = g;
        spec.pixels[i + 2] = b;
        spec.pixels[i + 3] = a;
    }
    return encodePng(spec);
}

}  // namespace tvx::test
