/*
 * Browser callbacks turn touches, mouse events and key presses into entries of one queue, which
 * applyFrame empties into the director. Finger entries are undated and go out with the next frame;
 * entries made from keys carry the frame they are due at, so one press can span several. Both
 * kinds drive the director's touch 0, so they are kept apart: a finger going down is refused while
 * a key's gesture runs, and keys other than Back are refused while a finger is down. This relies
 * on applyFrame being given rising frame numbers.
 */
#include "web/web_input.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/director.h"
#include "engine/input.h"
#include "engine/view.h"
#include "web/browser.h"

namespace tarvex::web {
namespace {

// Matches the DOM key names, which are case-sensitive: with Shift or Caps Lock the same key
// reports "P", hence both spellings. An empty result leaves the key to the browser.
std::optional<PlayerKey> keyFor(const char* key) {
    if (!std::strcmp(key, "Escape") || !std::strcmp(key, "Backspace")) return PlayerKey::Back;
    if (!std::strcmp(key, " ")) return PlayerKey::Jump;
    if (!std::strcmp(key, "ArrowUp")) return PlayerKey::LaneUp;
    if (!std::strcmp(key, "ArrowDown")) return PlayerKey::LaneDown;
    if (!std::strcmp(key, "p") || !std::strcmp(key, "P")) return PlayerKey::Pause;
    return std::nullopt;
}

WebInput& self(void* data) {
    return *static_cast<WebInput*>(data);
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    WebInput& in = self(data);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that did nothing in this event; without this test a resting
        // finger could be taken for one that moved or lifted.
        if (!t.isChanged) continue;
        const eng::Vec2 p = in.toFramePixels(double(t.targetX), double(t.targetY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && in.touchId < 0) {
            in.touchId = t.identifier;
            in.fingerDown(p);
        } else if (t.identifier == in.touchId) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                in.fingerMove(p);
            } else {
                // End and cancel both come here, so a touch the browser takes away is released
                // too. Clearing the id lets a later touch be followed.
                in.touchId = -1;
                in.fingerUp(p);
            }
        }
    }
    return EM_TRUE;  // no emulated mouse events, no scrolling
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    WebInput& in = self(data);
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    if (in.touchId >= 0) return EM_FALSE;
    const eng::Vec2 p = in.toFramePixels(double(e->targetX), double(e->targetY));
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            in.fingerDown(p);
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (in.fingerIsDown()) in.fingerMove(p);
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (in.fingerIsDown()) in.fingerUp(p);
            break;
        default:
            break;
    }
    return EM_TRUE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* data) {
    const auto k = keyFor(e->key);
    if (!k) return EM_FALSE;
    // Auto-repeat is swallowed: holding Space queues one gesture, yet the page still does not
    // scroll.
    if (!e->repeat) self(data).key(*k);
    return EM_TRUE;  // Space and the arrows would scroll, Backspace go back
}

}  // namespace

void WebInput::install(const char* canvasSelector) {
    // Only the pointer is kept, and the callbacks hold this object's address, so the string and
    // the object must outlive the listeners and the object must not move.
    canvas_ = canvasSelector;
    emscripten_set_touchstart_callback(canvas_, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(canvas_, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(canvas_, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(canvas_, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(canvas_, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(canvas_, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(canvas_, this, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
}

// Scales by drawing size over laid-out size: a canvas of 720 pixels shown 360 CSS pixels wide
// turns x 100 into 200. A canvas without area gives a default point instead of a division by zero.
eng::Vec2 WebInput::toFramePixels(double cssX, double cssY) const {
    double w = 0, h = 0;
    emscripten_get_element_css_size(canvas_, &w, &h);
    if (w <= 0 || h <= 0) return {};
    return eng::Vec2(float(cssX * canvasPixelWidth() / w), float(cssY * canvasPixelHeight() / h));
}

void WebInput::fingerDown(eng::Vec2 pixel) {
    if (frame_ < gestureUntil_) return;
    fingerDown_ = true;
    pending_.push_back({0, false, {KeyTouch::Kind::Down, 0, pixel}, true});
}

void WebInput::fingerMove(eng::Vec2 pixel) {
    // Moves within one frame collapse into the last.
    if (!pending_.empty() && pending_.back().pixels && !pending_.back().dated &&
        pending_.back().touch.kind == KeyTouch::Kind::Move) {
        pending_.back().touch.pos = pixel;
        return;
    }
    pending_.push_back({0, false, {KeyTouch::Kind::Move, 0, pixel}, true});
}

void WebInput::fingerUp(eng::Vec2 pixel) {
    fingerDown_ = false;
    pending_.push_back({0, false, {KeyTouch::Kind::Up, 0, pixel}, true});
}

void WebInput::key(PlayerKey k) {
    if (k != PlayerKey::Back && (fingerDown_ || frame_ < gestureUntil_)) return;
    const eng::Director& director = eng::Director::get();
    const float designHeight = director.getView()->getVisibleSize().height;
    for (const KeyTouch& t : keyTouches(k, designHeight)) {
        const std::uint64_t at = frame_ + std::uint64_t(t.frameOffset);
        // A tap counts two frames because applyFrame releases it one frame later. Tapped at frame
        // 100, it is released at 101 and gestureUntil_ is 102, so the next gesture is accepted
        // once frame 101 has been applied.
        gestureUntil_ = std::max(gestureUntil_, at + (t.kind == KeyTouch::Kind::Tap ? 2 : 1));
        pending_.push_back({at, true, t, false});
    }
}

void WebInput::applyFrame(std::uint64_t frame, eng::Director& director) {
    frame_ = frame + 1;  // what arrives from now on is for the next frame
    // Due entries are copied out first because a tap appends its release to pending_ below, which
    // could reallocate a vector being walked.
    std::vector<Pending> now;
    std::erase_if(pending_, [&](const Pending& p) {
        if (p.dated && p.frame > frame) return false;
        now.push_back(p);
        return true;
    });
    for (const Pending& p : now) {
        const KeyTouch& t = p.touch;
        switch (t.kind) {
            case KeyTouch::Kind::Tap:
                director.touchDown(0, t.pos);
                // Dated one frame on, so the game steps once with the touch held.
                pending_.push_back({frame + 1, true, {KeyTouch::Kind::Up, 0, t.pos}, false});
                break;
            case KeyTouch::Kind::Down:
                p.pixels ? director.touchDownPixels(0, t.pos) : director.touchDown(0, t.pos);
                break;
            case KeyTouch::Kind::Move:
                p.pixels ? director.touchMovePixels(0, t.pos) : director.touchMove(0, t.pos);
                break;
            case KeyTouch::Kind::Up:
                p.pixels ? director.touchUpPixels(0, t.pos) : director.touchUp(0, t.pos);
                break;
            case KeyTouch::Kind::Back:
                director.keyDown(eng::KeyCode::Back);
                director.keyUp(eng::KeyCode::Back);
                break;
        }
    }
}

}  // namespace tarvex::web
