// The pause, exit and return dialog: its buttons, the ads and sound it
// drives, and where each button leads.
#include "screens/interstitial_layer.h"
#include "screens/menu_layer.h"
#include "screens/title_layer.h"
#include "services/helper.h"
#include "tests/run/run_fixture.h"

namespace tarvex::test {
namespace {

// Opens the dialog either over a bare named layer (openOver) or over a real run by tapping its
// pause button (pauseRun), then presses its buttons by tag and checks the effects. Those effects
// show up as host calls, audio calls, sounds, and changes to the dialog's parent or the scene. The
// recordings pile up, so tests clear them just before the step they check. The dialog sits under
// tag 10000 on its parent, and that lookup tells whether it is still open.
class DialogTest : public RunTest {
protected:
    // Opens a dialog over a bare screen layer with the given node name.
    InterstitialLayer* openOver(const std::string& screen, int mode) {
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* layer = eng::Layer::create();
        layer->setName(screen);
        scene->addChild(layer);
        h.run(scene);
        // Cleared after the scene runs, so that the recordings hold just what creating and adding
        // the dialog causes.
        host.clear();
        h.engine().audio().clearCalls();
        auto* dialog = InterstitialLayer::create(mode);
        layer->addChild(dialog, 2020, 10000);
        return dialog;
    }
    // Opens the pause dialog the way the player does.
    InterstitialLayer* pauseRun() {
        startRun();
        finishIntro();
        host.clear();
        h.tap(50.f, 1086.f);
        // The result is null if the tap opened no dialog, so tests assert it before use.
        return dynamic_cast<InterstitialLayer*>(run->getChildByTag(10000));
    }
    // Walks depth first and lists a parent before its children, so items come in child order and
    // tests can compare them by index.
    static std::vector<eng::MenuItem*> buttons(const eng::Node* dialog) {
        std::vector<eng::MenuItem*> items;
        // A std::function, because the lambda has to call itself through its captured name.
        std::function<void(const eng::Node*)> walk = [&](const eng::Node* node) {
            for (eng::Node* child : node->getChildren()) {
                if (auto* item = dynamic_cast<eng::MenuItem*>(child)) items.push_back(item);
                walk(child);
            }
        };
        walk(dialog);
        return items;
    }
    static eng::MenuItem* button(const eng::Node* dialog, int tag) {
        for (eng::MenuItem* item : buttons(dialog)) {
            if (item->getTag() == tag) return item;
        }
        return nullptr;
    }
    void press(const eng::Node* dialog, int tag) {
        eng::MenuItem* item = button(dialog, tag);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(item, nullptr) << "button " << tag;
        const eng::Rect box = item->getBoundingBox();
        // The bounding box is in the parent's coordinates, so the parent, not the item, converts
        // its centre to world space.
        h.tap(item->getParent()->convertToWorldSpace({box.midX(), box.midY()}));
    }
    bool audio(eng::AudioCall::Op op) const {
        for (const eng::AudioCall& call : h.audioCalls()) {
            if (call.op == op) return true;
        }
        return false;
    }
    // Host calls other than the layout queries for the ad band's height.
    std::vector<std::string> adCalls() const {
        std::vector<std::string> calls;
        for (const std::string& call : host.names()) {
            if (call != "getFooterAdHeight") calls.push_back(call);
        }
        return calls;
    }
    // Looks only at the scene's direct children, not deeper in the tree.
    template <class T>
    bool sceneHas() const {
        for (eng::Node* child : h.scene()->getChildren()) {
            if (dynamic_cast<T*>(child)) return true;
        }
        return false;
    }
};

TEST_F(DialogTest, ReturnAndExitModesPlaceTheirButtonsOverTheAdBand) {
    struct Case {
        int mode;
        std::vector<std::pair<int, float>> buttons;  // tag, x
    };
    // Mode 0 has a single button in the middle, at x 320; mode 1 puts its two at a quarter and
    // three quarters of the 640 width, 160 and 480.
    for (const Case& c : {Case{0, {{1, 320.f}}}, Case{1, {{0, 160.f}, {1, 480.f}}}}) {
        InterstitialLayer* dialog = openOver("MenuLayer", c.mode);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->mode, c.mode);
        const std::vector<eng::MenuItem*> items = buttons(dialog);
        ASSERT_EQ(items.size(), c.buttons.size()) << "mode " << c.mode;
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->getTag(), c.buttons[i].first);
            // With no ad band: (0 + 159) / 2 + 200.
            EXPECT_EQ(items[i]->getPosition(), eng::Vec2(c.buttons[i].second, 279.5f));
            EXPECT_EQ(items[i]->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
        }
        // Comparing whole vectors checks the order of the calls and that no others were made.
        EXPECT_EQ(adCalls(), (std::vector<std::string>{"showRectangleAd", "hideFooterAd"}));
        EXPECT_TRUE(audio(eng::AudioCall::Op::PauseAll));
    }
}

