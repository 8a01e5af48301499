#pragma once
// A sprite's quad, inline for the draw-list build's loop over a layer.
#include "engine/draw_list.h"
#include "engine/sprite.h"

namespace eng {

// The same quad as draw()'s: the same edges through the same arithmetic.
template <class Run>
inline void Sprite::drawInto(Run& run, float a, float d, float tx, float ty, Color4B color) const {
    if (!texture_) return;
    if (uvRevision_ != texture_->revision()) [[unlikely]]
        updateUv();
    const float w = textureRect_.size.width, h = textureRect_.size.height;
    float x0 = frameOffset_.x, y0 = frameOffset_.y;
    if (flipX_) x0 = getContentSize().width - (x0 + w);
    if (flipY_) y0 = getContentSize().height - (y0 + h);
    run.add(texture_, a, d, tx, ty, x0, y0, x0 + w, y0 + h, uv_, color, this);
}

}  // namespace eng
