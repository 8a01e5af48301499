/*
 * Turns a string into measured lines and then into a texture that is drawn as one quad. The
 * setters only store values and raise flags: text, font size and box changes mark both layout and
 * texture stale, while colour, outline, underline and alignment changes mark just the texture.
 * Reading a line figure runs updateContentSizeIfNeeded(), and drawing goes on to textTexture(), so
 * several changes in a row cost one measurement and one rendering. Both steps take the font
 * library's lock, which also covers the cached font stacks. A label without a usable font is still
 * measured, but draws bars in place of its text.
 */
#include "engine/label.h"

#include <atomic>
#include <map>
#include <mutex>

#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "font_library.h"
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
    // Everything that decides the stack goes into the key, split by newlines: root "a", font "b"
    // and fallback "c" give three lines a, b, c. An empty stack is stored as well, which is what
    // limits the log message to one.
    std::string key = files.assetRoot();
    key += '\n';
    key += fontPath;
    for (const std::string& f : files.fallbackFonts()) {
        key += '\n';
        key += f;
    }
    auto it = stacks.find(key);
    if (it == stacks.end()) it = stacks.emplace(key, buildFontStack(files, fontPath)).first;
    // Map entries do not move, so this reference stays valid when other stacks are added later.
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

// Defined here, where LabelLayout is a complete type, because layout_ has to delete one.
Label::~Label() = default;

void Label::invalidate() {
    layoutDirty_ = true;
    textureDirty_ = true;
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
}

void Label::setTextColor(Color4B c) {
    if (c == textColor_) return;
    textColor_ = c;
    // Colour has no effect on line breaks or widths, so the measured layout is kept.
    textureDirty_ = true;
}

void Label::enableOutline(Color4B color, int width) {
    outlineColor_ = color;
    outlineWidth_ = width > 0 ? width : 0;
    textureDirty_ = true;
}

void Label::disableOutline() {
    outlineWidth_ = 0;
    textureDirty_ = true;
}

void Label::enableUnderline() {
    underline_ = true;
    textureDirty_ = true;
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
    // Alignment is applied when lines are placed in the box, not when they are measured, so only
    // the pixels go stale.
    textureDirty_ = true;
}

// A label's size is the box its text is laid out in, so a new width can rewrap the text instead of
// stretching it.
void Label::setContentSize(Size s) {
    setDimensions(s.width, s.height);
}

void Label::updateContentSizeIfNeeded() const {
    if (!layoutDirty_) return;
    if (!layout_) layout_ = std::make_unique<LabelLayout>();
    {
        // Held across fontStack() as well as the measuring, since that function changes a static
        // map and loads fonts.
        std::lock_guard lock(FontLibrary::get().mutex());
        measureLabel(*layout_, text_, fontStack(fontPath_), fontSize_, dimensions_);
    }
    layoutDirty_ = false;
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
    // The previous result is reused even when it is null, so a label that produced no bitmap is
    // not rendered again on each draw.
    if (!textureDirty_ && scale == textureScale_) return texture_.get();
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
        // Rendering reads glyph bitmaps straight out of the font caches, so the lock must last
        // until the label's own bitmap is finished.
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
        // Refilling the existing texture keeps the pointer handed out by earlier calls valid.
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

void Label::draw(DrawList& list, const Affine& world, std::uint8_t opacity, Color3B color) const {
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
            // Stopping at nine tenths of the line height leaves a gap, so stacked bars can be told
            // apart.
            const float bottom = top - layout.lineHeight * 0.9f;
            const Vec2 corners[4] = {world.apply({x, bottom}), world.apply({x + w, bottom}),
                                     world.apply({x + w, top}), world.apply({x, top})};
            list.addSolidQuad(corners, box, this);
        }
        return;
    }
    Texture* texture = textTexture();
    if (!texture) return;
    const Rect& r = textRect_;
    const Vec2 corners[4] = {world.apply({r.minX(), r.minY()}), world.apply({r.maxX(), r.minY()}),
                             world.apply({r.maxX(), r.maxY()}), world.apply({r.minX(), r.maxY()})};
    // The corners start at bottom left and the bitmap's first row is its top, so the bottom
    // corners take v = 1.
    static constexpr Vec2 kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Text and outline colours are already in the pixels. The node's colour and opacity travel
    // with the quad, so fading or tinting a label needs no new texture.
    list.addQuad(texture, corners, kUv, Color4B(color.r, color.g, color.b, opacity), this);
}

}  // namespace eng
