// The title screen: its two button sets, the record line, the new-app notice,
// the idle return dialog and the Back key.
#include "screens/title_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "app/host_natives.h"
#include "run/game_layer.h"
#include "screens/menu_layer.h"
#include "screens/modal_layer.h"
#include "services/helper.h"
#include "services/localized_string.h"
#include "tests/screens/screen_fixture.h"

namespace tarvex::test {
namespace {

// Tag of the return and exit dialogs among the title's children. The new-app notice is not counted
// under it: dialogs() stays 0 while title->modal is set.
constexpr int kDialogTag = 10000;

// Slot 0 takes the distance and slot 1 the coins. Each value is saved together with a hash
// calculated from the same value and slot, so the two agree when the title reads them.
void saveBest(int distance, int coins) {
    Helper::saveHighScore(distance, 0);
    Helper::saveHighScoreHash(Helper::calcHash(distance, 0), 0);
    Helper::saveHighScore(coins, 1);
    Helper::saveHighScoreHash(Helper::calcHash(coins, 1), 1);
}

class TitleTest : public ScreenTest {
protected:
    using ScreenTest::ScreenTest;

    // The host's record is cleared once the title is built, so later counts cover only what the
    // test itself does. A test about the calls made during creation has to run the scene itself.
    TitleLayer* open() {
        h.run(TitleLayer::createScene());
        host.clear();
        return layer<TitleLayer>();
    }
    // The buttons of the bottom band, by tag.
    std::vector<eng::MenuItem*> buttons(const TitleLayer* title) const {
        std::vector<eng::MenuItem*> out;
        for (eng::Node* node : h.findAll(
                 [](const eng::Node* n) { return dynamic_cast<const eng::MenuItem*>(n); }, title)) {
            // Only items whose third ancestor is the title belong to the band; items at any other
            // depth under the title are passed over.
            if (node->getParent()->getParent()->getParent() == title) {
                out.push_back(static_cast<eng::MenuItem*>(node));
            }
        }
        return out;
    }
    // Null when no button of the band has the tag, which is how a missing button shows up in the
    // tests.
    eng::MenuItem* button(const TitleLayer* title, int tag) const {
        for (eng::MenuItem* item : buttons(title)) {
            if (item->getTag() == tag) return item;
        }
        return nullptr;
    }
    const eng::Label* recordLine(const TitleLayer* title) const {
        const std::string best = LocalizedString("BEST", "");
        for (eng::Node* node : h.findAll(
                 [](const eng::Node* n) { return dynamic_cast<const eng::Label*>(n); }, title)) {
            const std::string text = Harness::labelText(node);
            // rfind from position 0 can match only at the start, so this is a prefix test. The
            // parent check keeps out labels nested deeper in the tree.
            if (text.rfind(best + " ", 0) == 0 && node->getParent() == title) {
                return static_cast<const eng::Label*>(node);
            }
        }
        return nullptr;
    }
    int dialogs(const TitleLayer* title) const {
        int n = 0;
        for (eng::Node* child : title->getChildren()) n += child->getTag() == kDialogTag ? 1 : 0;
        return n;
    }
    // Steps are frames, 60 to the second: tickSeconds(50) runs 3000 of them.
    void tickSeconds(int seconds) { h.step(seconds * 60); }
    float bottomBlank() const { return Helper::getDownBlank(); }
};

// The prefetched images are those building the title loads, in the order it
// loads them (texture ids count up in loading order): a name missing here
// or out of order would be decoded in vain or waited for too early.
TEST_F(TitleTest, ItsFirstFrameImagesAreTheOnesItLoadsInThatOrder) {
    open();
    const eng::TextureCache& cache = eng::TextureCache::get();
    // Ids must rise strictly from here, so a name listed twice fails as well as one out of order.
    std::uint64_t last = 0;
    for (const std::string& file : TitleLayer::firstFrameImages()) {
        const eng::Texture* t = cache.getTextureForKey(file);
        ASSERT_NE(t, nullptr) << file << " is not loaded by the title";
        EXPECT_FALSE(t->isPlaceholder()) << file;
        EXPECT_GT(t->id(), last) << file << " is loaded earlier than the list says";
        last = t->id();
    }
}

TEST_F(TitleTest, TheRecommendButtonExistsUnlessTheNewAppIsADash) {
    const struct {
        const char* newAppId;  // null: never written (reads "-")
        bool recommend;
    } rows[] = {{nullptr, false}, {"-", false}, {"", true}, {"com.velmorak.other", true}};
    for (const auto& row : rows) {
        // The unset row has to come first: an id saved by one row is still stored when the next
        // one runs.
        if (row.newAppId) Helper::saveNewAppId(row.newAppId);
        const std::string label = row.newAppId ? row.newAppId : "(unset)";
        TitleLayer* title = open();
        const float W = h.director().getVisibleSize().width;
        const float D = bottomBlank();
        ASSERT_EQ(buttons(title).size(), row.recommend ? 3u : 2u) << label;
        const eng::MenuItem* start = button(title, TitleLayer::kStartButton);
        const eng::MenuItem* other = button(title, TitleLayer::kOtherGamesButton);
        ASSERT_TRUE(start && other) << label;
        EXPECT_EQ(start->getPosition(), eng::Vec2(W * 0.25f, D + 130)) << label;
        EXPECT_EQ(start->getContentSize(), eng::Size(254, 218));
        // With three buttons the right column splits evenly around the height a lone button would
        // have: 65 and 195 lie 65 below and above 130.
        EXPECT_EQ(other->getPosition(), eng::Vec2(W * 0.75f, row.recommend ? D + 65 : D + 130))
            << label;
        EXPECT_EQ(other->getContentSize(), eng::Size(294, 104));
        if (row.recommend) {
            const eng::MenuItem* store = button(title, TitleLayer::kRecommendButton);
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->getPosition(), eng::Vec2(W * 0.75f, D + 195));
            EXPECT_TRUE(hasText(store, LocalizedString("to_store", "")));
        }
    }
}

TEST_F(TitleTest, TheRecommendButtonOpensTheNewAppsStorePageAndCarriesTheNoticeBadge) {
    Helper::saveNewAppId("com.velmorak.other");
    Helper::saveNewAppName("Other");
    Helper::setCheckNewAppAtStore(true);
    TitleLayer* title = open();
    ASSERT_NE(title->modal, nullptr);  // the notice, due at creation
    growModal();
    tapNode(modalButton(title->modal, 1));  // Later
    // These steps let the notice finish closing before the title's own buttons are used.
    h.step(12);
    const eng::MenuItem* store = button(title, TitleLayer::kRecommendButton);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(hasText(store, std::string(LocalizedString("Recommend", "")) + "\nOther"));
    EXPECT_FALSE(h.findAll(
                      [](const eng::Node* n) {
                          auto* s = dynamic_cast<const eng::Sprite*>(n);
                          return s && s->imageName() == "notice_icon.png";
                      },
                      store)
                     .empty());
    // Drops whatever opening and dismissing the notice recorded, so the single toStore call below
    // comes from this tap.
    host.clear();
    tapNode(store);
    ASSERT_EQ(host.count("toStore"), 1u);
    EXPECT_EQ(host.calls().back().args, std::vector<std::string>{"com.velmorak.other"});
    // Opening the store page leaves the same title layer running.
    EXPECT_EQ(layer<TitleLayer>(), title);
}

TEST_F(TitleTest, TheRecordLineIsWhiteOnlyOverTheDarkSky) {
    // The line is white from 120 to 179 and black elsewhere; the rows sit on both sides of each
    // edge, 119 and 120, then 179 and 180.
    const struct {
        int best;
        bool white;
    } rows[] = {{0, false}, {119, false}, {120, true}, {150, true}, {179, true}, {180, false}};
    for (const auto& row : rows) {
        saveBest(row.best, 42);
        TitleLayer* title = open();
        const eng::Label* line = recordLine(title);
        ASSERT_NE(line, nullptr) << row.best;
        EXPECT_EQ(line->getString(), std::string(LocalizedString("BEST", "")) + " " +
                                         std::to_string(row.best) + " m   42 coins");
        const eng::Color4B expected =
            row.white ? eng::Color4B(255, 255, 255, 255) : eng::Color4B(0, 0, 0, 255);
        EXPECT_EQ(line->getTextColor(), expected) << row.best;
    }
}

class ShortTitleTest : public TitleTest {
protected:
    ShortTitleTest() : TitleTest(eng::Size(640, 960), eng::Size(640, 960)) {}
};

TEST_F(ShortTitleTest, TheRecordLineStaysBlackOnAScreen960High) {
    // A best of 150 gives a white line in the test above, so the black expected here comes from
    // the screen size alone.
    saveBest(150, 0);
    const eng::Label* line = recordLine(open());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getTextColor(), eng::Color4B(0, 0, 0, 255));
}

