#pragma once
#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/texture.h"

namespace eng {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// A text label in a system font. Its content size comes from the font's real
// metrics: without dimensions, the width of the longest line and the height
// of all lines; with dimensions (w, h) the text wraps at w (at spaces, and
// between any two CJK characters) and the content size is (w, h), or
// (w, height of the wrapped lines) when h is 0. Line feeds in the text break
// lines. The text is rasterised into a texture on demand (cached until the
// text or its style changes); measurement does not rasterise.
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
    // An outline of `width` design units around every glyph.
    void enableOutline(Color4B color, int width);
    void disableOutline();
    bool hasOutline() const { return outlineWidth_ > 0; }
    Color4B getOutlineColor() const { return outlineColor_; }
    int getOutlineWidth() const { return outlineWidth_; }
    void enableUnderline();
    bool hasUnderline() const { return underline_; }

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

    // The rasterised text (design-unit box of the content size), built lazily.
    Texture* textTexture() const;

    void setContentSize(Size s) override;
    void draw(DrawList& list, const Affine& world, std::uint8_t opacity,
              Color3B color) const override;

protected:
    Label() = default;
    void updateContentSizeIfNeeded() const override;

private:
    void invalidate();
    struct Layout;
    std::string text_;
    std::string fontPath_;
    float fontSize_ = 12.f;
    Size dimensions_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    Color4B textColor_{255, 255, 255, 255};
    Color4B outlineColor_{0, 0, 0, 255};
    int outlineWidth_ = 0;
    bool underline_ = false;
    mutable bool layoutDirty_ = true;
    mutable std::unique_ptr<Layout> layout_;
    mutable RefPtr<Texture> texture_;
};

}  // namespace eng
