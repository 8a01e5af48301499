/*
 * Maps each key to a fixed list of touch events, timed in frames from the press.
 */
#include "app/key_touches.h"

namespace tarvex {
namespace {

std::vector<KeyTouch> flick(float dy) {
    using Kind = KeyTouch::Kind;
    // y grows upwards: from 600, a lane-up flick ends at 700 and a lane-down flick at 500.
    const eng::Vec2 end(kFlickStart.x, kFlickStart.y + dy);
    return {{Kind::Down, 0, kFlickStart}, {Kind::Move, 1, end}, {Kind::Up, 2, end}};
}

}  // namespace

std::vector<KeyTouch> keyTouches(PlayerKey key, float designHeight) {
    using Kind = KeyTouch::Kind;
    switch (key) {
        case PlayerKey::Back:
            return {{Kind::Back, 0, {}}};
        case PlayerKey::Jump:
            return {{Kind::Tap, 0, kJumpTap}};
        case PlayerKey::LaneUp:
            return flick(kFlickDistance);
        case PlayerKey::LaneDown:
            return flick(-kFlickDistance);
        case PlayerKey::Pause:
            // The top edge is at designHeight, so a height of 1136 gives (50, 1086).
            return {{Kind::Tap, 0, eng::Vec2(kPauseCornerInset, designHeight - kPauseCornerInset)}};
    }
    return {};
}

}  // namespace tarvex
