#pragma once
// The desktop player's keys, turned into the touches a phone player would
// make (app/key_touches.h), as script events.
#include <vector>

#include "app/key_touches.h"
#include "desktop/script.h"
#include "engine/geometry.h"

namespace tarvex::desktop {

using DesktopKey = PlayerKey;
using tarvex::kFlickDistance;
using tarvex::kFlickStart;
using tarvex::kJumpTap;
using tarvex::kPauseCornerInset;

// The events of one key press starting at `frame`. designHeight: the
// visible height.
std::vector<ScriptEvent> keyGesture(DesktopKey key, int frame, float designHeight);

}  // namespace tarvex::desktop
