#pragma once
// A keyboard player's keys, as the touches a phone player would make, so the
// game only ever sees touches (and the Back key). Shared by every platform
// layer with a keyboard.
#include <vector>

#include "engine/geometry.h"

namespace tarvex {

enum class PlayerKey { Back, Jump, LaneUp, LaneDown, Pause };

// Where the gestures touch, in design units (origin bottom left).
inline constexpr eng::Vec2 kJumpTap{320.f, 100.f};     // the control band
inline constexpr eng::Vec2 kFlickStart{320.f, 600.f};  // the playfield
inline constexpr float kFlickDistance = 100.f;         // past the 80-unit lane threshold
inline constexpr float kPauseCornerInset = 50.f;       // from the top-left corner

struct KeyTouch {
    // Tap: down now, up a frame later. Back: the Back key, not a touch.
    enum class Kind { Tap, Down, Move, Up, Back };
    Kind kind = Kind::Tap;
    int frameOffset = 0;  // frames after the key press
    eng::Vec2 pos;
};

// The touches of one key press (a flick spans three frames: down, move,
// up). designHeight: the visible height.
std::vector<KeyTouch> keyTouches(PlayerKey key, float designHeight);

}  // namespace tarvex
