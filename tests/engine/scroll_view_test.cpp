/*
 * Drives a vertical scroll view with simulated touches and reads back the position of its inner
 * container, the events it sent and the draw list. With content 1000 high in a view of 300, that
 * position runs from -700, where the top of the content shows, to 0, where the bottom shows. Tests
 * finish their setup, call start(), and then press, drag, flick or step frames. Gliding and
 * springing back need steps to progress, while a drag moves the content at once.
 */
#include "widget_fixture.h"

namespace tvx::test {
namespace {

using eng::ScrollEvent;
using eng::Vec2;

// A 400 × 300 view at (100, 200) over content 1000 high.
class ScrollViewTest : public WidgetTest {
protected:
    ScrollViewTest() {
        view_ = eng::ScrollView::create();
        view_->setContentSize(eng::Size(400, 300));
        view_->setPosition(100, 200);
        view_->setInnerContainerSize(eng::Size(400, 1000));
        // Registered during construction, so events also collects what setup causes; a test that
        // needs exact counts clears it first.
        view_->addEventListener([this](eng::Ref*, ScrollEvent e) { events.push_back(e); });
    }
    float innerY() const { return view_->getInnerContainerPosition().y; }
    int count(ScrollEvent e) const { return int(std::count(events.begin(), events.end(), e)); }
    eng::ScrollView* view_;
    std::vector<ScrollEvent> events;
};

TEST_F(ScrollViewTest, ShortContentFillsTheViewAndStartsAtTheTop) {
    view_->setInnerContainerSize(eng::Size(400, 120));
    // Content shorter than the view is stretched to 300, which leaves no distance to scroll.
    EXPECT_EQ(view_->getInnerContainerSize(), eng::Size(400, 300));
    EXPECT_EQ(innerY(), 0.f);
    view_->setInnerContainerSize(eng::Size(400, 1000));
    EXPECT_EQ(view_->getInnerContainerSize(), eng::Size(400, 1000));
    // 300 - 1000 = -700. Growing the content keeps its top in view instead of its bottom.
    EXPECT_EQ(innerY(), -700.f);  // the top of the content shows
    view_->jumpToBottom();
    EXPECT_EQ(innerY(), 0.f);
    view_->setInnerContainerPosition(Vec2(0, -5000));
    // Positions set directly are clamped too: -5000 to the top end here, 50 to the bottom end
    // below.
    EXPECT_EQ(innerY(), -700.f);
    view_->setInnerContainerPosition(Vec2(0, 50));
    EXPECT_EQ(innerY(), 0.f);
}

TEST_F(ScrollViewTest, DraggingMovesTheContentWithTheFingerWithinTheEnds) {
    // Without inertia the release cannot start a glide, so the position after it is exact.
    view_->setInertiaScrollEnabled(false);
    start(view_);
    events.clear();
    h_->press(Vec2(300, 300));
    h_->drag(Vec2(300, 340));
    // The finger rose 40 units and the content followed one to one: -700 + 40.
    EXPECT_EQ(innerY(), -660.f);
    h_->drag(Vec2(300, 400));
    EXPECT_EQ(innerY(), -600.f);
    EXPECT_EQ(count(ScrollEvent::Scrolling), 2);
    EXPECT_EQ(count(ScrollEvent::ContainerMoved), 2);
    h_->drag(Vec2(300, 100));  // far down: clamped at the top of the content
    // Unclamped, 300 units down from -600 would give -900.
    EXPECT_EQ(innerY(), -700.f);
    EXPECT_EQ(count(ScrollEvent::ScrolledToTop), 1);
    h_->release(Vec2(300, 100));
    h_->step(30);
    EXPECT_EQ(innerY(), -700.f);
    EXPECT_FALSE(view_->isAutoScrolling());
    EXPECT_EQ(catcher_->began, 1);  // the view does not swallow
}

TEST_F(ScrollViewTest, FlickGlidesOnAndSlowsDown) {
    start(view_);
    h_->flick(Vec2(300, 250), Vec2(300, 400), 5);  // 30 units per frame upwards
    const float released = innerY();
    ASSERT_TRUE(view_->isAutoScrolling());
    std::vector<float> steps;
    float last = released;
    for (int i = 0; i < 10; ++i) {
        h_->step();
        // The distance covered in this one frame, so the list shows the speed over time.
        steps.push_back(innerY() - last);
        last = innerY();
    }
    EXPECT_GT(steps.front(), 0.f);
    // The small allowance covers float rounding between neighbouring steps.
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i], steps[i - 1] + 1e-3f);
    // Ten seconds of frames, ample for the glide to run out by itself.
    h_->step(600);
    EXPECT_FALSE(view_->isAutoScrolling());
    EXPECT_EQ(count(ScrollEvent::AutoscrollEnded), 1);
    EXPECT_GT(innerY(), released + 50);
    EXPECT_LE(innerY(), 0.f);
}

