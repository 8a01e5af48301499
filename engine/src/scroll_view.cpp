/*
 * Scrolls an inner container vertically between minY(), where the top of the content shows, and 0,
 * where the bottom shows. Touches from the view's own listener and those passed on through the
 * childTouch functions share beginTouch(), moveTouch() and endTouch(). While a finger drags,
 * update() measures its speed; after release it runs either the glide or the spring back from an
 * overscroll. Position changes go through moveInner(), which limits them and sends the events.
 */
#include "engine/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/draw_list.h"
#include "engine/input.h"
#include "widget_util.h"

namespace eng {
namespace {

// Tuning of the finger-following and the glide after release.
constexpr float kChildDragThreshold = 10.f;  // units a touch on a button moves before it scrolls
constexpr float kFriction = 3.f;             // 1/s: the glide speed falls to 5 % in one second
constexpr float kStopSpeed = 10.f;           // units/s below which a glide ends
constexpr float kSpring = 12.f;              // 1/s: how fast an overscroll settles back
constexpr float kVelocitySmoothing = 0.5f;   // weight of the newest frame's speed sample

// Scroll bar look: a thin rounded-off strip at the right edge.
constexpr float kBarWidth = 6.f;
constexpr float kBarMargin = 4.f;
constexpr float kBarMinLength = 24.f;
constexpr Color4B kBarColor{128, 128, 128, 160};

// Drawn above the inner container, inside the view's clip.
class ScrollIndicator : public Node {
public:
    static ScrollIndicator* create(const ScrollView* view) {
        auto* node = new ScrollIndicator();
        node->view_ = view;
        node->autorelease();
        return node;
    }
    const char* kind() const override { return "ScrollIndicator"; }

    void draw(DrawList& list, const Affine& world, std::uint8_t opacity, Color3B) const override {
        if (!view_->isScrollBarEnabled()) return;
        const Size box = view_->getContentSize();
        const float inner = view_->getInnerContainerSize().height;
        // Equal heights mean there is nothing to scroll, and returning here also keeps range from
        // being zero in the division below.
        if (inner <= box.height || box.height <= 0) return;
        // A view 200 high over content 800 high gets a bar of 50. Content of 2000 would give 20,
        // which is raised to 24.
        const float length = std::max(kBarMinLength, box.height * box.height / inner);
        const float range = box.height - inner;  // minimum y of the container
        const float y = view_->getInnerContainerPosition().y;
        // 0 at the top of the content, 1 at the bottom. With heights 200 and 800, range is -600,
        // so y = -300 gives 0.5. The clamp holds the bar at its end during an overscroll.
        const float fromTop = std::clamp((y - range) / -range, 0.f, 1.f);
        const float top = box.height - fromTop * (box.height - length);
        const float x1 = box.width - kBarMargin, x0 = x1 - kBarWidth;
        const Vec2 corners[4] = {world.apply({x0, top - length}), world.apply({x1, top - length}),
                                 world.apply({x1, top}), world.apply({x0, top})};
        Color4B c = kBarColor;
        c.a = std::uint8_t(unsigned(c.a) * opacity / 255u);
        list.addSolidQuad(corners, c, this);
    }

private:
    ScrollIndicator() = default;
    const ScrollView* view_ = nullptr;
};

}  // namespace

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    view->init();
    view->autorelease();
    return view;
}

bool ScrollView::init() {
    inner_ = Node::create();
    inner_->setAnchorPoint(Vec2(0, 0));
    addChild(inner_, 0);
    addChild(ScrollIndicator::create(this), kIndicatorZ);
    return true;
}

// For a view 200 high and content 800 high this is -600, which lines up the two top edges.
float ScrollView::minY() const {
    return getContentSize().height - inner_->getContentSize().height;
}

