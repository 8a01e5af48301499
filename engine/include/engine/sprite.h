#pragma once
#include <string>

#include "engine/node.h"
#include "engine/texture.h"

namespace eng {

struct ImageSource;

// A textured quad. Its content size is its texture rectangle's size (one
// texture pixel = one design unit; a trimmed sheet frame keeps its untrimmed
// size). Anchor (0.5, 0.5) unless set.
class Sprite : public Node {
public:
    // A packaged image file ("pause_btn.png"), through the texture cache. If
    // the name is a frame in the sprite-frame cache and no such file exists,
    // the frame is used.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, Rect textureRect);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, Rect textureRect);
    ~Sprite() override;
    const char* kind() const override { return "Sprite"; }

    void setSpriteFrame(SpriteFrame* frame);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }
    // Pixels of the texture, origin top-left; also sets the content size.
    void setTextureRect(Rect rect);
    const Rect& getTextureRect() const { return textureRect_; }
    void setFlippedX(bool f) {
        flipX_ = f;
        uvRevision_ = kNoUv;
    }
    void setFlippedY(bool f) {
        flipY_ = f;
        uvRevision_ = kNoUv;
    }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    // File or frame name the sprite was made from (for dumps).
    const std::string& imageName() const { return imageName_; }

    // Final: the draw-list build draws a leaf sprite through drawInto(),
    // not the vtable.
    void draw(DrawList& list, const Affine& world, std::uint8_t opacity, Color3B color) const final;
    // draw() through the world transform (a, 0, 0, d, tx, ty), inline for
    // the draw-list build's loop over a layer (engine/src/sprite_draw.h).
    template <class Run>
    void drawInto(Run& run, float a, float d, float tx, float ty, Color4B color) const;

protected:
    Sprite() { setDrawsAsPlainSprite(); }
    bool initWithTexture(Texture* texture, Rect rect, std::string imageName);

private:
    bool initWithSource(const ImageSource& src, std::string imageName);
    void applySource(const ImageSource& src);
    // What drawing reads, in the node's second hot line (bytes 128-187).
    Texture* texture_ = nullptr;
    // Texture coordinates of the quad's corners, kept until the rectangle,
    // the flips or the texture's pixels change (a division per corner
    // otherwise, every frame).
    static constexpr std::uint64_t kNoUv = ~std::uint64_t(0);
    mutable std::uint64_t uvRevision_ = kNoUv;  // texture revision uvCorners_ was made for
    // The bottom-left and the top-right corners' (u, v): the other two take
    // one coordinate of each, u from the one and v from the other, or the
    // other way round in a rotated frame (cornerUv()).
    mutable float uvCorners_[4] = {};
    Rect textureRect_;
    Vec2 frameOffset_;  // where the texture rect sits in the (untrimmed) box
    bool rotated_ = false;
    bool flipX_ = false, flipY_ = false;
    std::string imageName_;
    // The quad's rectangle in node space, for draw() and drawInto() alike.
    struct QuadBox {
        float x0, y0, x1, y1;
    };
    QuadBox quadBox() const {
        const float w = textureRect_.size.width, h = textureRect_.size.height;
        float x0 = frameOffset_.x, y0 = frameOffset_.y;
        // Flipping mirrors the picture inside the unchanged box.
        if (flipX_) x0 = getContentSize().width - (x0 + w);
        if (flipY_) y0 = getContentSize().height - (y0 + h);
        return {x0, y0, x0 + w, y0 + h};
    }
    void updateUv() const;
    // uvCorners_ from an image's unflipped corners, with this sprite's flips.
    void setFlippedCorners(const float corners[4]) const;
    // The frame's corners, made once per texture revision, with this
    // sprite's flips: what updateUv() would make of the frame's rectangle.
    void takeFrameUv(const SpriteFrame& frame);
    // The four corners' (u, v) in quad order, from uvCorners_.
    void cornerUv(Vec2 uv[4]) const;
    // Out of line and reached by a tail call, so that drawing a sprite whose
    // uv are current keeps nothing across a call.
    [[gnu::noinline]] void drawWithNewUv(DrawList& list, const Affine& world, std::uint8_t opacity,
                                         Color3B color) const;
};

// A sprite cut in nine: the corners keep their size, the edges stretch along
// one axis and the centre along both, so it can take any content size.
class NineSlice : public Node {
public:
    // sourceRect: the part of the image used, pixels, origin top-left (a zero
    // rect means the whole image). capInsets: the centre rectangle within the
    // source rect (x, y, width, height; origin the source rect's top-left) —
    // everything outside it is a cap. Zero insets make the middle third of
    // each side the centre. The content size starts as the source rect's;
    // when it is smaller than the two caps of an axis, both caps shrink in
    // proportion. Edges are not snapped to pixels (front ends do that).
    static NineSlice* create(const std::string& file, Rect sourceRect, Rect capInsets);
    static NineSlice* create(const std::string& file);
    ~NineSlice() override;
    const char* kind() const override { return "NineSlice"; }
    void setCapInsets(Rect capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    const std::string& imageName() const { return imageName_; }
    Texture* getTexture() const { return texture_; }
    const Rect& getSourceRect() const { return sourceRect_; }

    // The nine destination rectangles in node space and their source
    // rectangles (pixels of the upright image, origin top-left), in row order
    // bottom-left → top-right (for tests and renderers). Slices of zero size
    // are kept.
    struct Slice {
        Rect dest;
        Rect src;
    };
    void slices(Slice out[9]) const;

    void draw(DrawList& list, const Affine& world, std::uint8_t opacity,
              Color3B color) const override;

protected:
    NineSlice() = default;
    bool initWithFile(const std::string& file, Rect sourceRect, Rect capInsets);

private:
    Texture* texture_ = nullptr;
    Rect frameRect_;  // the image within its texture (a sheet frame, or all of it)
    bool rotated_ = false;
    Rect sourceRect_;
    Rect capInsets_;
    std::string imageName_;
};

}  // namespace eng
