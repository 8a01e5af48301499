#include "engine/label.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "font_library.h"
#include "label_atlas.h"
#include "label_layout.h"

namespace eng {
namespace {

// Shared by all labels. A label learns of a new value by comparing it with the scale its texture
// was made at, so nothing has to notify it.
std::atomic<float> gRenderScale{1.f};

std::vector<FontFile*> buildFontStack(const Files& files, const std::string& fontPath) {
    std::vector<FontFile*> stack;
    const std::string primary = files.resolveFont(fontPath);
    FontLibrary& lib = FontLibrary::get();
    FontFile* main = primary.empty() ? nullptr : lib.font(primary);
    if (!main) {
        if (primary.empty()) {
            logLine("label: font \"" + fontPath + "\" not found (nor " + Files::kDefaultFont +
                    " among the assets); drawing placeholder boxes");
        } else {
            logLine("label: font file " + primary + " for " + fontPath +
                    " is not a usable font; drawing placeholder boxes");
        }
        return stack;
    }
    stack.push_back(main);
    for (const std::string& path : files.fallbackFontPaths()) {
        FontFile* f = lib.font(path);
        // A fallback that cannot be loaded is left out, and the primary font is not repeated when
        // it is also listed as a fallback.
        if (f && f != main) stack.push_back(f);
    }
    return stack;
}

// Resolved once per asset folder, font name and fallback list: resolving
// touches the file system, and a missing font is reported once. The caller
// holds the font library's lock.
const std::vector<FontFile*>& fontStack(const std::string& fontPath) {
    static std::map<std::string, std::vector<FontFile*>> stacks;
    const Files& files = Files::get();
    // Built in one buffer kept across calls (the lock guards it): a label
    // that changes its text then finds its stack without allocating.
    static std::string key;
    key.assign(files.assetRoot());
    key += '\n';
    key += fontPath;
    for (const std::string& f : files.fallbackFonts()) {
        key += '\n';
        key += f;
    }
    auto it = stacks.find(key);
    if (it == stacks.end()) it = stacks.emplace(key, buildFontStack(files, fontPath)).first;
    return it->second;
}

}  // namespace

void setLabelRenderScale(float pixelsPerDesignUnit) {
    // Zero, negative and NaN values are ignored, which keeps the stored scale positive;
    // rasteriseLabel() divides by it.
    if (pixelsPerDesignUnit > 0) gRenderScale.store(pixelsPerDesignUnit);
}

float labelRenderScale() {
    return gRenderScale.load();
}

// The label is returned autoreleased, so the caller must add it to a parent or retain it to keep
// it. A dimension of zero or less lets that side follow the text.
Label* Label::createWithSystemFont(const std::string& text, const std::string& fontPath,
                                   float fontSize, Size dimensions, TextHAlign hAlign,
                                   TextVAlign vAlign) {
    auto* label = new Label();
    label->text_ = text;
    label->fontPath_ = fontPath;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->autorelease();
    return label;
}

Label::Label() {
    markContentSizeStale();
}

// Defined here, where LabelLayout is a complete type, because layout_ has to delete one.
Label::~Label() = default;

void Label::invalidate() {
    markContentSizeStale();
    textureDirty_ = true;
    placedDirty_ = true;
    forgetDrawn();
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    invalidate();
}

void Label::setSystemFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    invalidate();
    atlas_ = nullptr;
}

void Label::setTextColor(Color4B c) {
    if (c == textColor_) return;
    textColor_ = c;
    textureDirty_ = true;
    forgetDrawn();
}

void Label::enableOutline(Color4B color, int width) {
    outlineColor_ = color;
    outlineWidth_ = width > 0 ? width : 0;
    textureDirty_ = true;
    placedDirty_ = true;
    atlas_ = nullptr;
    forgetDrawn();
}

void Label::disableOutline() {
    outlineWidth_ = 0;
    textureDirty_ = true;
    placedDirty_ = true;
    atlas_ = nullptr;
    forgetDrawn();
}

void Label::enableUnderline() {
    underline_ = true;
    textureDirty_ = true;
    forgetDrawn();
}

