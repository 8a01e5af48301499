#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/node.h"
#include "engine/texture.h"

namespace eng {

struct LabelLayout;
struct AtlasGlyph;
class GlyphAtlas;

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// A text label in a system font. Its content size comes from the font's real
// metrics: without dimensions, the width of the longest line and the height
// of all lines; with dimensions (w, h) the text wraps at w (at spaces, and
// between any two CJK characters) and the content size is (w, h), or
// (w, height of the wrapped lines) when h is 0. Line feeds in the text break
// lines. The text is rasterised into a texture on demand (cached until the
// text, its style or the render scale changes); measurement does not
// rasterise. Text taller than fixed dimensions overflows the box (by the
// vertical alignment) and is still drawn. Anchor (0.5, 0.5) unless set.
//
// The font is `Files::resolveFont(fontPath)` backed by `Files::fallbackFonts()`
// for characters it lacks. With no usable font the label logs one line, keeps
// measuring with stand-in metrics (0.6 × size per character, 1.2 × size per
// line) and draws translucent magenta bars where its lines would be.
class Label : public Node {
public:
    static Label* createWithSystemFont(const std::string& text, const std::string& fontPath,
                                       float fontSize, Size dimensions = Size(0, 0),
                                       TextHAlign hAlign = TextHAlign::Left,
                                       TextVAlign vAlign = TextVAlign::Top);
    ~Label() override;
    const char* kind() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    const std::string& getSystemFontName() const { return fontPath_; }

    // Glyph colour (the node colour still tints on top of it).
    void setTextColor(Color4B c);
    Color4B getTextColor() const { return textColor_; }
    // An outline of `width` design units around every glyph. It is drawn
    // outside the glyphs and leaves the content size alone, so switching it
    // on never moves a layout; the texture grows past the box instead.
    void enableOutline(Color4B color, int width);
    void disableOutline();
    bool hasOutline() const { return outlineWidth_ > 0; }
    Color4B getOutlineColor() const { return outlineColor_; }
    int getOutlineWidth() const { return outlineWidth_; }
    void enableUnderline();
    bool hasUnderline() const { return underline_; }
    // Draws the text glyph by glyph from an atlas shared by the labels of the
    // same font, size and outline, into which `characters` go at once: for
    // texts that change often (counters), which then rasterise nothing when
    // they change. Where the ink of two glyphs overlaps, the picture may
    // differ slightly from the label's own. Underlined text keeps its own.
    void useGlyphAtlas(const std::string& characters);
    bool usesGlyphAtlas() const { return useAtlas_; }

    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setHorizontalAlignment(TextHAlign a);
    void setVerticalAlignment(TextVAlign a);
    void setAlignment(TextHAlign h, TextVAlign v);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    TextVAlign getVerticalAlignment() const { return vAlign_; }
    // Number of laid-out lines (after wrapping).
    int getLineCount() const;
    // Measurements of the laid-out text (design units), for layouts and tests.
    float getLineHeight() const;
    float getLineWidth(int line) const;
    std::string getLineText(int line) const;
    // False when no font file could be used (stand-in metrics).
    bool hasFont() const;
    // Characters that no font of the stack has (drawn as the font's
    // "missing" box); spaces and control characters are not counted.
    int getMissingGlyphCount() const;

    // The rasterised text at `labelRenderScale()` pixels per design unit,
    // built lazily; null when there is nothing to draw or no font.
    Texture* textTexture() const;
    // Where textTexture() lies in node space: the content box, grown to hold
    // outline and overflowing lines.
    Rect textTextureRect() const;

