/*
 * Resolves a name or texture to an ImageSource, whose rect and rotation imageUv then uses to turn
 * upright image points into texture coordinates.
 */
#include "image_source.h"

#include "engine/resources.h"

namespace eng {

ImageSource imageSourceForTexture(Texture* texture) {
    ImageSource s;
    s.texture = texture ? texture : Texture::placeholder();
    // Sized from s.texture, not the argument, which may be null.
    s.rect = Rect(Vec2(), s.texture->size());
    s.originalSize = s.rect.size;
    return s;
}

ImageSource imageSourceForName(const std::string& name) {
    if (!Files::get().exists(name)) {
        if (SpriteFrame* frame = SpriteFrameCache::get().getSpriteFrameByName(name)) {
            return imageSourceForFrame(frame);
        }
    }
    return imageSourceForTexture(TextureCache::get().addImage(name));
}

Vec2 imageUv(const ImageSource& src, float ix, float iy) {
    const float tw = float(src.texture->width()), th = float(src.texture->height());
    // An empty texture would mean dividing by zero below.
    if (tw <= 0 || th <= 0) return Vec2();
    float px, py;
    // Rotated, with the rect at (100, 50) and upright size 30x20, point (0, 0) maps to pixel (120,
    // 50) and (30, 0) to (120, 80).
    if (src.rotated) {
        // Turned clockwise: the image's top row is the area's right column.
        px = src.rect.origin.x + (src.rect.size.height - iy);
        py = src.rect.origin.y + ix;
    } else {
        px = src.rect.origin.x + ix;
        py = src.rect.origin.y + iy;
    }
    return Vec2(px / tw, py / th);
}

}  // namespace eng
