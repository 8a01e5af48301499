/*
 * Turns the list keyTouches returns for a key into script events, one for one and in the same
 * order, changing the touch kind to its script counterpart and the relative frame to an absolute
 * one.
 */
#include "desktop/keyboard_gestures.h"

namespace tarvex::desktop {

std::vector<ScriptEvent> keyGesture(DesktopKey key, int frame, float designHeight) {
    std::vector<ScriptEvent> events;
    for (const KeyTouch& t : keyTouches(key, designHeight)) {
        ScriptEvent e;
        switch (t.kind) {
            case KeyTouch::Kind::Tap:
                e.kind = ScriptEvent::Kind::Tap;
                break;
            case KeyTouch::Kind::Down:
                e.kind = ScriptEvent::Kind::Down;
                break;
            case KeyTouch::Kind::Move:
                e.kind = ScriptEvent::Kind::Move;
                break;
            case KeyTouch::Kind::Up:
                e.kind = ScriptEvent::Kind::Up;
                break;
            case KeyTouch::Kind::Back:
                e.kind = ScriptEvent::Kind::KeyBack;
                break;
        }
        // Offsets count from the press: offset 3 at frame 100 gives 103.
        e.frame = frame + t.frameOffset;
        e.pos = t.pos;
        events.push_back(std::move(e));
    }
    return events;
}

}  // namespace tarvex::desktop
