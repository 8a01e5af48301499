#pragma once
// A vertical scroll view: a view rectangle (its content size) through which an
// inner container, usually taller, is moved by dragging. On release it keeps
// the finger's speed and slows down (inertia); it never rests beyond the ends
// (with bounce on, it can be dragged past them and springs back). It clips
// its children to its bounds, and parts scrolled outside cannot be touched.
// It claims touches that begin inside it (not swallowing, so buttons inside
// it still get theirs first since they are drawn above; a push button hands
// its touch over once it is dragged), and reports scroll events: Scrolling
// and ContainerMoved on every move of the container, ScrolledToTop /
// ScrolledToBottom on reaching an end, Bounce* when a spring back starts,
// AutoscrollEnded when a glide or spring back comes to rest. Its own scroll
// bar is a thin indicator drawn above the content at the right edge while it
// is enabled (an internal child at a high z).
#include <functional>

#include "engine/node.h"

namespace eng {

enum class ScrollEvent {
    Scrolling,
    ScrolledToTop,
    ScrolledToBottom,
    BounceTop,
    BounceBottom,
    AutoscrollEnded,
    ContainerMoved
};

class ScrollView : public Node {
public:
    using Listener = std::function<void(Ref* sender, ScrollEvent event)>;
    static ScrollView* create();
    const char* kind() const override { return "ScrollView"; }

    // The inner container: children of the view's content go here. Its
    // position is its bottom-left corner in the view: y = viewHeight -
    // innerHeight shows the top of the content, y = 0 the bottom.
    Node* getInnerContainer() const { return inner_; }
    // The container is never smaller than the view (short content starts at
    // the top); resizing shows the top.
    void setInnerContainerSize(Size s);
    Size getInnerContainerSize() const;
    // Moves the inner container, clamped to the scroll range.
    void setInnerContainerPosition(Vec2 p);
    Vec2 getInnerContainerPosition() const;
    void jumpToTop();
    void jumpToBottom();

    void setContentSize(Size s) override;
    void setScrollBarEnabled(bool on) { scrollBar_ = on; }
    bool isScrollBarEnabled() const { return scrollBar_; }
    void setBounceEnabled(bool on) { bounce_ = on; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    void setClippingEnabled(bool on) { setClipsChildren(on); }
    bool isClippingEnabled() const { return clipsChildren(); }
    // Stops inertia and spring-back motion at once.
    void stopAutoScroll();
    bool isAutoScrolling() const { return autoScrolling_; }
    void addEventListener(Listener l) { listener_ = std::move(l); }
    bool isDragging() const { return dragging_; }

    // A widget inside the view that claimed a touch forwards it here (world
    // design units). Once the finger has moved far enough vertically the
    // view starts scrolling and childTouchMoved answers true: the widget
    // then gives the touch up.
    void childTouchBegan(Vec2 at);
    bool childTouchMoved(Vec2 at);
    void childTouchEnded(Vec2 at);
    void childTouchCancelled();

    void onEnter() override;
    void update(float dt) override;
    void draw(DrawList& list, const Affine& world, std::uint8_t opacity,
              Color3B color) const override;

protected:
    ScrollView() { setClipsChildren(true); }
    bool init() override;

private:
    static constexpr int kIndicatorZ = 1 << 30;
    void notify(ScrollEvent e);
    void moveInner(float dy, bool fromUser);
    void beginTouch(Vec2 at, bool dragAtOnce);
    bool moveTouch(Vec2 at);
    void endTouch();
    void endAutoScroll();
    float minY() const;
    Node* inner_ = nullptr;
    Listener listener_;
    bool scrollBar_ = true;
    bool bounce_ = false;
    bool inertia_ = true;
    bool autoScrolling_ = false;
    bool dragging_ = false;
    bool touching_ = false;
    Size requestedInner_;
    Vec2 startTouch_;
    bool listenerAdded_ = false;
    float velocity_ = 0.f;
    float sampleDy_ = 0.f;  // finger travel since the last speed sample
    Vec2 lastTouch_;
};

}  // namespace eng
