#pragma once
// Where a named image's pixels are: a packaged file, or a sprite-sheet frame
// when no file of that name exists. Shared by sprites and nine-slices.
#include <string>

#include "engine/geometry.h"
#include "engine/texture.h"

namespace eng {

struct ImageSource {
    Texture* texture = nullptr;  // never null: the placeholder stands in
    Rect rect;                   // upright pixels in the texture, origin top-left
    bool rotated = false;        // stored turned 90° clockwise (sprite sheets)
    Vec2 offset;                 // trimmed frames: centre offset, y up
    Size originalSize;           // trimmed frames: the untrimmed size
    SpriteFrame* frame = nullptr;
};

ImageSource imageSourceForName(const std::string& name);
ImageSource imageSourceForTexture(Texture* texture);
// Inline: an animation's change of frame reads the frame's fields straight
// into the sprite, with no copy between.
inline ImageSource imageSourceForFrame(SpriteFrame* frame) {
    if (!frame) return imageSourceForTexture(nullptr);
    ImageSource s;
    s.texture = frame->texture();
    s.rect = frame->rect();
    s.rotated = frame->isRotated();
    s.offset = frame->offset();
    s.originalSize = frame->originalSize();
    s.frame = frame;
    return s;
}

// Texture coordinate of a point of the upright image, (ix, iy) in pixels from
// its top-left corner.
Vec2 imageUv(const ImageSource& src, float ix, float iy);

// Packs the node's displayed tint and opacity into a vertex colour.
inline Color4B vertexColor(Color3B tint, std::uint8_t opacity) {
    return Color4B(tint.r, tint.g, tint.b, opacity);
}

}  // namespace eng
