#pragma once
// A sprite's quad, inline for the draw-list build's loop over a layer.
#include <cstring>

#include "engine/draw_list.h"
#include "engine/sprite.h"

namespace eng {

// The same quad as draw()'s.
template <class Run>
inline void Sprite::drawInto(Run& run, float a, float d, float tx, float ty, Color4B color) const {
    if (!texture_) return;
    if (uvRevision_ != texture_->revision()) [[unlikely]]
        updateUv();
    typename Run::Box box;
    if (!(flipX_ | flipY_)) [[likely]] {
        // quadBox()'s edges, the far two in one add of two lanes (each the
        // sum quadBox() makes) and the four put together in registers.
        using Pair = float __attribute__((vector_size(8)));
        Pair near, size;
        std::memcpy(&near, &frameOffset_, sizeof near);
        std::memcpy(&size, &textureRect_.size, sizeof size);
        const Pair far = near + size;
        box = __builtin_shufflevector(near, far, 0, 1, 2, 3);
    } else {
        const QuadBox b = quadBox();
        box = typename Run::Box{b.x0, b.y0, b.x1, b.y1};
    }
    run.add(texture_, a, d, tx, ty, box, uvCorners_, rotated_, color, this);
}

}  // namespace eng
