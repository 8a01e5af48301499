/*
 * Checks the labels, buttons, toggle, number format and scroll bar that Helper provides, by
 * reading back the finished nodes and texts. The toggle test reads the shapes recorded by its draw
 * node. The scroll bar tests use a running scene: the inner container gets its size and start
 * position first, then putScrollBar() adds a track beside the frame, with an invisible grip and a
 * visible knob inside it. Afterwards the knob follows the content at the next step, and a touch on
 * the grip moves both.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/button.h"
#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "services/helper.h"
#include "tests/services/service_fixture.h"

namespace tarvex {
namespace {

const eng::Color3B kAccent(0, 204, 204);
const eng::Color3B kInactive(220, 220, 220);

using WidgetKitTest = test::ServiceTest;

// Looks at direct children only. Null means no label was found; a second label fails the test but
// does not end it, and the last one is returned.
eng::Label* onlyLabelChild(eng::Node* node) {
    eng::Label* found = nullptr;
    for (eng::Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<eng::Label*>(child)) {
            EXPECT_EQ(found, nullptr) << "more than one label";
            found = label;
        }
    }
    return found;
}

TEST_F(WidgetKitTest, LabelIsCentredColouredAndWrapsAtItsWidth) {
    eng::Label* wrapped = Helper::makeLabel("Deletion request", 24, eng::Color3B(255, 0, 0),
                                            eng::TextHAlign::Center, 300);
    EXPECT_EQ(wrapped->getString(), "Deletion request");
    EXPECT_EQ(wrapped->getSystemFontName(), "/system/fonts/DroidSans.ttf");
    EXPECT_FLOAT_EQ(wrapped->getSystemFontSize(), 24);
    EXPECT_EQ(wrapped->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(wrapped->getTextColor(), eng::Color4B(255, 0, 0, 255));
    EXPECT_FLOAT_EQ(wrapped->getDimensions().width, 300);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 300);
    EXPECT_EQ(wrapped->getHorizontalAlignment(), eng::TextHAlign::Center);
    EXPECT_EQ(wrapped->getVerticalAlignment(), eng::TextVAlign::Top);

    // Width 0 sets no bounds, so the dimensions stay 0 by 0.
    eng::Label* free = Helper::makeLabel("x", 40, eng::Color3B::WHITE, eng::TextHAlign::Left, 0);
    EXPECT_EQ(free->getDimensions(), eng::Size(0, 0));
    EXPECT_EQ(free->getHorizontalAlignment(), eng::TextHAlign::Left);
}

TEST_F(WidgetKitTest, SelectButtonIsAnAccentSliceWithAWhiteCentredLabel) {
    eng::PushButton* button = Helper::makeSelectButtonWithText(300, 100, "SAVE", 24);
    EXPECT_EQ(button->imageName(), "blank_40x40_16.png");
    EXPECT_TRUE(button->isScale9Enabled());
    EXPECT_EQ(button->getContentSize(), eng::Size(300, 100));
    EXPECT_EQ(button->getColor(), kAccent);
    eng::Label* label = onlyLabelChild(button);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "SAVE");
    EXPECT_EQ(label->getLocalZOrder(), 1);
    EXPECT_EQ(label->getPosition(), eng::Vec2(150, 50));
    EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getTextColor(), eng::Color4B(255, 255, 255, 255));
    EXPECT_EQ(label->getHorizontalAlignment(), eng::TextHAlign::Center);
    // Ten less than the button's width of 300, which leaves 5 on each side of the centred label.
    EXPECT_FLOAT_EQ(label->getDimensions().width, 290);
}

TEST_F(WidgetKitTest, TextButtonShowsOnlyItsLabel) {
    eng::PushButton* sized =
        Helper::makeTextButton("List of Tools", 20, 120, 40, eng::Color3B(0, 0, 255));
    EXPECT_EQ(sized->imageName(), "square_16x16.png");
    EXPECT_TRUE(sized->isScale9Enabled());
    EXPECT_EQ(sized->getContentSize(), eng::Size(120, 40));
    // Opacity 0 hides the button's own image, and it must not pass down to the child label, whose
    // displayed opacity is checked below.
    EXPECT_EQ(sized->getOpacity(), 0);
    eng::Label* label = onlyLabelChild(sized);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getPosition(), eng::Vec2(60, 20));
    EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getTextColor(), eng::Color4B(0, 0, 255, 255));
    EXPECT_EQ(label->getLocalZOrder(), 1);
    EXPECT_EQ(label->getDisplayedOpacity(), 255) << "the label must stay visible";
}

TEST_F(WidgetKitTest, TextButtonWithoutSizeTakesTheLabelsSize) {
    eng::PushButton* button = Helper::makeTextButton("request", 24, 0, 0, kAccent);
    eng::Label* label = onlyLabelChild(button);
    ASSERT_NE(label, nullptr);
    const eng::Size size = label->getContentSize();
    // A label that measured 0 by 0 would let the comparisons below pass without showing anything.
    ASSERT_GT(size.width, 0);
    ASSERT_GT(size.height, 0);
    EXPECT_EQ(button->getContentSize(), size);
    EXPECT_EQ(label->getPosition(), eng::Vec2(size.width / 2, size.height / 2));
    // Width and height fall back separately: -1 takes the label's width while the given height of
    // 30 is kept.
    eng::PushButton* tall = Helper::makeTextButton("request", 24, -1, 30, kAccent);
    EXPECT_EQ(tall->getContentSize(), eng::Size(size.width, 30));
}

TEST_F(WidgetKitTest, ToggleDrawsItsStateAndKeepsItInTheTag) {
    eng::RefPtr<eng::DrawNode> node(eng::DrawNode::create());
    const struct {
        bool on;
        eng::Color3B pill;
        float knobX;
        int tag;
    } states[] = {{true, kAccent, 25, 1}, {false, kInactive, -25, 0}, {true, kAccent, 25, 1}};
    // On, off and on again: the third pass shows that nothing of the off state is left behind.
    for (const auto& state : states) {
        Helper::makeToggle(node.get(), state.on);
        const auto& shapes = node->shapes();
        ASSERT_EQ(shapes.size(), 4u) << "redrawing replaces the old drawing";
        const eng::Color4F pill(state.pill, 1.f);
        using Kind = eng::DrawNode::Shape::Kind;
        // Two dots of radius 32 at x -25 and 25, joined by a rectangle, form a pill 114 wide, 2 *
        // (25 + 32), and 64 high. The knob is drawn last so that it lies on top; its radius of 25
        // leaves a rim of 7.
        EXPECT_EQ(shapes[0].kind, Kind::Dot);
        EXPECT_EQ(shapes[0].a, eng::Vec2(-25, 0));
        EXPECT_FLOAT_EQ(shapes[0].radius, 32);
        EXPECT_EQ(shapes[0].color, pill);
        EXPECT_EQ(shapes[1].kind, Kind::Dot);
        EXPECT_EQ(shapes[1].a, eng::Vec2(25, 0));
        EXPECT_FLOAT_EQ(shapes[1].radius, 32);
        EXPECT_EQ(shapes[1].color, pill);
        EXPECT_EQ(shapes[2].kind, Kind::Rect);
        EXPECT_EQ(shapes[2].a, eng::Vec2(-25, -32));
        EXPECT_EQ(shapes[2].b, eng::Vec2(25, 32));
        EXPECT_EQ(shapes[2].color, pill);
        EXPECT_EQ(shapes[3].kind, Kind::Dot);
        EXPECT_EQ(shapes[3].a, eng::Vec2(state.knobX, 0));
        EXPECT_FLOAT_EQ(shapes[3].radius, 25);
        EXPECT_EQ(shapes[3].color, eng::Color4F(1, 1, 1, 1));
        EXPECT_EQ(node->getTag(), state.tag);
    }
}

// Lower groups keep their zeros, so 1001 gives 1,001 and not 1,1. Negative numbers get no
// separators, and INT_MIN is a case of its own because its positive counterpart does not fit an
// int.
TEST(AddConma, ThousandsSeparators) {
    const struct {
        int n;
        const char* text;
    } rows[] = {{0, "0"},
                {999, "999"},
                {1000, "1,000"},
                {1001, "1,001"},
                {999999, "999,999"},
                {1000000, "1,000,000"},
                {1234567, "1,234,567"},
                {999999999, "999,999,999"},
                {INT_MAX, "2,147,483,647"},
                {-5000, "-5000"},
                {INT_MIN, "-2147483648"}};
    for (const auto& row : rows) EXPECT_EQ(Helper::addConma(row.n), row.text) << row.n;
}

// A scene with a framed scroll view, as the privacy window builds one.
class ScrollBarTest : public test::ServiceTest {
protected:
    // The frame is centred on (320, 568) and measures 540 by 600, so its left edge is at 320 - 270
    // = 50 and its bottom edge at 568 - 300 = 268. The view stands on the frame's bottom edge at
    // full width and is 550 high, which leaves 50 free above it.
    ScrollBarTest() {
        scene = eng::Scene::create();
        layer = eng::Layer::create();
        scene->addChild(layer);
        frame = eng::NineSlice::create("blank_40x40_16.png", eng::Rect(0, 0, 40, 40),
                                       eng::Rect(16, 16, 8, 8));
        frame->setContentSize(eng::Size(540, 600));
        frame->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        frame->setPosition(320, 568);
        layer->addChild(frame, 1);
        view = eng::ScrollView::create();
        view->setContentSize(eng::Size(540, 550));
        view->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        view->setPosition(270, 0);
        frame->addChild(view, 1);
        harness.run(scene);
    }
    void step() { harness.step(); }
    eng::Node* track() const { return frame->getChildByName("scroll_bar_back"); }
    // Call it only once a bar exists, as it reads the track's first child. Null if that child is
    // no button.
    eng::PushButton* grip() const {
        return dynamic_cast<eng::PushButton*>(track()->getChildren().at(0));
    }
    eng::Node* knob() const {
        for (eng::Node* child : grip()->getChildren()) {
            if (dynamic_cast<eng::NineSlice*>(child) && child->getContentSize().width == 20) {
                return child;
            }
        }
        return nullptr;
    }

    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
    eng::NineSlice* frame = nullptr;
    eng::ScrollView* view = nullptr;
};

TEST_F(ScrollBarTest, ContentThatFitsGetsNoBar) {
    view->setInnerContainerSize(eng::Size(540, 400));
    const std::size_t before = frame->getChildrenCount();
    Helper::putScrollBar(layer, view, frame, eng::Color3B(153, 204, 51));
    EXPECT_FALSE(view->isScrollBarEnabled());
    EXPECT_EQ(frame->getChildrenCount(), before);
    EXPECT_EQ(track(), nullptr);
}

TEST_F(ScrollBarTest, BarBesideTheFrameWithTheKnobAtTheTop) {
    view->setInnerContainerSize(eng::Size(540, 1650));
    view->jumpToTop();
    Helper::putScrollBar(layer, view, frame, eng::Color3B(153, 204, 51));
    EXPECT_FALSE(view->isScrollBarEnabled());
    ASSERT_NE(track(), nullptr);
    EXPECT_EQ(track()->getContentSize(), eng::Size(30, 550));
    EXPECT_EQ(track()->getAnchorPoint(), eng::Vec2(0.5f, 0.f));
    // The track's centre lies 25 beyond the frame's width of 540, so at 30 wide it spans 550 to
    // 580 and leaves a gap of 10.
    EXPECT_EQ(track()->getPosition(), eng::Vec2(565, 0));
    EXPECT_EQ(track()->getColor(), eng::Color3B::WHITE);
    EXPECT_EQ(track()->getLocalZOrder(), 0);

    ASSERT_NE(grip(), nullptr);
    // At 50 wide against the track's 30, the area that takes touches is larger than the bar that
    // shows.
    EXPECT_EQ(grip()->getContentSize(), eng::Size(50, 550));
    EXPECT_EQ(grip()->getPosition(), eng::Vec2(15, 0));
    EXPECT_EQ(grip()->getOpacity(), 0);
    EXPECT_FALSE(grip()->isPressedActionEnabled());

    ASSERT_NE(knob(), nullptr);
    EXPECT_EQ(knob()->getContentSize(), eng::Size(20, 200));
    EXPECT_EQ(knob()->getColor(), eng::Color3B(153, 204, 51));
    EXPECT_EQ(knob()->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(knob()->getDisplayedOpacity(), 255) << "the knob must show on the invisible grip";
    EXPECT_FLOAT_EQ(knob()->getPositionX(), 25);
    // The knob is placed by its centre: half its height of 200 plus a margin of 5 below the top
    // gives 445.
    EXPECT_FLOAT_EQ(knob()->getPositionY(), 550 - 100 - 5);  // upper margin
}

TEST_F(ScrollBarTest, KnobFollowsTheContent) {
    view->setInnerContainerSize(eng::Size(540, 1650));
    view->jumpToTop();
    Helper::putScrollBar(layer, view, frame, eng::Color3B(153, 204, 51));
    view->jumpToBottom();
    step();
    EXPECT_FLOAT_EQ(knob()->getPositionY(), 105);         // lower margin
    // The container's y runs from 550 - 1650 = -1100 at the top to 0 at the bottom, so -550 is the
    // middle. The knob travels 445 - 105 = 340, and half of that puts it at 275.
    view->setInnerContainerPosition(eng::Vec2(0, -550));  // half way
    step();
    EXPECT_NEAR(knob()->getPositionY(), 105 + 340 * 0.5f, 1e-3);
}

TEST_F(ScrollBarTest, DraggingBelowTheGripScrollsToTheBottom) {
    view->setInnerContainerSize(eng::Size(540, 1650));
    view->jumpToTop();
    Helper::putScrollBar(layer, view, frame, eng::Color3B(153, 204, 51));
    // The grip's bottom edge in the layer: frame bottom 268; grip x 320 - 270 + 565.
    const float gripX = 320 - 270 + 565;
    harness.press(eng::Vec2(gripX, 268 + 300));
    EXPECT_NEAR(knob()->getPositionY(), 300, 1e-3);
    // The knob stands 195 of 340 above its lowest point, so the content lies at 195 / 340 of
    // -1100, about -630.9.
    EXPECT_NEAR(view->getInnerContainerPosition().y, (300 - 105) / 340.f * (550 - 1650), 1e-2);
    // 100 - 268 = -168 is below the knob's range, so the knob is held at 105 and the content at
    // its bottom, 0.
    harness.drag(eng::Vec2(gripX, 100));  // far below the grip
    EXPECT_FLOAT_EQ(knob()->getPositionY(), 105);
    EXPECT_NEAR(view->getInnerContainerPosition().y, 0, 1e-3);
    // The release counts as a last move: 2000 - 268 = 1732 is held at 445, the top.
    harness.release(eng::Vec2(gripX, 2000));  // released far above
    EXPECT_FLOAT_EQ(knob()->getPositionY(), 445);
    EXPECT_NEAR(view->getInnerContainerPosition().y, 550 - 1650, 1e-2);
}

}  // namespace
}  // namespace tarvex
