#pragma once
// The desktop player's keys, turned into the touches a phone player would
// make, so the game only ever sees touches (and the Back key).
#include <vector>

#include "desktop/script.h"
#include "engine/geometry.h"

namespace tarvex::desktop {

enum class DesktopKey { Back, Jump, LaneUp, LaneDown, Pause };

// Where the gestures touch, in design units (origin bottom left).
inline constexpr eng::Vec2 kJumpTap{320.f, 100.f};     // the control band
inline constexpr eng::Vec2 kFlickStart{320.f, 600.f};  // the playfield
inline constexpr float kFlickDistance = 100.f;         // past the 80-unit lane threshold
inline constexpr float kPauseCornerInset = 50.f;       // from the top-left corner

// The events of one key press starting at `frame` (a flick spans three
// frames: down, move, up). designHeight: the visible height.
std::vector<ScriptEvent> keyGesture(DesktopKey key, int frame, float designHeight);

}  // namespace tarvex::desktop
