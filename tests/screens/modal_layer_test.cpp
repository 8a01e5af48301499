// The message box and the owner protocol every screen follows.
#include "screens/modal_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/modal_protocol.h"
#include "tests/screens/screen_fixture.h"

namespace tarvex::test {
namespace {

// An owner as the screens are: counts its actions and the touches that
// reach it below the dialog.
class ProbeOwner : public eng::Layer {
public:
    static ProbeOwner* create() {
        auto* owner = new ProbeOwner();
        owner->init();
        owner->autorelease();
        auto* listener = eng::TouchListener::create();
        listener->setSwallowTouches(true);
        // Claims whatever touch gets this far, so a count above zero means that the dialog let one
        // through.
        listener->onTouchBegan = [owner](eng::Touch*, eng::Event*) {
            ++owner->touchesBelow;
            return true;
        };
        eng::Director::get().input().addListener(listener, owner);
        return owner;
    }
    void modal_appear(float) { modal_protocol::appear(this); }
    void checkModal(float) {
        // Records the dialog's kind with the chosen index, so a choice acted on twice would show
        // as two entries.
        modal_protocol::check(this, [this](int kind, int selected) {
            choices.push_back({kind, selected});
        });
    }
    void modal_disappear(float) { modal_protocol::disappear(this); }

    // Back to null once the dialog has gone, which the tests use as the sign that closing is
    // complete.
    ModalLayer* modal = nullptr;
    std::vector<std::pair<int, int>> choices;
    int touchesBelow = 0;
};

class ModalTest : public ScreenTest {
protected:
    // Builds a new scene and owner, so a test that calls it in a loop begins with empty choices
    // and a touch count of 0.
    ProbeOwner* start() {
        auto* scene = eng::Scene::create();
        owner = ProbeOwner::create();
        scene->addChild(owner);
        h.run(scene);
        return owner;
    }
    // The default kind of 7 is what comes back as the first half of each recorded choice.
    ModalLayer* open(std::vector<std::string> labels, int kind = 7) {
        ModalLayer* dialog = ModalLayer::create(kind, "Title", "Body", std::move(labels));
        modal_protocol::open(owner, dialog);
        return dialog;
    }
    // Press and release on the button where it is drawn now, in one frame.
    void tapButtonNow(ModalLayer* dialog, int index) {
        // The position is taken at the moment of the tap because the button moves with the panel
        // while that grows or shrinks.
        const eng::Vec2 at = worldCentre(modalButton(dialog, index));
        h.director().touchDown(0, at);
        h.director().touchUp(0, at);
        h.step();
    }
    ProbeOwner* owner = nullptr;
};

// A button sits in the middle of its column on a panel 512 wide. Three columns are 170.667 wide
// each, so their centres lie at 85.333, 256 and 426.667.
TEST_F(ModalTest, ButtonsShareThePanelWidthInEqualColumns) {
    const struct {
        int count;
        std::vector<float> xs;
    } rows[] = {
        {1, {256.f}},
        {2, {128.f, 384.f}},
        {3, {85.333f, 256.f, 426.667f}},
        {4, {64.f, 192.f, 320.f, 448.f}},
    };
    start();
    for (const auto& row : rows) {
        std::vector<std::string> labels;
        for (int i = 0; i < row.count; ++i) labels.push_back("B" + std::to_string(i));
        // These dialogs are never opened: the layout is already complete after create.
        ModalLayer* dialog = ModalLayer::create(0, "t", "b", labels);
        ASSERT_EQ(modalButtons(dialog).size(), std::size_t(row.count));
        for (int i = 0; i < row.count; ++i) {
            const eng::MenuItem* item = modalButton(dialog, i);
            ASSERT_NE(item, nullptr) << row.count << " buttons, #" << i;
            EXPECT_NEAR(item->getPositionX(), row.xs[std::size_t(i)], 0.01f) << row.count;
            EXPECT_FLOAT_EQ(item->getPositionY(), 50.f);
            EXPECT_TRUE(hasText(dialog->panel, labels[std::size_t(i)]));
        }
    }
}

TEST_F(ModalTest, DialogDimsTheScreenAndLaysTheBodyInItsFixedBox) {
    start();
    // A body this long shows that the label keeps its box of 472 by 230 instead of growing with
    // the text.
    const std::string longBody(600, 'x');
    ModalLayer* dialog = ModalLayer::create(3, "A title", longBody.c_str(), {"OK"});
    modal_protocol::open(owner, dialog);
    EXPECT_EQ(dialog->getLocalZOrder(), 1000);
    EXPECT_EQ(dialog->kind, 3);
    // -1 stands for no choice yet, as 0 is already the first button.
    EXPECT_EQ(dialog->getSelected(), -1);
    EXPECT_EQ(dialog->shade->getColor(), eng::Color3B(0, 0, 0));
    EXPECT_EQ(dialog->shade->getOpacity(), 150);
    EXPECT_EQ(dialog->shade->getContentSize(), h.director().getVisibleSize());
    EXPECT_EQ(dialog->panel->imageName(), "modal_back.png");

    const eng::Label* body = nullptr;
    // The panel has other labels too, so the body is recognised by its text.
    for (eng::Node* child : dialog->panel->getChildren()) {
        if (auto* label = dynamic_cast<eng::Label*>(child);
            label && label->getString() == longBody) {
            body = label;
        }
    }
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getContentSize(), eng::Size(472, 230));
    EXPECT_EQ(body->getHorizontalAlignment(), eng::TextHAlign::Left);
    EXPECT_EQ(body->getVerticalAlignment(), eng::TextVAlign::Center);
    EXPECT_EQ(body->getPosition(), eng::Vec2(256, 210));
}

TEST_F(ModalTest, PanelGrowsATenthPerFrameAndButtonsAnswerOnlyAtFullSize) {
    start();
    ModalLayer* dialog = open({"OK"});
    EXPECT_EQ(dialog->panel->getScale(), 0.f);
    for (int frame = 1; frame <= 9; ++frame) {
        h.step();
        EXPECT_NEAR(dialog->panel->getScale(), 0.1f * float(frame), 1e-5f) << frame;
        EXPECT_FALSE(dialog->buttonsEnabled) << frame;
        EXPECT_EQ(dialog->phase, ModalPhase::Opening);
    }
    h.step();
    // Adding 0.1f ten times gives slightly more than 1 in float, so this exact comparison needs
    // the last step to settle on 1 itself.
    EXPECT_EQ(dialog->panel->getScale(), 1.f);
    EXPECT_TRUE(dialog->buttonsEnabled);
    EXPECT_EQ(dialog->phase, ModalPhase::Open);
}

// A tap lands in the frame it is released in. Frames 1 to 10 still show
// a growing panel when the finger comes down (the tenth frame's input runs
// before that frame's growth); from frame 11 on the full-size box answers.
TEST_F(ModalTest, TapsWhileThePanelGrowsAreIgnored) {
    for (int tapFrame = 1; tapFrame <= 12; ++tapFrame) {
        start();
        ModalLayer* dialog = open({"A", "B"});
        // The tap takes a frame of its own: for tap frame 11, ten frames pass first and bring the
        // panel to full size, and the tap is handled in the eleventh.
        h.step(tapFrame - 1);
        tapButtonNow(dialog, 1);
        // Leaves time for a choice that was merely delayed to turn up, so an empty list means that
        // the tap was dropped.
        h.step(12);
        const bool taken = tapFrame >= 11;
        EXPECT_EQ(owner->choices.size(), taken ? 1u : 0u) << "tap in frame " << tapFrame;
        if (taken) {
            EXPECT_EQ(owner->choices.front(), std::make_pair(7, 1));
        }
        EXPECT_EQ(owner->touchesBelow, 0) << tapFrame;
    }
}

TEST_F(ModalTest, AChoiceIsActedOnOnceThenThePanelShrinksOverTenFrames) {
    start();
    ModalLayer* dialog = open({"A", "B", "C"});
    growModal();
    h.engine().audio().clearCalls();
    tapButtonNow(dialog, 2);
    ASSERT_EQ(owner->choices.size(), 1u);
    EXPECT_EQ(owner->choices.front(), std::make_pair(7, 2));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"ogg/button.ogg"});
    // The selection is reset once it has been acted on, so a later check finds nothing to report
    // again.
    EXPECT_EQ(dialog->getSelected(), -1);
    EXPECT_FALSE(dialog->buttonsEnabled);
    EXPECT_EQ(dialog->phase, ModalPhase::Closing);

    // Presses during the shrink are ignored.
    for (int frame = 1; frame <= 9; ++frame) {
        // Each tap steps one frame, so these presses also drive the shrink: after the third the
        // scale is 0.7.
        tapButtonNow(dialog, 0);
        // Asserted before the panel is read, since a dialog that closed early would leave this
        // pointer dangling.
        ASSERT_EQ(owner->modal, dialog) << frame;
        EXPECT_NEAR(dialog->panel->getScale(), 1.f - 0.1f * float(frame), 1e-5f) << frame;
    }
    // The tenth frame ends the shrink and takes the dialog out of its owner.
    h.step();
    EXPECT_EQ(owner->modal, nullptr);
    EXPECT_EQ(owner->getChildrenCount(), 0u);
    EXPECT_EQ(owner->choices.size(), 1u);
    EXPECT_EQ(effectsPlayed().size(), 1u);
    // Neither tick may stay scheduled, or it would go on running for a dialog that no longer
    // exists.
    EXPECT_FALSE(owner->isScheduled(&ProbeOwner::checkModal));
    EXPECT_FALSE(owner->isScheduled(&ProbeOwner::modal_disappear));
}

