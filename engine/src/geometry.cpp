#include "engine/geometry.h"

#include <cmath>

namespace eng {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::GRAY{166, 166, 166};

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    // A node scaled to zero has no inverse; mapping everything onto its
    // origin keeps hit tests false instead of producing NaNs.
    if (det == 0.f) return {0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    const float inv = 1.f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace eng
