/*
 * Reduces a phone's multi-touch stream to one finger: the id stored at a Down decides which later
 * actions pass, until its lift or a cancel clears it.
 */
#include "phone/one_finger.h"

namespace tarvex::phone {

std::optional<TouchPhase> OneFinger::accept(int action, int pointerId) {
    switch (static_cast<TouchAction>(action)) {
        case TouchAction::Down:
        case TouchAction::PointerDown:
            if (finger_) return std::nullopt;
            finger_ = pointerId;
            return TouchPhase::Down;
        case TouchAction::Move:
            // An empty finger_ is unequal to any id, so a move with no finger held is dropped here
            // as well.
            if (finger_ != pointerId) return std::nullopt;
            return TouchPhase::Move;
        case TouchAction::Up:
        case TouchAction::PointerUp:
            if (finger_ != pointerId) return std::nullopt;
            finger_.reset();
            return TouchPhase::Up;
        case TouchAction::Cancel:
            // The phone cancels the whole gesture, whichever pointer it names.
            if (!finger_) return std::nullopt;
            finger_.reset();
            return TouchPhase::Cancel;
    }
    return std::nullopt;
}

}  // namespace tarvex::phone
