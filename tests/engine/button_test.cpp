/*
 * Checks how a push button turns touches into listener events and how its image follows its state.
 * A test makes a button, passes it or its holder to start(), then plays touches through h_ and
 * compares the collected events. The catcher's count shows which touches got past the button, so
 * an unchanged count means the button kept them.
 */
#include "widget_fixture.h"

namespace tvx::test {
namespace {

using eng::ButtonEvent;
using eng::Vec2;

class ButtonTest : public WidgetTest {
protected:
    // A 100 × 50 button centred at (300, 400).
    eng::PushButton* makeButton(const std::string& pressedImage = "") {
        eng::PushButton* b = eng::PushButton::create("btn.png", pressedImage);
        b->setPosition(300, 400);
        // The listener looks at button_ when it is called, not when it is added. A second
        // makeButton in the same test would repoint button_ and make events from the first button
        // fail the sender check.
        b->addTouchEventListener([this](eng::Ref* sender, ButtonEvent e) {
            EXPECT_EQ(sender, button_);
            events.push_back(e);
        });
        button_ = b;
        return b;
    }
    eng::PushButton* button_ = nullptr;
    std::vector<ButtonEvent> events;
};

TEST_F(ButtonTest, ReleaseInsideEndsAndReleaseOutsideCancels) {
    eng::PushButton* b = makeButton("btn_on.png");
    start(b);
    EXPECT_EQ(b->getContentSize(), eng::Size(100, 50));
    h_->press(Vec2(320, 410));
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(b->currentImage()->getContentSize(), eng::Size(100, 50));
    // The image name shows which of the two pictures is up; the pressed one is replaced again on
    // release, as checked below.
    EXPECT_EQ(static_cast<eng::Sprite*>(b->currentImage())->imageName(), "btn_on.png");
    h_->drag(Vec2(330, 415));
    h_->release(Vec2(330, 415));
    EXPECT_EQ(events, (std::vector{ButtonEvent::Began, ButtonEvent::Moved, ButtonEvent::Ended}));
    // The began position keeps the point of the press, while the move and end positions follow the
    // finger.
    EXPECT_EQ(b->getTouchBeganPosition(), Vec2(320, 410));
    EXPECT_EQ(b->getTouchMovePosition(), Vec2(330, 415));
    EXPECT_EQ(b->getTouchEndPosition(), Vec2(330, 415));
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(static_cast<eng::Sprite*>(b->currentImage())->imageName(), "btn.png");

    events.clear();
    h_->press(Vec2(300, 400));
    // The button spans x from 250 to 350, so 500 is well outside. The drag is still reported as
    // Moved because the button holds on to a touch it has accepted; where the finger is lifted
    // decides between Ended and Canceled.
    h_->drag(Vec2(500, 400));
    EXPECT_FALSE(b->isHighlighted());  // off the button
    h_->release(Vec2(500, 400));
    EXPECT_EQ(events, (std::vector{ButtonEvent::Began, ButtonEvent::Moved, ButtonEvent::Canceled}));
    EXPECT_EQ(b->getTouchEndPosition(), Vec2(500, 400));

    events.clear();
    h_->press(Vec2(300, 400));
    // The point is inside the button, yet a cancelled touch must not count as a click.
    h_->cancel(Vec2(300, 400));
    EXPECT_EQ(events, (std::vector{ButtonEvent::Began, ButtonEvent::Canceled}));
    // All three presses began on the button, so none may have reached the catcher.
    EXPECT_EQ(catcher_->began, 0);
}

TEST_F(ButtonTest, DisabledOrHiddenButtonsLetTouchesThrough) {
    eng::PushButton* b = makeButton();
    eng::Node* holder = eng::Node::create();
    holder->addChild(b);
    start(holder);
    // Three states are tried in turn, each undone before the next: disabled, hidden itself, and
    // hidden through its parent. Each tap has to fall through, which makes three for the catcher.
    b->setEnabled(false);
    h_->tap(300, 400);
    b->setEnabled(true);
    b->setVisible(false);
    h_->tap(300, 400);
    b->setVisible(true);
    holder->setVisible(false);
    h_->tap(300, 400);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(catcher_->began, 3);
    // Fully transparent is not hidden: invisible touch areas work.
    holder->setVisible(true);
    b->setOpacity(0);
    h_->tap(300, 400);
    EXPECT_EQ(events, (std::vector{ButtonEvent::Began, ButtonEvent::Ended}));
    EXPECT_EQ(catcher_->began, 3);
}

TEST_F(ButtonTest, NineSliceButtonTakesAnySizeAndTintsOnlyItsImage) {
    eng::PushButton* b = eng::PushButton::create("blank_40x40_16.png");
    b->setScale9Enabled(true);
    b->setCapInsets(eng::Rect(16, 16, 8, 8));
    b->setContentSize(eng::Size(300, 100));
    // Colour and opacity are set on the button but have to arrive at its image only; the caption,
    // also a child, stays white and opaque.
    b->setColor(eng::Color3B(0, 204, 204));
    b->setOpacity(180);
    eng::Label* caption = eng::Label::createWithSystemFont("OK", "", 20);
    b->addChild(caption, 1);
    b->setPosition(320, 500);
    start(b);
    // In nine-slice mode the image is of another type than the plain sprite. The assertion stops
    // the test before a null result could be dereferenced.
    auto* image = dynamic_cast<eng::NineSlice*>(b->currentImage());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getContentSize(), eng::Size(300, 100));
    EXPECT_EQ(image->getCapInsets(), eng::Rect(16, 16, 8, 8));
    EXPECT_EQ(image->getColor(), eng::Color3B(0, 204, 204));
    EXPECT_EQ(image->getOpacity(), 180);
    EXPECT_EQ(caption->getColor(), eng::Color3B(255, 255, 255));
    EXPECT_EQ(caption->getOpacity(), 255);
    EXPECT_LT(image->getLocalZOrder(), caption->getLocalZOrder());
    // The whole 300 × 100 area is live.
    b->addTouchEventListener([this](eng::Ref*, ButtonEvent e) { events.push_back(e); });
    // Centred at (320, 500), the button covers x 170 to 470 and y 450 to 550. The taps lie 5 units
    // inside two opposite corners, and each yields Began and Ended, four events in all.
    h_->tap(175, 455);
    h_->tap(465, 545);
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(catcher_->began, 0);
}

TEST_F(ButtonTest, PressedActionGrowsTheImageWhileHeld) {
    eng::PushButton* b = makeButton();
    b->setPressedActionEnabled(true);
    start(b);
    h_->press(Vec2(300, 400));
    EXPECT_GT(b->currentImage()->getScale(), 1.f);
    EXPECT_EQ(b->getScale(), 1.f);  // the touch area stays
    h_->release(Vec2(300, 400));
    EXPECT_EQ(b->currentImage()->getScale(), 1.f);
}

TEST_F(ButtonTest, ListenerMayRemoveTheButton) {
    eng::PushButton* b = makeButton();
    b->addTouchEventListener([](eng::Ref* sender, ButtonEvent e) {
        // The button is taken out of the tree from within its own callback, so it has to stay
        // valid until the touch handling has finished. The second tap then finds no button and
        // goes to the catcher.
        if (e == ButtonEvent::Ended) static_cast<eng::Node*>(sender)->removeFromParent();
    });
    start(b);
    h_->tap(300, 400);
    h_->tap(300, 400);
    EXPECT_EQ(catcher_->began, 1);
}

}  // namespace
}  // namespace tvx::test