TEST_F(TitleTest, TheReturnDialogOpensAtTheFirstTickPast60SecondsAndNeverTwice) {
    TitleLayer* title = open();
    ASSERT_NE(title->backdrop, nullptr);
    tickSeconds(50);
    h.tap(320, 700);  // any touch starts the minute again
    tickSeconds(60);
    // 110 seconds have passed since the title opened but only 60 since the tap. No dialog yet
    // shows both that the tap restarted the count and that 60 seconds alone are not enough.
    EXPECT_EQ(dialogs(title), 0);
    tickSeconds(1);
    EXPECT_EQ(dialogs(title), 1);
    EXPECT_EQ(title->getChildByTag(kDialogTag)->getLocalZOrder(), 2020);
    EXPECT_FALSE(title->backdrop->pauseButton->isVisible());

    tickSeconds(200);
    EXPECT_EQ(dialogs(title), 1);
    // No idle time builds up behind the open dialog, even after 200 more seconds, so a second one
    // never falls due.
    EXPECT_EQ(title->idleTime, 0.f);
    h.back();  // ignored while the dialog covers the title
    EXPECT_EQ(dialogs(title), 1);
}

TEST_F(TitleTest, BackOpensTheExitDialogButNotOverTheNotice) {
    Helper::saveNewAppId("com.velmorak.other");
    Helper::setCheckNewAppAtStore(true);
    TitleLayer* title = open();
    ASSERT_NE(title->modal, nullptr);
    // Back is pressed twice, once while the notice is still growing and once at full size; neither
    // press may open the exit dialog.
    h.back();
    growModal();
    h.back();
    EXPECT_EQ(dialogs(title), 0);

    tapNode(modalButton(title->modal, 1));  // Later
    h.step(12);
    // Back is listened to again only once the notice is really gone, so this has to hold before
    // the next press.
    ASSERT_EQ(title->modal, nullptr);
    h.back();
    EXPECT_EQ(dialogs(title), 1);
    EXPECT_FALSE(title->backdrop->pauseButton->isVisible());
}