TEST_F(DialogTest, PauseModeHasResumeToTheMenuAndRestart) {
    InterstitialLayer* dialog = pauseRun();
    ASSERT_NE(dialog, nullptr);
    const std::vector<eng::MenuItem*> items = buttons(dialog);
    ASSERT_EQ(items.size(), 3u);
    struct Want {
        int tag;
        eng::Vec2 anchor;
        eng::Vec2 position;
    };
    // Resume is centred at 218 / 2 = 109. The other two share x 480: one stands on y 0 by its
    // bottom edge, the other hangs from y 218 by its top edge.
    const Want wants[] = {{0, {0.5f, 0.5f}, {160.f, 109.f}},
                          {1, {0.5f, 0.f}, {480.f, 0.f}},
                          {2, {0.5f, 1.f}, {480.f, 218.f}}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->getTag(), wants[i].tag);
        EXPECT_EQ(items[i]->getAnchorPoint(), wants[i].anchor);
        EXPECT_EQ(items[i]->getPosition(), wants[i].position);
    }
    // The flag makes the test fail when no child carries the text, since the position check in the
    // loop would then never run.
    bool title = false;
    for (eng::Node* child : dialog->getChildren()) {
        if (Harness::labelText(child) == "PAUSE") {
            title = true;
            EXPECT_EQ(child->getPosition(), eng::Vec2(320.f, 283.f));
        }
    }
    EXPECT_TRUE(title);
    EXPECT_EQ(adCalls(), (std::vector<std::string>{"showRectangleAd", "hideFooterAd"}));
}

TEST_F(DialogTest, ResumeHidesTheRectangleKeepsTheFooterHiddenAndRunsOn) {
    InterstitialLayer* dialog = pauseRun();
    ASSERT_NE(dialog, nullptr);
    host.clear();
    clearSounds();
    press(dialog, InterstitialLayer::kResumeButton);
    // The footer ad is hidden again because the run goes on; closing over the menu shows it
    // instead, as the Back test checks.
    EXPECT_EQ(host.names(),
              (std::vector<std::string>{"loadRectangleAd", "hideRectangleAd", "hideFooterAd"}));
    EXPECT_EQ(soundCount("button"), 1u);
    EXPECT_TRUE(audio(eng::AudioCall::Op::ResumeAll));
    EXPECT_TRUE(run->pauseButton->isVisible());
    EXPECT_EQ(run->getChildByTag(10000), nullptr);
    const int metres = run->metres;
    h.step(120);
    EXPECT_GT(run->metres, metres) << "the run goes on";
}

TEST_F(DialogTest, ToCourseSelectAsksForAnInterstitialOnlyWhenThePacingAllows) {
    // The pass that expects an ad comes first, because interstitialAdShown() is static and what it
    // records is not tied to one pass.
    for (const bool shownJustNow : {false, true}) {
        if (shownJustNow) Helper::interstitialAdShown();
        InterstitialLayer* dialog = pauseRun();
        ASSERT_NE(dialog, nullptr);
        host.clear();
        clearSounds();
        press(dialog, InterstitialLayer::kCourseSelectButton);
        EXPECT_EQ(host.count("showInterstitialAd"), shownJustNow ? 0u : 1u);
        EXPECT_EQ(host.count("loadRectangleAd"), 1u);
        EXPECT_EQ(soundCount("menu"), 1u) << "the menu music starts";
        // Gives the scene change time to finish before the new scene's children are searched.
        h.step(30);
        EXPECT_TRUE(sceneHas<MenuLayer>());
    }
}