void Label::useGlyphAtlas(const std::string& characters) {
    useAtlas_ = true;
    atlasCharacters_ = characters;
    atlas_ = nullptr;
    placedDirty_ = true;
    forgetDrawn();
    placed_.reserve(characters.size());
    quads_.reserve(2 * characters.size());
}

void Label::setDimensions(float width, float height) {
    // Negative sides are stored as 0, which measureLabel() takes as "use the text's own extent".
    Size d(width > 0 ? width : 0, height > 0 ? height : 0);
    if (d == dimensions_) return;
    dimensions_ = d;
    invalidate();
}

void Label::setHorizontalAlignment(TextHAlign a) {
    setAlignment(a, vAlign_);
}
void Label::setVerticalAlignment(TextVAlign a) {
    setAlignment(hAlign_, a);
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    textureDirty_ = true;
    placedDirty_ = true;
    forgetDrawn();
}

// A label's size is the box its text is laid out in, so a new width can rewrap the text instead of
// stretching it.
void Label::setContentSize(Size s) {
    setDimensions(s.width, s.height);
}

void Label::updateContentSizeIfNeeded() const {
    if (!isContentSizeStale()) return;
    const bool first = !layout_;
    if (first) layout_ = std::make_unique<LabelLayout>();
    {
        std::lock_guard lock(FontLibrary::get().mutex());
        const std::vector<FontFile*>& fonts = fontStack(fontPath_);
        // An atlas label's layout first holds all its characters: texts
        // made of them later fit in the storage it then has.
        if (first && useAtlas_) measureLabel(*layout_, atlasCharacters_, fonts, fontSize_, Size());
        measureLabel(*layout_, text_, fonts, fontSize_, dimensions_);
    }
    clearContentSizeStale();
    // The node's own size, not setDimensions: the label is not const here.
    const_cast<Label*>(this)->Node::setContentSize(layout_->content);
}

int Label::getLineCount() const {
    updateContentSizeIfNeeded();
    return int(layout_->lines.size());
}

bool Label::hasFont() const {
    updateContentSizeIfNeeded();
    return !layout_->missingFont();
}

int Label::getMissingGlyphCount() const {
    updateContentSizeIfNeeded();
    int missing = 0;
    // Glyph index 0 is the font's "missing" box, used when no font in the stack has the character.
    // Spaces and control characters are not counted.
    for (const LaidLine& line : layout_->lines)
        for (const LaidGlyph& g : line.glyphs)
            if (g.cp > U' ' && g.info.index == 0) ++missing;
    return missing;
}

float Label::getLineHeight() const {
    updateContentSizeIfNeeded();
    return layout_->lineHeight;
}

float Label::getLineWidth(int line) const {
    updateContentSizeIfNeeded();
    if (line < 0 || std::size_t(line) >= layout_->lines.size()) return 0;
    return layout_->lines[std::size_t(line)].width;
}