TEST_F(TitleTest, EachNoticeChoiceDoesItsOwnThing) {
    // Button 0 opens the store and leaves the reminder on, 1 only closes the notice, and 2 turns
    // the reminder off without opening the store.
    const struct {
        int button;
        std::size_t storeOpened;
        bool stillWanted;
    } rows[] = {{0, 1, true}, {1, 0, true}, {2, 0, false}};
    for (const auto& row : rows) {
        // Each row writes the whole saved state again, so it does not depend on what the previous
        // choice left behind.
        Helper::saveNewAppId("com.velmorak.other");
        Helper::saveNewAppName("Other");
        Helper::setCheckNewAppAtStore(true);
        Helper::setCheckNewAppAtWeb(true);
        TitleLayer* title = open();
        ASSERT_NE(title->modal, nullptr) << row.button;
        EXPECT_EQ(title->modal->kind, 1);
        EXPECT_TRUE(hasText(title->modal, std::string(LocalizedString("NewAppNoticeContent1", "")) +
                                              "Other" +
                                              LocalizedString("NewAppNoticeContent2", "")));
        growModal();
        tickSeconds(3);
        // Idle time may already be 0 under a dialog, so it is set to 30 to make the reset by the
        // tap visible.
        title->idleTime = 30.f;
        tapNode(modalButton(title->modal, row.button));
        EXPECT_EQ(title->idleTime, 0.f);
        h.step(12);
        EXPECT_EQ(title->modal, nullptr);
        // open() cleared the record in this row, so the count does not include earlier rows.
        EXPECT_EQ(host.count("toStore"), row.storeOpened) << row.button;
        EXPECT_EQ(Helper::shouldCheckNewAppAtStore(), row.stillWanted) << row.button;
        // None of the three choices touches the web flag, which belongs to the other-games button.
        EXPECT_TRUE(Helper::shouldCheckNewAppAtWeb());

        // Once per visit: the next ticks open nothing.
        tickSeconds(3);
        EXPECT_EQ(title->modal, nullptr);
        // The next visit asks again unless declined.
        EXPECT_EQ(open()->modal != nullptr, row.stillWanted) << row.button;
    }
}