TEST_F(DialogTest, RestartStartsANewRunWithoutAnInterstitial) {
    InterstitialLayer* dialog = pauseRun();
    ASSERT_NE(dialog, nullptr);
    host.clear();
    press(dialog, InterstitialLayer::kRestartButton);
    EXPECT_EQ(host.count("showInterstitialAd"), 0u);
    h.step(30);
    // Fetched again after the scene change, since restarting replaces the layer that was paused.
    GameLayer* fresh = runningLayer();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->introActive);
    EXPECT_EQ(fresh->metres, 0);
    EXPECT_TRUE(fresh->pauseButton->isVisible());
}

TEST_F(DialogTest, PauseButtonsDoNothingAwayFromTheRun) {
    InterstitialLayer* dialog = openOver("MenuLayer", InterstitialLayer::kPauseMode);
    eng::Scene* scene = h.scene();
    host.clear();
    clearSounds();
    // All three presses use the same dialog pointer, which works only as long as no button closes
    // the dialog.
    for (int tag : {2, 1, 0}) press(dialog, tag);
    EXPECT_TRUE(host.names().empty());
    EXPECT_TRUE(sounds().empty());
    h.step(30);
    EXPECT_EQ(h.scene(), scene);
    EXPECT_NE(scene->getChildren().back()->getChildByTag(10000), nullptr);
}

TEST_F(DialogTest, BackClosesOverTheMenuAndExitStays) {
    InterstitialLayer* dialog = openOver("MenuLayer", InterstitialLayer::kExitMode);
    // Kept before Back is pressed, because the dialog can no longer be asked for its parent once
    // it is closed.
    eng::Node* screen = dialog->getParent();
    host.clear();
    press(dialog, InterstitialLayer::kExitButton);
    EXPECT_EQ(host.names(), std::vector<std::string>{"exitApp"});
    // An ASSERT, since the dialog is pressed again below and must still be there after exitApp.
    ASSERT_EQ(screen->getChildByTag(10000), dialog);
    host.clear();
    press(dialog, InterstitialLayer::kBackButton);
    EXPECT_EQ(host.names(),
              (std::vector<std::string>{"hideRectangleAd", "showFooterAd", "loadRectangleAd"}));
    EXPECT_TRUE(audio(eng::AudioCall::Op::ResumeAll));
    EXPECT_EQ(screen->getChildByTag(10000), nullptr);
}

TEST_F(DialogTest, ClosingTheReturnDialogOverTheTitleRestartsItsBackdrop) {
    h.run(TitleLayer::createScene());
    TitleLayer* title = nullptr;
    for (eng::Node* child : h.scene()->getChildren()) {
        if (auto* t = dynamic_cast<TitleLayer*>(child)) title = t;
    }
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->backdrop, nullptr);
    // The title may already have opened the dialog itself. If not, the same state is built by
    // hand: the backdrop's pause button hidden, which stops its run, and a return dialog under tag
    // 10000.
    if (!title->getChildByTag(10000)) {
        title->backdrop->pauseButton->setVisible(false);
        title->addChild(InterstitialLayer::create(InterstitialLayer::kReturnMode), 2020, 10000);
    }
    auto* dialog = title->getChildByTag(10000);
    ASSERT_FALSE(title->backdrop->pauseButton->isVisible());
    press(dialog, InterstitialLayer::kBackButton);
    EXPECT_EQ(title->getChildByTag(10000), nullptr);
    EXPECT_TRUE(title->backdrop->pauseButton->isVisible());
}

TEST_F(DialogTest, NothingBelowTheDialogIsTouched) {
    InterstitialLayer* dialog = pauseRun();
    ASSERT_NE(dialog, nullptr);
    h.tap(320.f, 100.f);  // the jump band, below the dialog's buttons
    // Without the dialog, this upward flick of 100 would move the runner from lane 1 to lane 2.
    h.flick({320.f, 700.f}, {320.f, 800.f}, 4);
    EXPECT_FALSE(run->isJumping);
    EXPECT_FALSE(run->swipeTracking);
    EXPECT_EQ(run->currentLane, 1);
}

}  // namespace
}  // namespace tarvex::test