// Rebuilds UTF-8 from the laid-out characters, so the result shows the text after line breaking.
// For U+20AC the three-byte branch gives E2 from the top bits, then 82 and AC from the two lower
// groups of six.
std::string Label::getLineText(int line) const {
    updateContentSizeIfNeeded();
    std::string out;
    if (line < 0 || std::size_t(line) >= layout_->lines.size()) return out;
    for (const LaidGlyph& g : layout_->lines[std::size_t(line)].glyphs) {
        char32_t c = g.cp;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Texture* Label::textTexture() const {
    updateContentSizeIfNeeded();
    if (layout_->missingFont() || layout_->lines.empty()) return nullptr;
    const float scale = labelRenderScale();
    if (!textureDirty_ && scale == textureScale_) return texture_.get();
    // The picture is made again (and may go): a draw must not reuse the old one.
    forgetDrawn();
    LabelStyle style;
    style.text = textColor_;
    style.outline = outlineColor_;
    style.outlineWidth = float(outlineWidth_);
    style.underline = underline_;
    style.hAlign = hAlign_;
    style.vAlign = vAlign_;
    LabelBitmap bitmap;
    bool ok;
    {
        std::lock_guard lock(FontLibrary::get().mutex());
        ok = rasteriseLabel(*layout_, style, scale, bitmap);
    }
    textureDirty_ = false;
    textureScale_ = scale;
    if (!ok) {
        texture_.reset();
        return nullptr;
    }
    textRect_ = bitmap.nodeRect;
    if (texture_) {
        texture_->replacePixels(bitmap.width, bitmap.height, std::move(bitmap.rgba));
    } else {
        texture_.reset(Texture::createFromPixels(bitmap.width, bitmap.height,
                                                 std::move(bitmap.rgba), "label:" + text_));
    }
    return texture_.get();
}

Rect Label::textTextureRect() const {
    textTexture();
    return textRect_;
}

[[gnu::always_inline]] inline void Label::emitQuads(DrawList& list, const Affine& world,
                                                    std::uint8_t opacity, Color3B color,
                                                    const Texture& texture) const {
    if (!drawnFromAtlas_) return emitPicture(list, world, opacity, color, texture);
    auto tinted = [&](Color4B c) {
        auto mul = [](unsigned a, unsigned b) { return std::uint8_t((a * b + 127) / 255); };
        return Color4B(mul(c.r, color.r), mul(c.g, color.g), mul(c.b, color.b), mul(c.a, opacity));
    };
    const Color4B outline = tinted(outlineColor_), text = tinted(textColor_);
    // One run for all the glyphs: room is made once, the edges and the cull
    // test go four lanes at a time, and the kept glyphs share one command.
    const std::size_t count = quads_.size();
    DrawList::RectRun run(list, count);
    for (std::size_t i = 0; i < count; ++i) {
        const GlyphQuad& q = quads_[i];
        run.addShared(world.a, world.d, world.tx, world.ty, q.x0, q.y0, q.x1, q.y1, q.uv, false,
                      i < outlineQuads_ ? outline : text);
    }
    run.finishShared(&texture, this);
}

Label::KeptKey Label::KeptKey::of(const Affine& world, Color4B look) {
    KeptKey key;
    std::memcpy(key.scale, &world.a, sizeof key.scale);
    std::memcpy(&key.move, &world.tx, sizeof key.move);
    std::memcpy(&key.tint, &look, sizeof key.tint);
    return key;
}

[[gnu::always_inline]] inline bool Label::KeptKey::matches(const Affine& world,
                                                           Color4B look) const {
    static_assert(offsetof(Affine, b) == sizeof(float) &&
                  offsetof(Affine, d) == 3 * sizeof(float) &&
                  offsetof(Affine, tx) == 4 * sizeof(float) && sizeof(Color4B) == 4);
    // Read as they were stored (two whole registers): a read of a part of
    // the store, or one across two, would wait for it to retire.
    using Bits = std::uint32_t __attribute__((vector_size(16)));
    Bits now, kept;
    std::memcpy(&now, &world.a, sizeof now);
    std::memcpy(&kept, scale, sizeof kept);
    const Bits diff = now ^ kept;
    std::uint64_t low, high, nowMove;
    std::memcpy(&low, &diff, sizeof low);
    std::memcpy(&high, reinterpret_cast<const char*>(&diff) + sizeof low, sizeof high);
    std::memcpy(&nowMove, &world.tx, sizeof nowMove);
    std::uint32_t nowTint;
    std::memcpy(&nowTint, &look, sizeof nowTint);
    return (low | high | (nowMove ^ move) | (nowTint ^ tint)) == 0;
}

void Label::draw(DrawList& list, const Affine& world, std::uint8_t opacity, Color3B color) const {
    // A label drawn as it was last frame (most of them, every frame) goes
    // straight to its quads: every setter that could change them forgets
    // the last draw, and the scale and the texture's revision (an atlas
    // redrawn for another label's glyphs) are checked here. Each way on is
    // a tail call, so that the commonest, a counter between its changes
    // copying its kept vertices, saves no registers for the others.
    if (!drawnTexture_ || isContentSizeStale() || drawnScale_ != labelRenderScale() ||
        drawnTexture_->revision() != drawnRevision_)
        return drawChanged(list, world, opacity, color);
    if (!drawnFromAtlas_) return emitPicture(list, world, opacity, color, *drawnTexture_);
    if (keptStored_ && keptKey_.matches(world, Color4B(color, opacity)) &&
        list.keepsWithin(keptMinX_, keptMinY_, keptMaxX_, keptMaxY_))
        return list.addTriangles(drawnTexture_, keptVertices_, this);
    emitAtlasQuads(list, world, opacity, color, *drawnTexture_);
}

[[gnu::noinline]] void Label::emitPicture(DrawList& list, const Affine& world, std::uint8_t opacity,
                                          Color3B color, const Texture& texture) const {
    const Rect& r = textRect_;
    static constexpr Vec2 kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    list.addRect(&texture, world, r.minX(), r.minY(), r.maxX(), r.maxY(), kUv,
                 Color4B(color.r, color.g, color.b, opacity), this);
}

[[gnu::noinline]] void Label::emitAtlasQuads(DrawList& list, const Affine& world,
                                             std::uint8_t opacity, Color3B color,
                                             const Texture& texture) const {
    const Color4B tint(color, opacity);
    const bool alike = keptKeySet_ && keptKey_.matches(world, tint);
    const std::size_t first = list.vertices().size();
    emitQuads(list, world, opacity, color, texture);
    if (!alike) {
        // A label that moves or fades copies nothing.
        keptKey_ = KeptKey::of(world, tint);
        keptKeySet_ = true;
        keptStored_ = false;
        return;
    }
    if (keptStored_) return;  // partly culled this frame
    const std::span<const DrawVertex> drawn = list.vertices().subspan(first);
    // Some culled: not every vertex to keep. Nothing drawn: nothing to keep.
    if (drawn.size() != quads_.size() * 6 || drawn.empty()) return;
    keptVertices_.assign(drawn.begin(), drawn.end());
    // The box the vertices lie in, from their own positions: wholly within
    // the cull rectangle, no quad of them could be culled.
    keptMinX_ = keptMaxX_ = drawn[0].pos.x;
    keptMinY_ = keptMaxY_ = drawn[0].pos.y;
    for (const DrawVertex& v : drawn) {
        keptMinX_ = std::min(keptMinX_, v.pos.x);
        keptMaxX_ = std::max(keptMaxX_, v.pos.x);
        keptMinY_ = std::min(keptMinY_, v.pos.y);
        keptMaxY_ = std::max(keptMaxY_, v.pos.y);
    }
    keptStored_ = true;
}

[[gnu::noinline]] void Label::drawChanged(DrawList& list, const Affine& world, std::uint8_t opacity,
                                          Color3B color) const {
    updateContentSizeIfNeeded();
    const LabelLayout& layout = *layout_;
    if (layout.lines.empty()) return;
    if (layout.missingFont()) {
        // One translucent magenta bar per line shows where the text would be.
        const Color4B box(255, 0, 255, std::uint8_t(160u * opacity / 255u));
        const Size size = layout.content;
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            const float w = layout.lines[i].width;
            if (w <= 0) continue;
            const float x = layout.lineX(i, size, hAlign_);
            const float top = layout.lineTop(i, size, vAlign_);
            const float bottom = top - layout.lineHeight * 0.9f;
            list.addRect(nullptr, world, x, bottom, x + w, top, kSolidUv, box, this);
        }
        return;
    }
    if (drawsFromAtlas()) {
        drawFromAtlas(list, world, opacity, color);
        return;
    }
    Texture* texture = textTexture();
    if (!texture) return;
    rememberDrawn(*texture, labelRenderScale(), false);
    emitQuads(list, world, opacity, color, *texture);
}

void Label::rememberDrawn(const Texture& texture, float scale, bool fromAtlas) const {
    drawnTexture_ = &texture;
    drawnRevision_ = texture.revision();
    drawnScale_ = scale;
    drawnFromAtlas_ = fromAtlas;
    // The key stays: it says where the last draw was, not what it showed.
    keptStored_ = false;
}

bool Label::drawsFromAtlas() const {
    return useAtlas_ && !underline_ && !layout_->missingFont() && labelRenderScale() > 0;
}

void Label::placeGlyphs(float scale) const {
    const LabelLayout& layout = *layout_;
    const float stroke = outlineWidth_ > 0 ? float(outlineWidth_) * scale : 0.f;
    std::lock_guard lock(FontLibrary::get().mutex());
    if (!atlas_) {
        atlas_ = &GlyphAtlas::of(layout.fonts, layout.fontSize * scale, stroke);
        atlasScale_ = scale;
        LabelLayout characters;
        measureLabel(characters, atlasCharacters_, layout.fonts, fontSize_, Size());
        atlas_->add(characters);
    }
    // Usually nothing: the characters given cover what the text shows.
    atlas_->add(layout);
    // The pen positions the label's own picture rounds to, so each glyph
    // lands on the same pixels.
    placed_.clear();
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const float x0 = layout.lineX(i, layout.content, hAlign_);
        const int baseY = int(std::lround(-layout.baseline(i, layout.content, vAlign_) * scale));
        for (const LaidGlyph& g : layout.lines[i].glyphs) {
            if (g.cp <= U' ' || g.info.font < 0) continue;
            const AtlasGlyph* glyph = atlas_->find(g.info.font, g.info.index);
            if (!glyph) continue;
            placed_.push_back({glyph, int(std::lround((x0 + g.x) * scale)), baseY});
        }
    }
    placedDirty_ = false;
    quadsRevision_ = kNoQuads;
}