TEST_F(TitleTest, TheNoticeOpensAtTheFirstTickAfterItBecomesDue) {
    // Saving an id alone raises no flag, so the title opens without a notice.
    Helper::saveNewAppId("com.velmorak.first");
    TitleLayer* title = open();
    EXPECT_EQ(title->modal, nullptr);
    tickSeconds(2);
    // The host, on its own thread: raises both flags.
    std::thread([] { natives::processRemoteConfig(1, "com.velmorak.second"); }).join();
    EXPECT_EQ(title->modal, nullptr);
    tickSeconds(1);
    ASSERT_NE(title->modal, nullptr);
    EXPECT_TRUE(title->noticeShown);
}

TEST_F(TitleTest, OtherGamesOpensTheAppPageAndTheMarkGoesAtTheNextTick) {
    Helper::setCheckNewAppAtWeb(true);
    TitleLayer* title = open();
    ASSERT_NE(title->newIcon, nullptr);
    EXPECT_TRUE(title->newIcon->isVisible());
    tickSeconds(1);
    tapNode(button(title, TitleLayer::kOtherGamesButton));
    EXPECT_EQ(host.count("toWebsite"), 1u);
    // The tap clears the saved flag at once, while the icon is only brought in line with it by the
    // next tick. That is why it is still visible just below.
    EXPECT_FALSE(Helper::shouldCheckNewAppAtWeb());
    EXPECT_TRUE(title->newIcon->isVisible());
    tickSeconds(1);
    EXPECT_FALSE(title->newIcon->isVisible());
}

TEST_F(TitleTest, StartLeadsToTheMainMenu) {
    TitleLayer* title = open();
    tapNode(button(title, TitleLayer::kStartButton));
    // The periodic check stops with the tap, before the change of scene has run, so neither the
    // notice nor the return dialog can open over the transition.
    EXPECT_FALSE(title->isScheduled(&TitleLayer::checkSleepAndNewApp));
    h.step(40);
    EXPECT_NE(layer<MenuLayer>(), nullptr);
}

TEST_F(TitleTest, TheDemoRunsBehindTheButtonsAndTheAdsAreSetForTheTitle) {
    // The scene is run directly, since open() would clear the very calls this test reads.
    host.clear();
    h.run(TitleLayer::createScene());
    TitleLayer* title = layer<TitleLayer>();
    ASSERT_NE(title->backdrop, nullptr);
    // Mode 0 is the demo, the same value startDemo in the run fixture passes.
    EXPECT_EQ(title->backdrop->playMode, 0);
    EXPECT_EQ(title->backdrop->getLocalZOrder(), 0);
    EXPECT_EQ(title->backdrop->getPosition(), eng::Vec2(0, bottomBlank() + 50));
    EXPECT_EQ(host.count("showFooterAd"), 1u);
    const auto names = host.names();
    // The title's own ad calls come after the demo's (which hides both).
    ASSERT_FALSE(names.empty());
    // Both searches run from the back, so the smaller iterator is the later call: in a list ending
    // with showFooterAd, hideRectangleAd, rect is 0 steps from the back and footer 1. If
    // hideRectangleAd were absent, rect would be rend and the comparison would fail.
    const auto footer = std::find(names.rbegin(), names.rend(), "showFooterAd");
    const auto rect = std::find(names.rbegin(), names.rend(), "hideRectangleAd");
    EXPECT_TRUE(rect < footer);  // hideRectangleAd is the later of the two
}

}  // namespace
}  // namespace tarvex::test