void ScrollView::setContentSize(Size s) {
    Node::setContentSize(s);
    // Starts again from the size the caller asked for, not the widened one, so a view that grows
    // and then shrinks does not leave the container too large. Needs inner_, so init() must have
    // run.
    setInnerContainerSize(requestedInner_);
}

void ScrollView::setInnerContainerSize(Size s) {
    requestedInner_ = s;
    // Never smaller than the view: short content then starts at the top.
    const Size& view = getContentSize();
    // This also keeps minY() at or below 0, which the clamps between minY() and 0 rely on.
    inner_->setContentSize(Size(std::max(s.width, view.width), std::max(s.height, view.height)));
    jumpToTop();
}

Size ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

Vec2 ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

// Only p.y is used. From a position within the limits, a target beyond them stops at the nearer
// end.
void ScrollView::setInnerContainerPosition(Vec2 p) {
    moveInner(p.y - inner_->getPositionY(), false);
}

void ScrollView::jumpToTop() {
    setInnerContainerPosition(Vec2(0, minY()));
}

void ScrollView::jumpToBottom() {
    setInnerContainerPosition(Vec2(0, 0));
}

// The listener may drop the last reference to the view or replace listener_, so both the view and
// a copy of the function are held while it runs.
void ScrollView::notify(ScrollEvent e) {
    if (!listener_) return;
    RefPtr<ScrollView> keep(this);
    Listener listener = listener_;
    listener(this, e);
}

void ScrollView::moveInner(float dy, bool fromUser) {
    const float old = inner_->getPositionY();
    const float lo = minY(), hi = 0.f;
    float y = old + dy;
    if (fromUser && bounce_ && (y < lo || y > hi)) {
        // Past an end the content follows the finger at half speed, at most
        // a quarter of the view far.
        const float slack = getContentSize().height * 0.25f;
        // The whole step is halved once its full length would cross an end: from -4, a drag of 20
        // lands on 6, not 16. A view 200 high allows 50 beyond either end.
        y = std::clamp(old + dy * 0.5f, lo - slack, hi + slack);
    } else if (fromUser || !(old < lo || old > hi)) {
        y = std::clamp(y, lo, hi);
    }
    if (y == old) return;
    inner_->setPosition(Vec2(0, y));
    notify(ScrollEvent::ContainerMoved);
    notify(ScrollEvent::Scrolling);
    // The end events fire on arrival only. Settling back from an overscroll sends neither, because
    // old was already past that end.
    if (y <= lo && old > lo) notify(ScrollEvent::ScrolledToTop);
    if (y >= hi && old < hi) notify(ScrollEvent::ScrolledToBottom);
}

// Cuts a glide or spring short and puts an overscrolled container back at its end at once. Unlike
// endAutoScroll(), it does not send AutoscrollEnded.
void ScrollView::stopAutoScroll() {
    autoScrolling_ = false;
    velocity_ = 0;
    const float y = inner_->getPositionY();
    const float clamped = std::clamp(y, minY(), 0.f);
    if (clamped != y) moveInner(clamped - y, false);
}

void ScrollView::endAutoScroll() {
    autoScrolling_ = false;
    velocity_ = 0;
    notify(ScrollEvent::AutoscrollEnded);
}

void ScrollView::beginTouch(Vec2 at, bool dragAtOnce) {
    stopAutoScroll();
    touching_ = true;
    dragging_ = dragAtOnce;
    startTouch_ = lastTouch_ = at;
    sampleDy_ = 0;
}

// Returns whether the touch is scrolling the view. A child touch that began at y 100 gives false
// at 106 and true at 111, where nothing moves yet; going on to 115 then scrolls by 4.
bool ScrollView::moveTouch(Vec2 at) {
    if (!touching_) return false;
    if (!dragging_) {
        if (std::fabs(at.y - startTouch_.y) < kChildDragThreshold) return false;
        // Scrolling starts from here, without a jump by the threshold.
        dragging_ = true;
        lastTouch_ = at;
        return true;
    }
    const float dy = at.y - lastTouch_.y;
    lastTouch_ = at;
    // Sums the finger's travel, not the container's, until update() or endTouch() turns it into a
    // speed.
    sampleDy_ += dy;
    moveInner(dy, true);
    return true;
}