TEST_F(ModalTest, TheDialogTakesEveryTouchWhileItExists) {
    start();
    ModalLayer* dialog = open({"OK"});
    const eng::Vec2 corners[] = {{5, 5}, {635, 1130}, {320, 1000}, {10, 568}};
    // The corners lie outside the buttons, so these taps test the covered area in all three phases
    // without making a choice.
    for (const eng::Vec2& at : corners) h.tap(at);  // while growing
    growModal();
    for (const eng::Vec2& at : corners) h.tap(at);  // open
    tapButtonNow(dialog, 0);
    for (const eng::Vec2& at : corners) h.tap(at);  // shrinking
    h.step(2);
    EXPECT_EQ(owner->modal, nullptr);
    EXPECT_EQ(owner->touchesBelow, 0);
    // The same point now reaches the owner, which proves that the zero above was the dialog's
    // doing and not a probe that hears nothing.
    h.tap(corners[0]);
    EXPECT_EQ(owner->touchesBelow, 1);
}

TEST_F(ModalTest, LateTicksWithNoDialogAreHarmless) {
    start();
    // The ticks are called by hand while modal is still null, so each has to cope with a missing
    // dialog.
    owner->modal_appear(0.f);
    owner->checkModal(0.f);
    owner->modal_disappear(0.f);
    EXPECT_TRUE(owner->choices.empty());
    EXPECT_TRUE(effectsPlayed().empty());
}

}  // namespace
}  // namespace tarvex::test
