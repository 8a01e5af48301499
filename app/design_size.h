#pragma once
// The design area every screen lays itself out in: 640 units wide, as tall as
// the device's shape allows in five steps.
#include "engine/geometry.h"

namespace tarvex {

inline constexpr float kDesignWidth = 640.f;

// The design height for a device frame in pixels. The ratio is taken in
// single precision and compared against the bounds in double, so a frame of
// exactly 1.6 reaches 1066 while one of exactly 1.8 or 1.9 stays a step below.
float designHeightForFrame(eng::Size framePixels);

}  // namespace tarvex
