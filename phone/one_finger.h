#pragma once
// The game reads one finger at a time; a phone reports every finger. The
// first finger down is the one the game gets, until it lifts or is
// cancelled; other fingers are ignored meanwhile, and a finger that comes
// down while another is held never reaches the game, even after the first
// lifts. Actions are the phone's own codes (its touch event's masked action).
#include <optional>

namespace tarvex::phone {

enum class TouchAction : int {
    Down = 0,
    Up = 1,
    Move = 2,
    Cancel = 3,
    PointerDown = 5,
    PointerUp = 6,
};

enum class TouchPhase { Down, Move, Up, Cancel };

class OneFinger {
public:
    // What the game gets of one pointer's action: nothing for other fingers
    // and for codes that are not touches (hover, scroll).
    std::optional<TouchPhase> accept(int action, int pointerId);
    bool holding() const { return finger_.has_value(); }

private:
    std::optional<int> finger_;
};

}  // namespace tarvex::phone
