/*
 * Adds a draggable scroll bar beside a view whose content is taller than the view. The track hangs
 * on the frame, an invisible grip on the track and the visible knob on the grip, so the knob's
 * height counts from the grip's bottom. Scrolling moves the knob, and touching the grip moves both
 * knob and content. The two listeners use inverse formulas over the same travel, so they must
 * change together.
 */
#include <algorithm>

#include "engine/button.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "services/helper.h"

namespace {

constexpr char kBarImage[] = "blank_40x40_16.png";
const eng::Rect kBarSource(0, 0, 40, 40);
// Keeps a border of 16 pixels on each side of the 40 by 40 image and stretches the 8 by 8 middle.
const eng::Rect kBarInsets(16, 16, 8, 8);
constexpr char kTrackName[] = "scroll_bar_back";

constexpr float kTrackWidth = 30.f;
constexpr float kTrackGap = 25.f;  // from the frame's right edge to the track's centre
// Wider than the track and invisible, so that the bar is easy to hit.
constexpr float kGripWidth = 50.f;
constexpr float kKnobWidth = 20.f;
constexpr float kKnobMargin = 5.f;  // at each end of the travel

eng::NineSlice* makeBarSlice() {
    return eng::NineSlice::create(kBarImage, kBarSource, kBarInsets);
}

}  // namespace

void Helper::putScrollBar(eng::Node* layer, eng::ScrollView* view, eng::Node* frame,
                          eng::Color3B knobColor) {
    view->setScrollBarEnabled(false);
    const float viewHeight = view->getContentSize().height;
    const float innerHeight = view->getInnerContainerSize().height;
    // Returning here also keeps the range that followView divides by above zero at its first call.
    if (innerHeight <= viewHeight) return;

    eng::NineSlice* track = makeBarSlice();
    track->setContentSize(eng::Size(kTrackWidth, viewHeight));
    track->setColor(eng::Color3B::WHITE);
    track->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    track->setPosition(frame->getContentSize().width + kTrackGap, 0);
    track->setName(kTrackName);
    frame->addChild(track, 0);

    eng::PushButton* grip = eng::PushButton::create(kBarImage, kBarImage);
    grip->setPressedActionEnabled(false);
    grip->setScale9Enabled(true);
    grip->setCapInsets(kBarInsets);
    grip->setContentSize(eng::Size(kGripWidth, viewHeight));
    grip->setColor(eng::Color3B::WHITE);
    grip->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    // Half the track's width centres the grip on it: 50 wide on 30, it reaches 10 past each side.
    grip->setPosition(kTrackWidth / 2, 0);
    grip->setOpacity(0);
    track->addChild(grip, 1);

    const float knobHeight = getScrollKnobH();
    const float gripHeight = grip->getContentSize().height;
    eng::NineSlice* knob = makeBarSlice();
    knob->setColor(knobColor);
    knob->setContentSize(eng::Size(kKnobWidth, knobHeight));
    knob->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    knob->setPosition(kGripWidth / 2, gripHeight - knobHeight / 2 - kKnobMargin);
    grip->addChild(knob, 1);

    const float travel = gripHeight - knobHeight - 2 * kKnobMargin;
    const float lowest = knobHeight / 2 + kKnobMargin;
    const float highest = gripHeight - knobHeight / 2 - kKnobMargin;

    auto followView = [view, knob, travel, lowest, viewHeight] {
        const float range = view->getInnerContainerSize().height - viewHeight;
        // The container's y is 0 at the bottom of the content and negative further up. With a view
        // of 800 and content of 2000, travel is 590 and lowest 105, so y = -600 puts the knob at
        // 590 * 600 / 1200 + 105 = 400.
        const float scrolled = -view->getInnerContainerPosition().y;
        knob->setPositionY(travel * scrolled / range + lowest);
    };
    followView();
    view->addEventListener([followView](eng::Ref*, eng::ScrollEvent) { followView(); });

    grip->addTouchEventListener([layer, view, grip, knob, travel, lowest, highest, viewHeight](
                                    eng::Ref*, eng::ButtonEvent event) {
        eng::Vec2 touch;
        switch (event) {
            case eng::ButtonEvent::Began:
                touch = grip->getTouchBeganPosition();
                break;
            case eng::ButtonEvent::Moved:
                touch = grip->getTouchMovePosition();
                break;
            case eng::ButtonEvent::Ended:
            case eng::ButtonEvent::Canceled:
                touch = grip->getTouchEndPosition();
                break;
        }
        // The grip's bottom edge in the layer's coordinates; the anchor term is 0 while the
        // anchor's y is 0.
        const float bottom = getAbsolutePos(layer, grip).y - grip->getContentSize().height *
                                                                 grip->getAnchorPoint().y *
                                                                 grip->getScaleY();
        float d = touch.y - bottom;
        // d is the knob's centre, so a touch 30 above the bottom is held at 105.
        d = std::max(d, lowest);
        d = std::min(d, highest);
        knob->setPositionY(d);
        // Scrolling still under way would carry the content away from the finger.
        view->stopAutoScroll();
        const float contentHeight = view->getInnerContainerSize().height;
        // Undoes followView's formula: in the same example d = 400 gives 295 / 590 * (800 - 2000)
        // = -600.
        view->setInnerContainerPosition(
            eng::Vec2(0, (d - lowest) / travel * (viewHeight - contentHeight)));
    });
}
