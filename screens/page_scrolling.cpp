// Following the finger, choosing, gliding and the scroll-bar strip. Glide
// steps are per frame, not scaled by the frame time.
#include <algorithm>
#include <cmath>

#include "screens/scroll_layer.h"
#include "services/helper.h"

namespace {

// A finger must travel this far before the page follows it, so that a tap
// with a shaky finger still chooses.
constexpr float kDeadZone = 20.f;
// Gesture times are raised to this so that a one-frame flick cannot divide
// by (almost) zero.
constexpr float kMinGestureTime = 0.015f;
// A release within this time of the touch's start is a flick: it carries
// the speed of the whole drag.
constexpr float kFlickSeconds = 0.2f;
// Points per second to points per frame (about 1 / 66).
constexpr float kPerFrame = 0.015f;
// After a slow drag only a downward finger movement longer than this since
// the last move event carries on.
constexpr float kSlowCarry = 2.f;
constexpr float kFriction = 0.95f;  // speed kept per frame
// Past a bound the page eases back by this part of the distance per frame.
constexpr float kSettle = 0.2f;
// Below this speed (points per frame) or distance from a bound the glide ends.
constexpr float kRest = 0.05f;
// A touch during a glide at least this fast only catches the page.
constexpr float kFastGlide = 2.f;

const eng::Color3B kPressedTint(100, 100, 100);

}  // namespace

void ScrollLayer::stopGlide() {
    unschedule(&ScrollLayer::smoothScroll);
    gliding = false;
}

void ScrollLayer::unpress() {
    tappables[static_cast<std::size_t>(pressedIndex)]->setColor(eng::Color3B::WHITE);
    pressedIndex = -1;
}

bool ScrollLayer::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // A second finger is claimed and ignored.
    if (trackedTouch) return true;
    trackedTouch.reset(touch);
    const eng::Vec2 at = Helper::locationFromTouch(touch);
    if (at.y <= footerH || at.y >= visibleSize.height - headerH) return true;

    if (scrollable && at.x >= visibleSize.width - barZoneWidth) {
        barDragging = true;
        stopGlide();
        setSelfPositionWithScrollbar(at.y);
        return true;
    }

    gestureTime = 0.f;
    touching = true;
    schedule(&ScrollLayer::addTime);
    lastLocation = startLocation = at;

    if (!(gliding && std::fabs(glideVelocity) >= kFastGlide)) {
        const eng::Vec2 onPage = at - getPosition();
        for (std::size_t i = 0; i < tappables.size(); ++i) {
            if (tappables[i]->getBoundingBox().contains(onPage)) {
                tappables[i]->setColor(kPressedTint);
                pressedIndex = static_cast<int>(i);
                break;
            }
        }
    }
    touchState = TouchState::Began;
    stopGlide();
    return true;
}

void ScrollLayer::onTouchMoved(eng::Touch* touch, eng::Event*) {
    if (touch != trackedTouch.get()) return;
    const eng::Vec2 at = Helper::locationFromTouch(touch);
    if (barDragging) {
        setSelfPositionWithScrollbar(at.y);
        return;
    }
    if (!touching) return;
    if (!dragging) {
        const float d = startLocation.y - at.y;
        if (d > -kDeadZone && d < kDeadZone) return;
        // The drag starts here, so the page does not jump by the dead zone.
        startLocation = lastLocation = at;
        dragging = true;
    }
    if (pressedIndex >= 0) unpress();  // a drag never chooses
    timeSinceMove = 0.f;
    touchState = TouchState::Scrolled;
    // No overscroll while dragging.
    placeAt(std::clamp(getPositionY() + (at.y - lastLocation.y), startY, maxY));
    lastLocation = at;
}

void ScrollLayer::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (touch != trackedTouch.get()) return;
    const eng::Vec2 at = Helper::locationFromTouch(touch);
    if (barDragging) {
        barDragging = false;
        setSelfPositionWithScrollbar(at.y);
    } else if (touching) {
        touching = false;
        dragging = false;
        if (pressedIndex >= 0) {
            selectedIndex = tappables[static_cast<std::size_t>(pressedIndex)]->getTag();
            unpress();
        }
        if (touchState == TouchState::Scrolled) {
            gestureTime = std::max(gestureTime, kMinGestureTime);
            if (gestureTime < kFlickSeconds) {
                glideVelocity = (at.y - startLocation.y) * kPerFrame / gestureTime;
            } else {
                timeSinceMove = std::max(timeSinceMove, kMinGestureTime);
                const float dy = lastLocation.y - at.y;
                glideVelocity = dy > kSlowCarry ? -dy * kPerFrame / timeSinceMove : 0.f;
            }
            schedule(&ScrollLayer::smoothScroll);
            gliding = true;
        }
    }
    // The timers only run while a touch is followed.
    unschedule(&ScrollLayer::addTime);
    trackedTouch.reset();
}

void ScrollLayer::onTouchCancelled(eng::Touch* touch, eng::Event* event) {
    onTouchEnded(touch, event);
}

void ScrollLayer::addTime(float dt) {
    timeSinceMove += dt;
    gestureTime += dt;
}

void ScrollLayer::smoothScroll(float) {
    const float y = getPositionY();
    if (y > maxY || y < startY) {
        const float bound = y > maxY ? maxY : startY;
        if (std::fabs(y - bound) < kRest) {
            placeAt(bound);
            stopGlide();
            return;
        }
        glideVelocity = (bound - y) * kSettle;
        placeAt(y + glideVelocity);
        return;
    }
    glideVelocity *= kFriction;
    float next = y + glideVelocity;
    if (next > maxY || next < startY) {
        stopGlide();
        next = next > maxY ? maxY : startY;
    }
    placeAt(next);
    if (std::fabs(glideVelocity) < kRest) stopGlide();
}

void ScrollLayer::setSelfPositionWithScrollbar(float ty) {
    const float span = Helper::getScrollbarUpSpan();
    const float knob = Helper::getScrollKnobH();
    const float track = (visibleSize.height - footerH - headerH) - 2 * span - knob;
    // The knob's centre follows the finger along the track.
    const float r = std::clamp((ty - footerH - span - 0.5f * knob) / track, 0.f, 1.f);
    placeAt(maxY + (startY - maxY) * r);
}
