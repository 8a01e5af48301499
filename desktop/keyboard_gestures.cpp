#include "desktop/keyboard_gestures.h"

namespace tarvex::desktop {
namespace {

ScriptEvent event(ScriptEvent::Kind kind, int frame, eng::Vec2 pos = {}) {
    ScriptEvent e;
    e.kind = kind;
    e.frame = frame;
    e.pos = pos;
    return e;
}

std::vector<ScriptEvent> flick(int frame, float dy) {
    using Kind = ScriptEvent::Kind;
    const eng::Vec2 end(kFlickStart.x, kFlickStart.y + dy);
    return {event(Kind::Down, frame, kFlickStart), event(Kind::Move, frame + 1, end),
            event(Kind::Up, frame + 2, end)};
}

}  // namespace

std::vector<ScriptEvent> keyGesture(DesktopKey key, int frame, float designHeight) {
    using Kind = ScriptEvent::Kind;
    switch (key) {
        case DesktopKey::Back:
            return {event(Kind::KeyBack, frame)};
        case DesktopKey::Jump:
            return {event(Kind::Tap, frame, kJumpTap)};
        case DesktopKey::LaneUp:
            return flick(frame, kFlickDistance);
        case DesktopKey::LaneDown:
            return flick(frame, -kFlickDistance);
        case DesktopKey::Pause:
            return {event(Kind::Tap, frame,
                          eng::Vec2(kPauseCornerInset, designHeight - kPauseCornerInset))};
    }
    return {};
}

}  // namespace tarvex::desktop
