// The boot screen: consent gate, advertising start-up, what's new, the review
// request, preloading and the way to the title.
#include "app/default_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens/modal_layer.h"
#include "screens/title_layer.h"
#include "services/helper.h"
#include "services/localized_string.h"
#include "tests/screens/screen_fixture.h"

namespace tarvex::test {
namespace {

// Compared as a whole with the preloaded list, so the order counts here. The textures below are
// looked up one by one and may stand in any order.
const std::vector<std::string> kEffects = {
    "ogg/jump02.ogg",  "ogg/speedmove.ogg", "ogg/speedup.ogg",   "ogg/coin.ogg",
    "ogg/getstar.ogg", "ogg/dead.ogg",      "ogg/countdown.ogg", "ogg/runaway.ogg",
    "ogg/button.ogg",  "ogg/casher.ogg",    "ogg/damage.ogg",    "ogg/select.ogg"};
const std::vector<std::string> kTextures = {
    "shadow.png", "hole.png",       "hole2.png", "rock.png",   "needle.png",
    "wall.png",   "invincible.png", "wing.png",  "nohole.png", "muchcoin.png"};

class BootTest : public ScreenTest {
protected:
    // The same version that seedReturningPlayer stores, so a seeded launch is not taken for an
    // update unless a test changes the answer.
    BootTest() { host.setText("getAppVersion", "1.0"); }

