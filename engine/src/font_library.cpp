/*
 * Loads font files once, measures glyphs in font units and rasterises them at given sizes, with an
 * optional stroke border. FontLibrary::font() opens a file and keeps its FontFile for the life of
 * the library; glyph() and kerning() read the unsized face, while render() goes through
 * sizedFace() and caches the bitmaps. None of these methods takes the lock, so callers hold
 * FontLibrary::mutex() around them and while using the references they return.
 */
#include "font_library.h"

#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace eng {
namespace {

// Labels use a few dozen sizes; a runaway caller cannot pile up faces.
constexpr std::size_t kMaxSizedFaces = 48;
// A few screens of distinct glyphs at the sizes in use.
constexpr std::size_t kMaxRenderedGlyphs = 4096;

// Takes ownership of glyph and frees it on each path. A blank glyph such as a space leaves out
// empty.
void toBitmap(FT_Glyph glyph, FontFile::Bitmap& out) {
    // The final 1 destroys the outline and puts the bitmap glyph in its place; on failure glyph is
    // still the original, so the FT_Done_Glyph below fits both cases.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const FT_Bitmap& bm = bg->bitmap;
        if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            out.left = bg->left;
            // FreeType measures top upwards from the baseline, while Bitmap counts y downwards.
            out.top = -bg->top;
            out.width = int(bm.width);
            out.rows = int(bm.rows);
            out.alpha.resize(std::size_t(out.width) * std::size_t(out.rows));
            for (int y = 0; y < out.rows; ++y) {
                // Rows are stepped by pitch, which may exceed the width through padding; the copy
                // is tightly packed.
                const unsigned char* src = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
                std::copy(src, src + out.width, out.alpha.begin() + std::ptrdiff_t(y) * out.width);
            }
        }
    }
    FT_Done_Glyph(glyph);
}

}  // namespace

// This body runs before the members are destroyed, so bytes still exists while the faces reading
// from it are closed.
FontFile::~FontFile() {
    for (auto& entry : sized) FT_Done_Face(entry.second);
    if (metrics) FT_Done_Face(metrics);
}

const FontFile::Glyph& FontFile::glyph(char32_t cp) {
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    Glyph g;
    g.index = FT_Get_Char_Index(metrics, FT_ULong(cp));
    FT_Fixed advance = 0;
    // FT_LOAD_NO_SCALE gives the advance in font units: 1024 in a 2048-unit em is 10 pixels at
    // size 20.
    if (FT_Get_Advance(metrics, g.index, FT_LOAD_NO_SCALE, &advance) == 0) {
        g.advance = float(advance);
    }
    return glyphs.emplace(cp, g).first->second;
}

float FontFile::kerning(unsigned left, unsigned right) {
    if (!hasKerning || left == 0 || right == 0) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(metrics, left, right, FT_KERNING_UNSCALED, &delta) != 0) return 0;
    return float(delta.x);
}

FT_Face FontFile::sizedFace(float pixels) {
    // Sizes are keyed in 1/64 pixel, so 20 pixels is 1280, and requests that round to the same
    // step share a face.
    const long size = std::lround(pixels * 64.f);
    if (size <= 0) return nullptr;
    auto it = sized.find(size);
    if (it != sized.end()) return it->second;
    // At the cap all sized faces are closed together, so a face returned earlier must not be kept
    // across another call.
    if (sized.size() >= kMaxSizedFaces) {
        for (auto& entry : sized) FT_Done_Face(entry.second);
        sized.clear();
    }
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(FontLibrary::get().library(), bytes.data(), FT_Long(bytes.size()), 0,
                           &face) != 0) {
        return nullptr;
    }
    // At 72 dpi a point equals a pixel, so the 26.6 size is used as it is.
    if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    sized.emplace(size, face);
    return face;
}