void Label::makeGlyphQuads(float scale, const Texture& texture) const {
    const float tw = float(texture.width()), th = float(texture.height());
    // One texel of blank around the glyph, as the label's own picture has.
    constexpr int kMargin = 1;
    auto quad = [&](const AtlasImage& image, int penX, int baseY) {
        if (image.width <= 0 || image.rows <= 0) return;
        const int left = penX + image.left - kMargin,
                  right = penX + image.left + image.width + kMargin;
        const int top = baseY + image.top - kMargin,
                  bottom = baseY + image.top + image.rows + kMargin;
        GlyphQuad& q = quads_.emplace_back();
        q.x0 = float(left) / scale;
        q.x1 = float(right) / scale;
        q.y0 = -float(bottom) / scale;
        q.y1 = -float(top) / scale;
        const float u0 = float(image.atlasX - kMargin) / tw;
        const float u1 = float(image.atlasX + image.width + kMargin) / tw;
        const float v0 = float(image.atlasY - kMargin) / th;
        const float v1 = float(image.atlasY + image.rows + kMargin) / th;
        q.uv[0] = u0;
        q.uv[1] = v1;
        q.uv[2] = u1;
        q.uv[3] = v0;
    };
    quads_.clear();
    // Every outline first, then every glyph over them, as the label's own
    // picture lays glyph over outline.
    if (outlineWidth_ > 0)
        for (const PlacedGlyph& p : placed_) quad(p.glyph->border, p.penX, p.baseY);
    outlineQuads_ = quads_.size();
    for (const PlacedGlyph& p : placed_) quad(p.glyph->fill, p.penX, p.baseY);
    quadsRevision_ = texture.revision();
    // Room for their vertices now, when the quads take theirs, rather than
    // in a later frame that would allocate nothing else.
    keptVertices_.reserve(quads_.capacity() * 6);
}

void Label::drawFromAtlas(DrawList& list, const Affine& world, std::uint8_t opacity,
                          Color3B color) const {
    const float scale = labelRenderScale();
    // Another scale takes another atlas (as do another size and outline).
    if (scale != atlasScale_) atlas_ = nullptr;
    if (placedDirty_ || !atlas_) placeGlyphs(scale);
    const Texture* texture = atlas_->texture();
    if (!texture) return;
    if (quadsRevision_ != texture->revision()) makeGlyphQuads(scale, *texture);
    rememberDrawn(*texture, scale, true);
    // A counter that changes in place keeps its new vertices at once.
    emitAtlasQuads(list, world, opacity, color, *texture);
}

}  // namespace eng