void ScrollView::endTouch() {
    if (!touching_) return;
    touching_ = false;
    if (!dragging_) return;
    dragging_ = false;
    if (sampleDy_ != 0) {
        // Moves since the last frame's sample count as one frame.
        const float frame = Director::get().getAnimationInterval();
        if (frame > 0)
            velocity_ =
                kVelocitySmoothing * (sampleDy_ / frame) + (1 - kVelocitySmoothing) * velocity_;
        sampleDy_ = 0;
    }
    const float y = inner_->getPositionY();
    // An overscroll has to settle even when inertia is off, so it is tested before the glide.
    if (y < minY() || y > 0.f) {
        autoScrolling_ = true;
        notify(y > 0.f ? ScrollEvent::BounceBottom : ScrollEvent::BounceTop);
    } else if (inertia_ && std::fabs(velocity_) > kStopSpeed) {
        autoScrolling_ = true;
    } else {
        velocity_ = 0;
    }
}

void ScrollView::childTouchBegan(Vec2 at) {
    beginTouch(at, false);
}

bool ScrollView::childTouchMoved(Vec2 at) {
    return moveTouch(at);
}

void ScrollView::childTouchEnded(Vec2) {
    endTouch();
}

// Handled like a release, so a cancelled drag still springs back from an overscroll.
void ScrollView::childTouchCancelled() {
    endTouch();
}

void ScrollView::update(float dt) {
    if (dt <= 0) return;
    if (touching_ && dragging_) {
        // A finger held still adds samples of zero and halves the speed each frame: 600 falls
        // below kStopSpeed after six frames, so pausing before release prevents a glide.
        velocity_ = kVelocitySmoothing * (sampleDy_ / dt) + (1 - kVelocitySmoothing) * velocity_;
        sampleDy_ = 0;
    }
    if (!autoScrolling_) return;
    const float y = inner_->getPositionY();
    const float lo = minY(), hi = 0.f;
    if (y < lo || y > hi) {
        const float target = std::clamp(y, lo, hi);
        // The exponential makes the settling independent of frame rate: two half steps equal one
        // whole step. At 1/60 s it closes about 18 % of the gap, and since it never quite arrives,
        // the last half unit is jumped.
        float next = y + (target - y) * (1.f - std::exp(-kSpring * dt));
        if (std::fabs(target - next) < 0.5f) next = target;
        moveInner(next - y, false);
        if (next == target) endAutoScroll();
        return;
    }
    moveInner(velocity_ * dt, false);
    velocity_ *= std::exp(-kFriction * dt);
    const float now = inner_->getPositionY();
    if (now <= lo || now >= hi || std::fabs(velocity_) < kStopSpeed) endAutoScroll();
}

void ScrollView::onEnter() {
    Node::onEnter();
    // Entering the stage again must not register a second listener, which would apply each finger
    // move twice.
    if (listenerAdded_) return;
    listenerAdded_ = true;
    scheduleUpdate();
    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        const Vec2 at = touch->getLocation();
        // A refused touch returns before beginTouch(), so it does not stop a running glide.
        if (!visibleInTree(this) || !hitsNode(this, at) || !insideClippers(this, at)) return false;
        beginTouch(at, true);
        return true;
    };
    listener->onTouchMoved = [this](Touch* touch, Event*) { moveTouch(touch->getLocation()); };
    listener->onTouchEnded = [this](Touch*, Event*) { endTouch(); };
    listener->onTouchCancelled = [this](Touch*, Event*) { endTouch(); };
    Director::get().input().addListener(listener, this);
}

void ScrollView::draw(DrawList&, const Affine&, std::uint8_t, Color3B) const {}

}  // namespace eng