    // A launch: the boot scene runs and takes its first steps.
    // The scene is kept so that the layer can be read after the fade.
    DefaultLayer* launch() {
        // Call counts and sounds therefore cover one launch. Answers given with setText stay,
        // which is how a test changes the version before launching.
        host.clear();
        h.engine().audio().clearCalls();
        bootScene.reset(DefaultLayer::createScene());
        h.run(bootScene.get());
        h.step(2);
        for (eng::Node* child : bootScene->getChildren()) {
            if (auto* boot = dynamic_cast<DefaultLayer*>(child)) return boot;
        }
        return nullptr;
    }
    // A launch by a player who has accepted the policy, on version "1.0".
    void seedReturningPlayer(int review) {
        // The three stored values decide which dialog a launch shows. With the policy accepted and
        // the version matching, the review counter alone is left to decide.
        h.store().setBoolForKey("pass_gdpr_notice", true);
        h.store().setStringForKey("version", "1.0");
        h.store().setIntegerForKey("review", review);
    }
    bool reachesTitle() {
        h.step(40);  // the 0.3 s fade and a little more
        return layer<TitleLayer>() != nullptr;
    }
    // Taps button `index` of the open dialog once it has grown, and lets it go.
    void choose(DefaultLayer* boot, int index) {
        // A failed assertion leaves this helper but not the test that called it, so the caller
        // carries on with its own checks.
        ASSERT_NE(boot->modal, nullptr);
        growModal();
        tapNode(modalButton(boot->modal, index));
        // The panel shrinks over ten frames, and two more let the boot screen go on without the
        // dialog.
        h.step(12);
    }
    int review() { return h.store().getIntegerForKey("review", 0); }
    eng::RefPtr<eng::Scene> bootScene;
    // Samples the three kinds of preloaded resource: the sound effects, one texture and one sprite
    // sheet.
    bool preloadedAnything() {
        return !preloaded().empty() || eng::TextureCache::get().getTextureForKey("shadow.png") ||
               eng::SpriteFrameCache::get().isLoaded("runner.plist");
    }
};

TEST_F(BootTest, AFirstLaunchAsksForConsentThenSavesTheVersionSilently) {
    DefaultLayer* boot = launch();
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(boot->getName(), "DefaultLayer");
    ASSERT_NE(boot->modal, nullptr);
    EXPECT_EQ(boot->modal->kind, DefaultLayer::kConsentDialog);
    EXPECT_EQ(boot->step, BootStep::ConsentGate);
    EXPECT_EQ(host.names(),
              (std::vector<std::string>{"getUserCountry", "getUserTimeZone", "prepareInitialize"}));

    // Nothing gets past the gate, however long: no step, no preload, no title.
    h.step(300);
    // The back key and a tap outside the panel must not dismiss the dialog either, because consent
    // has to be an explicit choice.
    h.back();
    h.tap(20, 20);
    h.step(20);
    // Still the three calls made before the dialog opened, so the wait has started nothing on the
    // host.
    EXPECT_EQ(host.calls().size(), 3u);
    EXPECT_FALSE(preloadedAnything());
    EXPECT_EQ(h.scene(), bootScene.get());
    EXPECT_NE(boot->modal, nullptr);
    EXPECT_FALSE(h.store().getBoolForKey("pass_gdpr_notice", false));

    choose(boot, 0);
    EXPECT_TRUE(h.store().getBoolForKey("pass_gdpr_notice", false));
    h.step();
    const std::vector<std::string> calls = host.names();
    const std::vector<std::string> startUp = {
        "getUserCountry",         "getUserTimeZone", "prepareInitialize", "setConsentForAdCCPA",
        "setConsentForCOPPATrue", "doInitialize",    "getAppVersion"};
    // The next line takes an iterator seven places in, which would be past the end of a shorter
    // list.
    ASSERT_GE(calls.size(), startUp.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 7), startUp);
    // The fallback "?" tells a version that was never saved from one that was.
    EXPECT_EQ(h.store().getStringForKey("version", "?"), "1.0");
    // The very first launch is not counted towards the review request.
    EXPECT_EQ(review(), 0);
    EXPECT_EQ(boot->step, BootStep::Finished);
    EXPECT_EQ(boot->modal, nullptr);
    EXPECT_TRUE(reachesTitle());
}

TEST_F(BootTest, ThePolicyLinkOpensTheStorePageAndLeavesTheDialogOpen) {
    DefaultLayer* boot = launch();
    ASSERT_NE(boot->modal, nullptr);
    growModal();
    const std::vector<eng::MenuItem*> buttons = modalButtons(boot->modal);
    // The link is a menu item like the buttons, so it is found as the one item that modalButtons
    // does not return.
    std::vector<eng::Node*> links = h.findAll(
        [&](const eng::Node* n) {
            auto* item = dynamic_cast<const eng::MenuItem*>(n);
            return item && std::find(buttons.begin(), buttons.end(), item) == buttons.end();
        },
        boot->modal);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_TRUE(hasText(links.front(), LocalizedString("privacy_policy_store", "")));

    h.engine().audio().clearCalls();
    // Tapping three times shows that the link stays usable, unlike a button, whose first press
    // closes the dialog.
    for (int i = 0; i < 3; ++i) tapNode(links.front());
    h.step(60);
    const auto calls = host.calls();
    // Asserted before back() is used, which is undefined on an empty list.
    ASSERT_EQ(host.count("toStore"), 3u);
    EXPECT_EQ(calls.back().args, std::vector<std::string>{"com.velmorak.tarvex"});
    EXPECT_EQ(effectsPlayed().size(), 3u);
    EXPECT_NE(boot->modal, nullptr);
    EXPECT_EQ(boot->step, BootStep::ConsentGate);
    EXPECT_EQ(host.count("doInitialize"), 0u);
}

TEST_F(BootTest, AnOlderAcceptanceIsCarriedOverOnce) {
    // Any acceptance stored in the older form is moved to the new flag and then zeroed. Reading it
    // back with a fallback of -1 proves that the 0 was really written.
    h.store().setIntegerForKey("consent_time", 1'600'000'000);
    h.store().setStringForKey("version", "1.0");
    DefaultLayer* boot = launch();
    EXPECT_TRUE(h.store().getBoolForKey("pass_gdpr_notice", false));
    EXPECT_EQ(h.store().getIntegerForKey("consent_time", -1), 0);
    EXPECT_EQ(boot->modal, nullptr);
    EXPECT_EQ(host.count("doInitialize"), 1u);
    EXPECT_TRUE(reachesTitle());
}

TEST_F(BootTest, TheReviewIsRequestedAtEveryFifthLaunch) {
    seedReturningPlayer(0);
    // The counter goes 1, 2, 3, 4 without a dialog. The fifth launch sets it back to 0 and asks.
    for (int launchNo = 1; launchNo <= 4; ++launchNo) {
        DefaultLayer* boot = launch();
        EXPECT_EQ(boot->modal, nullptr) << "launch " << launchNo;
        EXPECT_EQ(review(), launchNo);
        EXPECT_TRUE(reachesTitle()) << launchNo;
    }
    DefaultLayer* boot = launch();
    ASSERT_NE(boot->modal, nullptr);
    EXPECT_EQ(boot->modal->kind, DefaultLayer::kReviewDialog);
    EXPECT_EQ(review(), 0);
    EXPECT_TRUE(hasText(boot->modal, LocalizedString("Give_Stars", "")));
}

TEST_F(BootTest, EachReviewChoiceDecidesWhetherTheRequestReturns) {
    const struct {
        int button;
        std::size_t storeOpened;
        int counterAfter;
        bool asksAgainFiveLaunchesLater;
    } rows[] = {
        {0, 1, 0, true},    // Give_Stars
        {1, 0, 0, true},    // Later
        {2, 0, -1, false},  // no_thank_you
    };
    for (const auto& row : rows) {
        // A counter of 4 makes the very next launch the fifth, so each row meets the dialog at
        // once.
        seedReturningPlayer(4);
        DefaultLayer* boot = launch();
        ASSERT_NE(boot->modal, nullptr) << row.button;
        choose(boot, row.button);
        EXPECT_EQ(host.count("toStore"), row.storeOpened) << row.button;
        for (const auto& call : host.calls()) {
            if (call.name == "toStore") {
                EXPECT_EQ(call.args, std::vector<std::string>{"com.velmorak.tarvex"});
            }
        }
        // Both the store and the "later" choice leave the counter at 0 to count up again, while
        // refusing sets it to -1, which later launches do not raise.
        EXPECT_EQ(review(), row.counterAfter) << row.button;
        EXPECT_TRUE(reachesTitle()) << row.button;

        int asked = 0;
        // Ten launches from a counter of 0 reach the request at the fifth and the tenth, hence two
        // requests, or none after a refusal.
        for (int later = 1; later <= 10; ++later) {
            if (launch()->modal) {
                ++asked;
                EXPECT_EQ(later % 5, 0) << "button " << row.button << ", launch " << later;
                // Choosing "later" leaves the counter at 0, so the second request comes five
                // launches after the first whatever the row's own button was.
                choose(layer<DefaultLayer>(), 1);  // the boot scene is still the running one
            }
            // Called for its steps, which let this launch leave the boot screen before the next
            // begins. The result is not needed.
            reachesTitle();
        }
        EXPECT_EQ(asked, row.asksAgainFiveLaunchesLater ? 2 : 0) << row.button;
        if (!row.asksAgainFiveLaunchesLater) {
            EXPECT_EQ(review(), -1);
        }
    }
}

TEST_F(BootTest, AnUpdateShowsWhatsNewOnceAndLeavesTheReviewCounter) {
    seedReturningPlayer(2);
    // The store holds "1.0", so this answer makes the launch an update.
    host.setText("getAppVersion", "1.1");
    DefaultLayer* boot = launch();
    ASSERT_NE(boot->modal, nullptr);
    EXPECT_EQ(boot->modal->kind, DefaultLayer::kWhatsNewDialog);
    EXPECT_EQ(h.store().getStringForKey("version", ""), "1.1");
    // The update launch shows its own dialog and is not counted. The next launch, with the version
    // now equal, raises the counter from 2 to 3.
    EXPECT_EQ(review(), 2);
    choose(boot, 0);
    EXPECT_EQ(review(), 2);
    EXPECT_TRUE(reachesTitle());

    EXPECT_EQ(launch()->modal, nullptr);
    EXPECT_EQ(review(), 3);
}

TEST_F(BootTest, AnAbsentVersionCountsAsEmptyText) {
    host.remove("getAppVersion");
    h.store().setBoolForKey("pass_gdpr_notice", true);
    EXPECT_EQ(launch()->modal, nullptr);  // first launch ever: silent
    // An empty text is really stored, since a missing entry would give "?".
    EXPECT_EQ(h.store().getStringForKey("version", "?"), "");
    EXPECT_TRUE(reachesTitle());
    // The stored and the reported version are now both empty, so this is an ordinary launch,
    // neither a first one nor an update, and it raises the counter to 1.
    EXPECT_EQ(launch()->modal, nullptr);
    EXPECT_EQ(review(), 1);
}

TEST_F(BootTest, NothingRunsOrPreloadsWhileADialogIsOpen) {
    seedReturningPlayer(4);
    DefaultLayer* boot = launch();
    ASSERT_NE(boot->modal, nullptr);
    const std::size_t callsSoFar = host.calls().size();
    h.step(600);
    EXPECT_EQ(host.calls().size(), callsSoFar);
    EXPECT_FALSE(preloadedAnything());
    // The step has already moved on to Leave while the dialog is open, so it is the open dialog
    // that holds the preloading back.
    EXPECT_EQ(boot->step, BootStep::Leave);

    choose(boot, 1);
    h.step();
    // The steps taken after the choice are enough for all preloading, and the effects have to come
    // in exactly this order.
    EXPECT_EQ(preloaded(), kEffects);
    for (const std::string& texture : kTextures) {
        EXPECT_NE(eng::TextureCache::get().getTextureForKey(texture), nullptr) << texture;
    }
    EXPECT_TRUE(reachesTitle());
}

TEST_F(BootTest, ABootWithNothingToAskLeavesInItsFirstFrames) {
    // The counter goes from 1 to 2, short of the fifth launch, so no dialog delays the boot.
    seedReturningPlayer(1);
    h.store().setIntegerForKey("current_bgm", 2);
    h.store().setIntegerForKey("current_sid", 5);
    DefaultLayer* boot = launch();
    EXPECT_EQ(boot->step, BootStep::Finished);
    EXPECT_EQ(review(), 2);
    EXPECT_TRUE(reachesTitle());
    // The music bookkeeping was reset at creation, so the title's menu music
    // started afresh instead of resuming a track of the last process.
    bool menuMusicStarted = false;
    for (const eng::AudioCall& call : h.audioCalls()) {
        // Accumulates over all calls, so a later sound does not undo a match.
        menuMusicStarted |= call.op == eng::AudioCall::Op::Play && call.path == "ogg/menu.ogg";
    }
    EXPECT_TRUE(menuMusicStarted);
}

TEST_F(BootTest, TheBootImageAlsoCoversSideBars) {
    // A 1080 by 2000 frame is taller than the ratio 1.865625 allows, so the picture is 2000 /
    // 1.865625 = 1072.03 px wide. The image has to grow by 1080 / 1072.03, about 1.0074, to reach
    // the edges. At 1080 by 1920 the ratio is 1.78 and no growth is needed.
    const struct {
        eng::Size frame;
        float scale;
    } rows[] = {
        {{1080, 1920}, 1.f},
        {{1080, 2000}, 1080.f / (2000.f / 1.865625f)},  // side bars of 3.98 px each
    };
    for (const auto& row : rows) {
        // The frame is resized before the launch, so the layer is built for the new size.
        h.view().setFrameSize(row.frame);
        DefaultLayer* boot = launch();
        const eng::Sprite* image = nullptr;
        for (eng::Node* child : boot->getChildren()) {
            if (auto* s = dynamic_cast<eng::Sprite*>(child);
                s && s->imageName() == "default_image.png") {
                image = s;
            }
        }
        ASSERT_NE(image, nullptr);
        EXPECT_NEAR(image->getScale(), row.scale, 1e-4f) << row.frame.height;
    }
}

}  // namespace
}  // namespace tarvex::test
