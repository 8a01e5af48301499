#pragma once
// A sprite's quad, inline for the draw-list build's loop over a layer.
#include "engine/draw_list.h"
#include "engine/sprite.h"

namespace eng {

// The same quad as draw()'s.
template <class Run>
inline void Sprite::drawInto(Run& run, float a, float d, float tx, float ty, Color4B color) const {
    if (!texture_) return;
    if (uvRevision_ != texture_->revision()) [[unlikely]]
        updateUv();
    const QuadBox b = quadBox();
    run.add(texture_, a, d, tx, ty, b.x0, b.y0, b.x1, b.y1, uvCorners_, rotated_, color, this);
}

}  // namespace eng