TEST_F(ScrollViewTest, GlideStopsAtTheEndAndOnDemand) {
    start(view_);
    // 140 units per frame, enough to carry the content through all 700 units.
    h_->flick(Vec2(300, 210), Vec2(300, 490), 2);  // very fast
    h_->step(600);
    EXPECT_EQ(innerY(), 0.f);
    // Sent once on arrival, though hundreds of frames follow at the end.
    EXPECT_EQ(count(ScrollEvent::ScrolledToBottom), 1);

    // Back to the top, so the next flick has room to glide.
    view_->jumpToTop();
    h_->flick(Vec2(300, 250), Vec2(300, 400), 5);
    ASSERT_TRUE(view_->isAutoScrolling());
    view_->stopAutoScroll();
    const float stopped = innerY();
    h_->step(10);
    EXPECT_EQ(innerY(), stopped);
    // A new touch catches a gliding view as well.
    h_->flick(Vec2(300, 250), Vec2(300, 300), 5);
    ASSERT_TRUE(view_->isAutoScrolling());
    h_->press(Vec2(300, 300));
    const float caught = innerY();
    h_->step(5);
    EXPECT_EQ(innerY(), caught);
    h_->release(Vec2(300, 300));
}

TEST_F(ScrollViewTest, BounceLetsTheContentPassTheEndAndSpringBack) {
    view_->setBounceEnabled(true);
    start(view_);
    h_->press(Vec2(300, 400));
    h_->drag(Vec2(300, 300));     // finger down: past the top of the content
    // 100 units of finger travel past the end move the content by 50: -700 - 50.
    EXPECT_EQ(innerY(), -750.f);  // at half the finger's speed
    h_->release(Vec2(300, 300));
    // The event comes with the release; the way back takes the frames stepped below.
    EXPECT_EQ(count(ScrollEvent::BounceTop), 1);
    h_->step(120);
    EXPECT_EQ(innerY(), -700.f);
    EXPECT_FALSE(view_->isAutoScrolling());
}

TEST_F(ScrollViewTest, ClipsItsChildrenAndDrawsItsOwnBar) {
    eng::Sprite* item = eng::Sprite::create("btn.png");
    view_->getInnerContainer()->addChild(item);
    start(view_);
    // Searches the current draw list on each call, so it has to be called again after a step to
    // see the new frame.
    auto clipOf = [this]() -> const eng::DrawCommand* {
        for (const eng::DrawCommand& c : h_->drawList().commands())
            if (c.type == eng::DrawCommand::Type::ClipPush && c.source == view_) return &c;
        return nullptr;
    };
    // The bar is recognised as untextured triangles from a direct child of the view. The sprite
    // sits in the inner container, so it cannot be mistaken for it.
    auto barDrawn = [this] {
        for (const eng::DrawCommand& c : h_->drawList().commands())
            if (c.type == eng::DrawCommand::Type::Triangles && !c.texture && c.source &&
                c.source->getParent() == view_)
                return true;
        return false;
    };
    ASSERT_NE(clipOf(), nullptr);
    EXPECT_EQ(clipOf()->clip, eng::Rect(100, 200, 400, 300));
    EXPECT_TRUE(barDrawn());
    view_->setScrollBarEnabled(false);
    // Settings show in the draw list only once another frame has been drawn.
    h_->step();
    EXPECT_FALSE(barDrawn());
    view_->setClippingEnabled(false);
    h_->step();
    EXPECT_EQ(clipOf(), nullptr);
}

TEST_F(ScrollViewTest, ButtonsInsideScrollUnlessScrolledOutOfSight) {
    view_->setInertiaScrollEnabled(false);
    eng::PushButton* b = eng::PushButton::create("btn.png");
    // With the content at -700 this is 150 above the view's lower edge, which puts the button at
    // (300, 350) in the world.
    b->setPosition(200, 850);  // in the content's upper part: shown at the start
    std::vector<eng::ButtonEvent> pressEvents;
    b->addTouchEventListener(
        [&pressEvents](eng::Ref*, eng::ButtonEvent e) { pressEvents.push_back(e); });
    view_->getInnerContainer()->addChild(b);
    start(view_);
    const Vec2 onButton = view_->getInnerContainer()->convertToWorldSpace(Vec2(200, 850));
    EXPECT_TRUE(eng::Rect(100, 200, 400, 300).contains(onButton));
    h_->tap(onButton);
    EXPECT_EQ(pressEvents, (std::vector{eng::ButtonEvent::Began, eng::ButtonEvent::Ended}));

    // A drag that starts on the button scrolls the view and cancels the press.
    pressEvents.clear();
    h_->press(onButton);
    h_->drag(onButton + Vec2(0, 5));
    EXPECT_EQ(innerY(), -700.f);  // within the slop: nothing moves yet
    h_->drag(onButton + Vec2(0, 20));
    h_->drag(onButton + Vec2(0, 60));
    // The drag to 20 passes the slop and hands the touch to the view; scrolling counts from there,
    // so -700 + (60 - 20) = -660.
    EXPECT_EQ(innerY(), -660.f);
    h_->release(onButton + Vec2(0, 60));
    // Canceled takes the place of Ended, so the release after scrolling does not count as a click.
    EXPECT_EQ(pressEvents, (std::vector{eng::ButtonEvent::Began, eng::ButtonEvent::Moved,
                                        eng::ButtonEvent::Canceled}));

    // Scrolled so the button lies above the view: a touch there misses it.
    view_->jumpToBottom();
    h_->step();
    const Vec2 hidden = view_->getInnerContainer()->convertToWorldSpace(Vec2(200, 850));
    // With the content at 0 the button lies at 200 + 850 = 1050, above the view's upper edge at
    // 500.
    ASSERT_GT(hidden.y, 500.f);
    pressEvents.clear();
    const int before = catcher_->began;
    h_->tap(hidden);
    EXPECT_TRUE(pressEvents.empty());
    // The touch reached the catcher, so neither the view nor the hidden button kept it.
    EXPECT_EQ(catcher_->began, before + 1);
}

}  // namespace
}  // namespace tvx::test