const FontFile::Rendered& FontFile::render(unsigned index, float pixels, float strokePixels) {
    const std::uint64_t size = std::uint64_t(std::max(0L, std::lround(pixels * 64.f))) & 0xFFFFFF;
    const std::uint64_t stroke =
        std::uint64_t(std::clamp(std::lround(strokePixels * 64.f), 0L, 0xFFFFL));
    // Packs size into the top 24 bits, stroke into the next 16 and index into the low 24. Size 20
    // with stroke 1.5 gives 1280 and 96.
    const std::uint64_t key = (size << 40) | (stroke << 24) | (index & 0xFFFFFF);
    // The entry goes in before rasterising, so a glyph that fails stays cached as empty bitmaps
    // and is not tried again.
    auto [it, fresh] = rendered.try_emplace(key);
    if (!fresh) return it->second;
    Rendered& out = it->second;
    FT_Face face = sizedFace(pixels);
    // Light hinting sharpens stems vertically without moving advances.
    if (!face || FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0)
        return out;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return out;
    FT_Stroker stroker = nullptr;
    if (stroke > 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
        FT_Stroker_New(FontLibrary::get().library(), &stroker) == 0) {
        FT_Stroker_Set(stroker, FT_Fixed(stroke), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph border = nullptr;
        if (FT_Glyph_Copy(glyph, &border) == 0) {
            // The outer border encloses glyph and stroke: a fattened glyph.
            if (FT_Glyph_StrokeBorder(&border, stroker, 0, 1) == 0) {
                toBitmap(border, out.border);
            } else {
                FT_Done_Glyph(border);
            }
        }
        FT_Stroker_Done(stroker);
    }
    toBitmap(glyph, out.fill);
    return out;
}

void FontFile::trimRendered() {
    // Drops the whole cache at once, which ends all references handed out by render().
    if (rendered.size() > kMaxRenderedGlyphs) rendered.clear();
}

FontLibrary& FontLibrary::get() {
    static FontLibrary instance;
    return instance;
}

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
}

FontLibrary::~FontLibrary() {
    // Fonts must go first: their destructors close faces that belong to library_.
    fonts_.clear();
    if (library_) FT_Done_FreeType(library_);
}

FontFile* FontLibrary::font(const std::string& requested) {
    // One copy per file, however it is reached (asset links, relative names).
    std::error_code ec;
    std::string path = std::filesystem::canonical(requested, ec).string();
    // canonical() fails for a missing file; the name as given then serves as the key.
    if (ec) path = requested;
    auto it = fonts_.find(path);
    if (it != fonts_.end()) return it->second.get();
    std::unique_ptr<FontFile> file;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (library_ && in) {
        file = std::make_unique<FontFile>();
        file->path = path;
        const std::streamoff size = in.tellg();
        in.seekg(0);
        file->bytes.resize(size > 0 ? std::size_t(size) : 0);
        in.read(reinterpret_cast<char*>(file->bytes.data()), std::streamsize(file->bytes.size()));
        if (!in) file->bytes.clear();
        FT_Face face = nullptr;
        // Bitmap-only fonts are turned down too, since metrics and strokes here need outlines.
        if (file->bytes.empty() ||
            FT_New_Memory_Face(library_, file->bytes.data(), FT_Long(file->bytes.size()), 0,
                               &face) != 0 ||
            !FT_IS_SCALABLE(face)) {
            if (face) FT_Done_Face(face);
            file.reset();
        } else {
            file->metrics = face;
            file->unitsPerEm = face->units_per_EM > 0 ? float(face->units_per_EM) : 1000.f;
            file->ascender = float(face->ascender);
            file->descender = float(face->descender);
            file->height = float(face->height);
            // Keeps lines from overlapping: ascender 1900 and descender -500 raise a height of
            // 2000 to 2400.
            if (file->height < file->ascender - file->descender) {
                file->height = file->ascender - file->descender;
            }
            file->underlinePosition = float(face->underline_position);
            file->underlineThickness = float(face->underline_thickness);
            file->hasKerning = FT_HAS_KERNING(face);
        }
    }
    FontFile* raw = file.get();
    // A failure is stored as null, so later requests for this path return null without opening the
    // file again.
    fonts_.emplace(path, std::move(file));
    return raw;
}

}  // namespace eng
