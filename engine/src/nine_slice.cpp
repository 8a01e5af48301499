/*
 * Draws an image as a three by three grid whose corners keep their size while the edges and centre
 * stretch to fill the node. initWithFile settles the texture and source rectangle, and
 * setCapInsets then cuts that rectangle into the grid. draw asks slices for the geometry each
 * time, so a new content size or new insets need no further update.
 */
#include <algorithm>

#include "engine/draw_list.h"
#include "engine/sprite.h"
#include "image_source.h"

namespace eng {
namespace {

// Splits `length` into (start cap, middle, end cap), squeezing both caps in
// proportion when the length cannot hold them.
void spans(float length, float startCap, float endCap, float out[4]) {
    float caps = startCap + endCap;
    // With length 30 and caps 40 and 20, the start cap becomes 20 and the end cap 10, leaving an
    // empty middle at 20. Subtracting for the end cap makes the two fill the length, and the test
    // on caps avoids dividing by zero.
    if (length < caps && caps > 0) {
        startCap = length * startCap / caps;
        endCap = length - startCap;
    }
    out[0] = 0;
    out[1] = startCap;
    out[2] = length - endCap;
    out[3] = length;
}

}  // namespace

// The node comes back autoreleased, so a caller that keeps it must retain it or add it to a
// parent.
NineSlice* NineSlice::create(const std::string& file, Rect sourceRect, Rect capInsets) {
    auto* n = new NineSlice();
    if (!n->initWithFile(file, sourceRect, capInsets)) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

NineSlice* NineSlice::create(const std::string& file) {
    return create(file, Rect(), Rect());
}

NineSlice::~NineSlice() {
    if (texture_) texture_->release();
}

bool NineSlice::initWithFile(const std::string& file, Rect sourceRect, Rect capInsets) {
    ImageSource src = imageSourceForName(file);
    texture_ = src.texture;
    // This reference is held until the destructor gives it back.
    texture_->retain();
    imageName_ = file;
    frameRect_ = src.rect;
    rotated_ = src.rotated;
    // One side of zero or less is enough to select the whole image.
    bool whole = sourceRect.size.width <= 0 || sourceRect.size.height <= 0;
    // The placeholder has none of the named image's geometry: stretch it whole.
    if (whole || texture_->isPlaceholder()) sourceRect = Rect(Vec2(), src.rect.size);
    // Must be set before setCapInsets, which measures and clamps against it. It is relative to the
    // named image, not to the texture that image lies in.
    sourceRect_ = sourceRect;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCapInsets(texture_->isPlaceholder() ? Rect() : capInsets);
    Node::setContentSize(sourceRect_.size);
    return true;
}

// The rectangle is the stretching centre, measured from the source's top left, not four border
// widths. A 90 by 60 source without insets gets (30, 20, 30, 20).
void NineSlice::setCapInsets(Rect capInsets) {
    const Size& s = sourceRect_.size;
    if (capInsets.size.width <= 0 && capInsets.size.height <= 0 && capInsets.origin == Vec2()) {
        // No insets: the middle third of each side stretches.
        capInsets = Rect(s.width / 3.f, s.height / 3.f, s.width / 3.f, s.height / 3.f);
    }
    // Keep the centre inside the source rectangle.
    float x = std::clamp(capInsets.origin.x, 0.f, s.width);
    float y = std::clamp(capInsets.origin.y, 0.f, s.height);
    // The limit depends on the clamped x: in a source 90 wide, x 80 and width 30 leave a width of
    // 10 and no right cap.
    float w = std::clamp(capInsets.size.width, 0.f, s.width - x);
    float h = std::clamp(capInsets.size.height, 0.f, s.height - y);
    capInsets_ = Rect(x, y, w, h);
}

// For a 90 by 60 source cut in thirds and a 200 by 100 box, dx is 0, 30, 170, 200 and dy is 0, 20,
// 80, 100. Slice 0 is the bottom left corner: 30 by 20 at the node's origin, taken from image rows
// 40 to 60.
void NineSlice::slices(Slice out[9]) const {
    const Size& box = getContentSize();
    const Rect& c = capInsets_;
    const float left = c.minX(), right = sourceRect_.size.width - c.maxX();
    const float top = c.minY(), bottom = sourceRect_.size.height - c.maxY();
    float dx[4], dy[4];
    spans(box.width, left, right, dx);
    spans(box.height, bottom, top, dy);  // node space grows upwards
    // Source columns left to right, rows top to bottom (image space).
    const float sx[4] = {0, left, left + c.size.width, sourceRect_.size.width};
    const float sy[4] = {0, top, top + c.size.height, sourceRect_.size.height};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Slice& s = out[row * 3 + col];
            s.dest = Rect(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            // Node row 0 (bottom) takes the image's bottom row (sy index 2..3).
            const int srow = 2 - row;
            s.src = Rect(sourceRect_.origin.x + sx[col], sourceRect_.origin.y + sy[srow],
                         sx[col + 1] - sx[col], sy[srow + 1] - sy[srow]);
        }
    }
}

void NineSlice::draw(DrawList& list, const Affine& world, std::uint8_t opacity,
                     Color3B color) const {
    if (!texture_) return;
    Slice parts[9];
    slices(parts);
    ImageSource src;
    src.texture = texture_;
    src.rect = frameRect_;
    src.rotated = rotated_;
    const Color4B tint = vertexColor(color, opacity);
    for (const Slice& s : parts) {
        // Squeezed caps or a missing inset leave pieces with no area, which need no quad.
        if (s.dest.size.width <= 0 || s.dest.size.height <= 0) continue;
        const Rect& d = s.dest;
        const Rect& r = s.src;
        // Corners run bottom left, bottom right, top right, top left. Image y grows downwards, so
        // the bottom ones use maxY.
        const Vec2 uv[4] = {imageUv(src, r.minX(), r.maxY()), imageUv(src, r.maxX(), r.maxY()),
                            imageUv(src, r.maxX(), r.minY()), imageUv(src, r.minX(), r.minY())};
        list.addRect(texture_, world, d.minX(), d.minY(), d.maxX(), d.maxY(), uv, tint, this);
    }
}

}  // namespace eng