    void setContentSize(Size s) override;
    void draw(DrawList& list, const Affine& world, std::uint8_t opacity,
              Color3B color) const override;

protected:
    Label();
    void updateContentSizeIfNeeded() const override;

private:
    struct PlacedGlyph {
        const AtlasGlyph* glyph;
        int penX, baseY;  // label pixels, y down
    };
    // One glyph image's quad: its corners in node space and where it lies in
    // the atlas texture, the bottom-left and top-right corners' (u, v).
    struct GlyphQuad {
        float x0, y0, x1, y1;
        float uv[4];
    };
    void invalidate();
    bool drawsFromAtlas() const;
    void placeGlyphs(float scale) const;
    void makeGlyphQuads(float scale, const Texture& texture) const;
    void drawFromAtlas(DrawList& list, const Affine& world, std::uint8_t opacity,
                       Color3B color) const;
    void forgetDrawn() const { drawnTexture_ = nullptr; }
    void rememberDrawn(const Texture& texture, float scale, bool fromAtlas) const;
    // The quads of the last draw (the atlas's glyphs or the label's own
    // picture), tinted and placed by this draw's arguments.
    void emitQuads(DrawList& list, const Affine& world, std::uint8_t opacity, Color3B color,
                   const Texture& texture) const;
    // emitQuads() of the label's own picture: its one quad.
    void emitPicture(DrawList& list, const Affine& world, std::uint8_t opacity, Color3B color,
                     const Texture& texture) const;
    // A draw from the atlas that did not copy the kept vertices: emitQuads(),
    // and what a later draw alike needs to copy them.
    void emitAtlasQuads(DrawList& list, const Affine& world, std::uint8_t opacity, Color3B color,
                        const Texture& texture) const;
    // A draw after a change: out of line, so that a draw as in the last
    // frame saves and restores no more registers than its quads need.
    void drawChanged(DrawList& list, const Affine& world, std::uint8_t opacity,
                     Color3B color) const;
    // What a draw as in the last frame reads comes first and together,
    // after the node's fields: a few lines rather than one here and there.
    // What the last draw used; null when a change since may have made it stale.
    mutable const Texture* drawnTexture_ = nullptr;
    mutable std::uint64_t drawnRevision_ = 0;
    mutable float drawnScale_ = 0.f;
    mutable bool drawnFromAtlas_ = false;
    // What the last draw of the atlas's glyphs was placed and tinted by, and
    // once a second one alike has drawn them all, their vertices and the
    // world box they lie in: a third alike copies them. A change forgets the
    // vertices, not the key, so a counter changing in place keeps the
    // vertices of the change's own draw.
    // The transform's bits as the walk stores them (a, b, c, d in one
    // register, tx and ty in another), so that a draw reads them back whole.
    struct KeptKey {
        std::uint32_t scale[4];
        std::uint64_t move;
        std::uint32_t tint;
        static KeptKey of(const Affine& world, Color4B look);
        // Bit for bit: the same bits give the same vertices (a negative zero
        // among the translations could give others).
        bool matches(const Affine& world, Color4B look) const;
    };
    mutable bool keptKeySet_ = false;
    mutable bool keptStored_ = false;
    mutable KeptKey keptKey_{};
    mutable float keptMinX_ = 0.f, keptMinY_ = 0.f, keptMaxX_ = 0.f, keptMaxY_ = 0.f;
    mutable std::vector<DrawVertex> keptVertices_;
    Color4B textColor_{255, 255, 255, 255};
    Color4B outlineColor_{0, 0, 0, 255};
    mutable Rect textRect_;
    // The quads of placed_, outlines first: made when the glyphs are placed
    // again or the atlas is redrawn (its glyphs may move), not every frame
    // (eight divisions a glyph otherwise).
    mutable std::vector<GlyphQuad> quads_;
    mutable std::size_t outlineQuads_ = 0;
    std::string text_;
    std::string fontPath_;
    float fontSize_ = 12.f;
    Size dimensions_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    int outlineWidth_ = 0;
    bool underline_ = false;
    mutable std::unique_ptr<LabelLayout> layout_;
    mutable RefPtr<Texture> texture_;
    mutable bool textureDirty_ = true;
    mutable float textureScale_ = 0.f;
    bool useAtlas_ = false;
    std::string atlasCharacters_;
    mutable GlyphAtlas* atlas_ = nullptr;
    mutable float atlasScale_ = 0.f;
    mutable bool placedDirty_ = true;
    mutable std::vector<PlacedGlyph> placed_;
    static constexpr std::uint64_t kNoQuads = ~std::uint64_t(0);
    mutable std::uint64_t quadsRevision_ = kNoQuads;  // atlas revision quads_ was made for
};

// Pixels per design unit at which every label rasterises (default 1). A
// front end that shows the design area at 1080 px wide sets 1080 / 640 so
// text stays crisp; labels re-rasterise when it changes. Metrics do not
// depend on it.
void setLabelRenderScale(float pixelsPerDesignUnit);
float labelRenderScale();

}  // namespace eng
