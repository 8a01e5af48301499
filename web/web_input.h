#pragma once
// The browser's input as the game expects it: one finger (the first touch,
// or the mouse's left button), and the desktop player's keys as the touches
// they stand for (app/key_touches.h). Everything is queued and handed to the
// director at the start of a frame.
#include <cstdint>
#include <vector>

#include "app/key_touches.h"
#include "engine/geometry.h"

namespace eng {
class Director;
}

namespace tarvex::web {

class WebInput {
public:
    // Listens on the canvas (touch, mouse) and the window (keys, the mouse's
    // release outside the canvas).
    void install(const char* canvasSelector);
    // Applies what is due at this frame (key gestures span frames).
    void applyFrame(std::uint64_t frame, eng::Director& director);

    // Frame pixels (origin top-left) from a point on the canvas in CSS pixels.
    eng::Vec2 toFramePixels(double cssX, double cssY) const;

    void fingerDown(eng::Vec2 pixel);
    void fingerMove(eng::Vec2 pixel);
    void fingerUp(eng::Vec2 pixel);
    void key(PlayerKey k);
    bool fingerIsDown() const { return fingerDown_; }
    long touchId = -1;  // the finger being followed, -1 for none

private:
    struct Pending {
        std::uint64_t frame;  // 0 until the next frame takes it
        bool dated = false;
        KeyTouch touch;
        bool pixels = false;  // pos in frame pixels, not design units
    };
    std::vector<Pending> pending_;
    const char* canvas_ = "#canvas";
    bool fingerDown_ = false;
    std::uint64_t gestureUntil_ = 0;  // a key's touch is on the glass until then
    std::uint64_t frame_ = 0;         // the frame that runs next
};

}  // namespace tarvex::web
