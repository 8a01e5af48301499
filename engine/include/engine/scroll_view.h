#pragma once
// A vertical scroll view: a view rectangle (its content size) through which an
// inner container, usually taller, is moved by dragging. On release it keeps
// the finger's speed and slows down (inertia); it never rests beyond the ends
// (a short spring back when dragged past them). It clips its children to its
// bounds. It claims touches that begin inside it (not swallowing, so buttons
// inside it still get theirs first since they are drawn above), and reports
// scroll events. Its own scroll bar is a thin indicator drawn at the right
// edge while it is enabled.
#include <functional>

#include "engine/node.h"

namespace eng {

enum class ScrollEvent { Scrolling, ScrolledToTop, ScrolledToBottom, BounceTop, BounceBottom,
                         AutoscrollEnded, ContainerMoved };

class ScrollView : public Node {
public:
    using Listener = std::function<void(Ref* sender, ScrollEvent event)>;
    static ScrollView* create();
    const char* kind() const override { return "ScrollView"; }

    // The inner container: children of the view's content go here. Its
    // position is its bottom-left corner in the view: y = viewHeight -
    // innerHeight shows the top of the content, y = 0 the bottom.
    Node* getInnerContainer() const { return inner_; }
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
    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }
    // Stops inertia and spring-back motion at once.
    void stopAutoScroll();
    bool isAutoScrolling() const { return autoScrolling_; }
    void addEventListener(Listener l) { listener_ = std::move(l); }


    bool clipsChildren() const override { return clipping_; }
    void onEnter() override;
    void update(float dt) override;
    void draw(DrawList& list, const Affine& world, std::uint8_t opacity,
              Color3B color) const override;

protected:
    ScrollView() = default;
    bool init() override;

private:
    void notify(ScrollEvent e);
    void moveInner(float dy, bool fromUser);
    float minY() const;
    Node* inner_ = nullptr;
    Listener listener_;
    bool scrollBar_ = true;
    bool bounce_ = false;
    bool inertia_ = true;
    bool clipping_ = true;
    bool autoScrolling_ = false;
    bool dragging_ = false;
    bool listenerAdded_ = false;
    float velocity_ = 0.f;
    float sampleDy_ = 0.f, sampleTime_ = 0.f;
    Vec2 lastTouch_;
};

}  // namespace eng
