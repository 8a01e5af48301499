/*
 * Shows an image, a sprite frame or part of a texture as one textured quad. The factories turn
 * their input into an ImageSource, which applySource() unpacks into texture, rectangle, rotation
 * and trim offset. Texture coordinates are cached as two corners with flips already applied,
 * tagged with the texture revision they were computed for. Changing the source or rectangle resets
 * that tag, and draw() recomputes the corners whenever tag and revision differ. setSpriteFrame()
 * usually avoids this by taking corners cached on the frame.
 */
#include "engine/sprite.h"

#include <cassert>
#include <utility>

#include "engine/draw_list.h"
#include "engine/resources.h"
#include "image_source.h"

namespace eng {

namespace {

// The bottom-left and top-right corners' (u, v) of an upright image's
// rectangle in its texture, unflipped. A corner's u follows one image axis
// and its v the other, so these two give the other two (Sprite::cornerUv).
void unflippedCorners(Texture* texture, Rect rect, bool rotated, float corners[4]) {
    ImageSource src;
    src.texture = texture;
    src.rect = rect;
    src.rotated = rotated;
    const float w = rect.size.width, h = rect.size.height;
    const Vec2 bl = imageUv(src, 0, h), tr = imageUv(src, w, 0);
    assert(imageUv(src, w, h) == (rotated ? Vec2(bl.x, tr.y) : Vec2(tr.x, bl.y)));
    corners[0] = bl.x;
    corners[1] = bl.y;
    corners[2] = tr.x;
    corners[3] = tr.y;
}

template <class T>
T* finish(T* node, bool ok) {
    if (!ok) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

}  // namespace

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    return finish(s, s->initWithSource(imageSourceForName(file), file));
}

Sprite* Sprite::create(const std::string& file, Rect textureRect) {
    auto* s = new Sprite();
    ImageSource src = imageSourceForName(file);
    bool ok = s->initWithSource(src, file);
    // The rectangle must be set after initWithSource(), which would overwrite it. A placeholder
    // keeps its own rectangle, since textureRect refers to the image it stands in for.
    if (ok && !src.texture->isPlaceholder()) s->setTextureRect(textureRect);
    return finish(s, ok);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto* s = new Sprite();
    SpriteFrame* frame = SpriteFrameCache::get().getSpriteFrameByName(frameName);
    // A name without a cached frame is tried as an image name instead.
    ImageSource src = frame ? imageSourceForFrame(frame) : imageSourceForName(frameName);
    return finish(s, s->initWithSource(src, frameName));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    return finish(s, s->initWithSource(imageSourceForFrame(frame), frame ? frame->name() : ""));
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* s = new Sprite();
    return finish(
        s, s->initWithSource(imageSourceForTexture(texture), texture ? texture->name() : ""));
}

Sprite* Sprite::createWithTexture(Texture* texture, Rect textureRect) {
    auto* s = new Sprite();
    return finish(s, s->initWithTexture(texture, textureRect, texture ? texture->name() : ""));
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

bool Sprite::initWithTexture(Texture* texture, Rect rect, std::string imageName) {
    ImageSource src = imageSourceForTexture(texture);
    // One positive side is enough for rect to replace the source's own rectangle; otherwise that
    // one stays.
    if (rect.size.width > 0 || rect.size.height > 0) {
        src.rect = rect;
        src.originalSize = rect.size;
    }
    return initWithSource(src, std::move(imageName));
}

// Succeeds even for a source without a texture, because applySource() substitutes the placeholder.
bool Sprite::initWithSource(const ImageSource& src, std::string imageName) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    imageName_ = std::move(imageName);
    applySource(src);
    return true;
}

void Sprite::applySource(const ImageSource& src) {
    Texture* texture = src.texture ? src.texture : Texture::placeholder();
    // An animation's frames mostly share one texture: its count stays.
    if (texture != texture_) {
        // The sprite owns one reference to texture_, given back here on a change or in the
        // destructor.
        texture->retain();
        if (texture_) texture_->release();
        texture_ = texture;
    }
    textureRect_ = src.rect;
    rotated_ = src.rotated;
    uvRevision_ = kNoUv;
    // A 40x40 rectangle from a 64x50 original with offset (2, -1) gets frameOffset_ (12 + 2, 5 -
    // 1) = (14, 4), and the content size stays 64x50.
    Size original = (src.originalSize.width > 0 && src.originalSize.height > 0) ? src.originalSize
                                                                                : src.rect.size;
    // A trimmed frame keeps its untrimmed box, so animation frames line up.
    frameOffset_ = Vec2((original.width - src.rect.size.width) * 0.5f + src.offset.x,
                        (original.height - src.rect.size.height) * 0.5f + src.offset.y);
    setContentSize(original);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    applySource(imageSourceForFrame(frame));
    if (frame->texture()) takeFrameUv(*frame);
}

// Corners are computed once per frame and texture revision, then shared by the sprites showing
// that frame. They are stored unflipped because flips belong to the sprite. Call this after
// applySource(), which sets the texture_ and rotated_ used here and resets uvRevision_.
void Sprite::takeFrameUv(const SpriteFrame& frame) {
    const std::uint64_t revision = texture_->revision();
    if (frame.uvRevision_ != revision) {
        unflippedCorners(texture_, frame.rect(), frame.isRotated(), frame.uvCorners_);
        frame.uvRevision_ = revision;
    }
    setFlippedCorners(frame.uvCorners_);
    uvRevision_ = revision;
}

void Sprite::setTexture(Texture* texture) {
    if (!texture || texture == texture_) return;
    bool hadRect = textureRect_.size.width > 0 || textureRect_.size.height > 0;
    // Copied because applySource() overwrites textureRect_. Putting it back through
    // setTextureRect() also clears any rotation and trim offset of the previous image.
    Rect keep = textureRect_;
    applySource(imageSourceForTexture(texture));
    if (hadRect) setTextureRect(keep);
}

// Treats the rectangle as upright and untrimmed, so the content size becomes that of the rectangle
// and not of an untrimmed original.
void Sprite::setTextureRect(Rect rect) {
    textureRect_ = rect;
    rotated_ = false;
    uvRevision_ = kNoUv;
    frameOffset_ = Vec2();
    setContentSize(rect.size);
}

void Sprite::updateUv() const {
    float corners[4];
    unflippedCorners(texture_, textureRect_, rotated_, corners);
    setFlippedCorners(corners);
    uvRevision_ = texture_->revision();
}

void Sprite::setFlippedCorners(const float c[4]) const {
    // A flip exchanges the two corners' coordinate along the mirrored image
    // axis: u follows the image's x and v its y, or the other way round in a
    // rotated frame.
    const bool swapU = rotated_ ? flipY_ : flipX_;
    const bool swapV = rotated_ ? flipX_ : flipY_;
    // With rotated_ and only flipX_ set, just v is exchanged: corners (0.1, 0.8, 0.3, 0.5) become
    // (0.1, 0.5, 0.3, 0.8).
    uvCorners_[0] = c[swapU ? 2 : 0];
    uvCorners_[1] = c[swapV ? 3 : 1];
    uvCorners_[2] = c[swapU ? 0 : 2];
    uvCorners_[3] = c[swapV ? 1 : 3];
}

// The order is bottom-left, bottom-right, top-right, top-left. In a rotated frame u follows the
// image's y, so the bottom-right corner shares its u with the bottom-left and its v with the
// top-right.
void Sprite::cornerUv(Vec2 uv[4]) const {
    const Vec2 bl(uvCorners_[0], uvCorners_[1]), tr(uvCorners_[2], uvCorners_[3]);
    uv[0] = bl;
    uv[1] = rotated_ ? Vec2(bl.x, tr.y) : Vec2(tr.x, bl.y);
    uv[2] = tr;
    uv[3] = rotated_ ? Vec2(tr.x, bl.y) : Vec2(bl.x, tr.y);
}

void Sprite::drawWithNewUv(DrawList& list, const Affine& world, std::uint8_t opacity,
                           Color3B color) const {
    updateUv();
    // updateUv() has just stored the current revision, so this second pass goes on to draw. The
    // qualified name keeps the call in this class even if a subclass overrides draw().
    Sprite::draw(list, world, opacity, color);
}

void Sprite::draw(DrawList& list, const Affine& world, std::uint8_t opacity, Color3B color) const {
    if (!texture_) return;
    if (uvRevision_ != texture_->revision()) [[unlikely]]
        return drawWithNewUv(list, world, opacity, color);
    const QuadBox b = quadBox();
    Vec2 uv[4];
    cornerUv(uv);
    list.addRect(texture_, world, b.x0, b.y0, b.x1, b.y1, uv, vertexColor(color, opacity), this);
}

}  // namespace eng
