// The menu scene: its frame, the page changes with their scroll offsets,
// purchases, the other-games bonus, the idle return dialog, the return to
// the foreground and the Back key.
#include "screens/menu_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "run/game_layer.h"
#include "screens/scroll_layer.h"
#include "screens/share_layer.h"
#include "screens/title_layer.h"
#include "services/helper.h"
#include "services/localized_string.h"
#include "tests/menu/menu_fixture.h"

namespace tarvex::test {
namespace {

// Lets a test look at the saved state at the moment an effect starts.
class WatchingAudio : public eng::AudioBackend {
public:
    explicit WatchingAudio(std::function<void(const std::string&)> onPlay)
        : onPlay_(std::move(onPlay)) {}
    // The callback runs before play returns, so it sees the state as it was before any statement
    // that follows the play call in the game. It is called unchecked and so must not be empty.
    int play(const std::string& path, bool, float) override {
        onPlay_(path);
        // Handles count up from 1, so no two plays share one.
        return ++next_;
    }
    void stop(int) override {}
    void pauseAll() override {}
    void resumeAll() override {}
    void preload(const std::string&) override {}
    void end() override {}

private:
    std::function<void(const std::string&)> onPlay_;
    int next_ = 0;
};

class MenuLayerTest : public MenuTest {
protected:
    using MenuTest::MenuTest;

    // A footer button by its image.
    eng::MenuItem* footerItem(const MenuLayer* m, const std::string& image) const {
        for (eng::MenuItem* item : all<eng::MenuItem>(m)) {
            auto* normal = dynamic_cast<const eng::Sprite*>(item->getNormalImage());
            // The grandparent test keeps to items whose container hangs directly on the menu
            // layer, so a button with the same image deeper down, on the page or in a window, is
            // not taken for a footer button.
            if (normal && normal->imageName() == image && item->getParent()->getParent() == m) {
                return item;
            }
        }
        return nullptr;
    }
    eng::MenuItem* backButton(const MenuLayer* m) const {
        return footerItem(m, "menu_back_button.png");
    }
    // Counts the direct children with the dialog's tag instead of looking one up, so that a second
    // dialog stacked on the first shows as 2.
    int dialogs(const MenuLayer* m) const {
        int n = 0;
        for (const eng::Node* child : m->getChildren()) n += child->getTag() == 10000 ? 1 : 0;
        return n;
    }
    // Drags the page's scroll bar to the fraction r of its track (1 at the top).
    void scrollBarTo(float r) {
        const float footer = Helper::getRealFooterH();
        // The visible height less the footer and the 120 at the top is the page area; 20 of
        // margins and the 200 of the knob come off to leave the knob's travel. With a height of
        // 1136 and a footer of 160 that is 636.
        const float track = (h.director().getVisibleSize().height - footer - 120) - 20 - 200;
        // The extra 100 is half the knob, so the touch lands where the knob's centre should be.
        // With the same numbers r = 0 presses at y 270, 0.5 at 588 and 1 at 906.
        const eng::Vec2 at(630, footer + 10 + 100 + r * track);
        h.press(at);
        h.release(at);
    }
};

TEST_F(MenuLayerTest, TheFrameShowsTheTitleTheCoinsAndTheFooterOfThePageKind) {
    Helper::saveCurrentCoin(1234567);
    // Only the main page has the three icons, which push the Back button to the left at 80;
    // elsewhere it stands alone in the middle of the 640 width. The scroll bar is expected on the
    // shop and the other-games page only.
    const struct {
        int kind;
        const char* title;
        float backX;
        bool icons;
        bool bar;
    } rows[] = {{0, "MENU", 80, true, false},
                {2, "powerup", 320, false, true},
                {4, "OTHER", 320, false, true},
                {5, "Setting", 320, false, false}};
    for (const auto& row : rows) {
        MenuLayer* m = openMenu(row.kind);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getName(), "MenuLayer");
        EXPECT_EQ(m->kind, row.kind);
        EXPECT_NE(labelWithText(m, text(row.title)), nullptr) << row.kind;
        EXPECT_EQ(m->coinLabel->getString(), "1,234,567");
        EXPECT_EQ(m->coinLabel->getPosition(), eng::Vec2(464, 60));
        const eng::MenuItem* back = backButton(m);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getTag(), MenuLayer::kBackButton);
        EXPECT_EQ(back->getPosition(), eng::Vec2(row.backX, 160 - 80)) << row.kind;
        EXPECT_NE(labelWithText(back, text("Back")), nullptr);
        const char* images[] = {"setting.png", "share.png", "ranking.png"};
        const char* keys[] = {"Setting", "Friends", "Ranking"};
        for (int i = 0; i < 3; ++i) {
            const eng::MenuItem* icon = footerItem(m, images[i]);
            if (!row.icons) {
                EXPECT_EQ(icon, nullptr) << row.kind;
                continue;
            }
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->getTag(), i);
            // Gives x 240, 400 and 560, which carries on the spacing of 160 from the Back button
            // at 80.
            EXPECT_EQ(icon->getPosition(), eng::Vec2((2 * i + 3) * 80.f, 150)) << i;
            EXPECT_EQ(icon->getAnchorPoint(), eng::Vec2(0.5f, 1.f));
            const eng::Label* label = labelWithText(icon, text(keys[i]));
            ASSERT_NE(label, nullptr) << i;
            EXPECT_EQ(label->getPosition(), eng::Vec2(50, -5));
        }
        EXPECT_EQ(m->page->getLocalZOrder(), 1);
        EXPECT_EQ(m->scrollTrack->isVisible(), row.bar) << row.kind;
        EXPECT_EQ(m->scrollKnob->isVisible(), row.bar) << row.kind;
        EXPECT_FALSE(m->scrollTrackWide->isVisible());
        EXPECT_FALSE(m->scrollKnobWide->isVisible());
        EXPECT_EQ(m->scrollTrack->getPosition(), eng::Vec2(616, 170));
        // The track is 836 high here. Less the 200 of the knob this leaves the 636 that
        // scrollBarTo works with.
        EXPECT_EQ(m->scrollTrack->getContentSize(), eng::Size(14, 1136 - 120 - 160 - 20));
    }
    // Building told the host about the ads.
    h.run(MenuLayer::sceneWithInt(0, 0, 0));
    const std::vector<std::string> expected = {"showFooterAd", "hideRectangleAd",
                                               "retryLoadFooterAd", "retryLoadRewardAd"};
    std::vector<std::string> names;
    for (const auto& call : host.calls()) {
        // Other host calls may fall in between without harm, but a repeat or a changed order among
        // these four fails the comparison.
        if (std::find(expected.begin(), expected.end(), call.name) != expected.end()) {
            names.push_back(call.name);
        }
    }
    EXPECT_EQ(names, expected);
}

TEST_F(MenuLayerTest, TheKnobFollowsThePageAndWidensWhileTheBarIsDragged) {
    MenuLayer* m = openMenu(ScrollLayer::kShopPage);
    // The knob is placed by its lower edge, so at the top it stands its own height of 200 and a
    // margin of 10 below the page area: 806, which is the track's start at 170 plus the travel of
    // 636.
    const float top = 1136 - 120 - 10 - 200;
    EXPECT_EQ(m->scrollKnob->getPositionY(), top);
    const float footer = 160;
    const float track = (1136 - footer - 120) - 20 - 200;
    // Presses at y 588. The knob centres on the touch, so its lower edge goes 100 below that, to
    // 488, the same value that the track's own numbers give in the expectation.
    h.press(eng::Vec2(630, footer + 10 + 100 + 0.5f * track));
    EXPECT_TRUE(m->scrollTrackWide->isVisible());
    EXPECT_TRUE(m->scrollKnobWide->isVisible());
    const float expected = 170 + 0.5f * (m->scrollTrack->getContentSize().height - 200);
    EXPECT_FLOAT_EQ(m->scrollKnob->getPositionY(), expected);
    EXPECT_EQ(m->scrollKnobWide->getPositionY(), m->scrollKnob->getPositionY());
    EXPECT_EQ(m->scrollKnob->getPositionX(), 640 - 27);
    EXPECT_EQ(m->scrollKnobWide->getPositionX(), 640 - 32);
    // The release point counts as well: y 0 lies far below the track, and the knob stops at the
    // track's start instead of following the finger.
    h.release(eng::Vec2(630, 0));
    EXPECT_FALSE(m->scrollTrackWide->isVisible());
    EXPECT_EQ(m->scrollKnob->getPositionY(), 170) << "at the bottom";
}

TEST_F(MenuLayerTest, MainPageRowsLeadToTheRunThePagesTheStoreAndTracking) {
    Helper::saveNewAppId("com.velmorak.skyhop");
    const struct {
        int tag;
        int kind;          // the menu kind after the fade, -1: another screen
        const char* call;  // the host call made, or null
        const char* arg;
    } rows[] = {{ScrollLayer::kGameStartRow, -1, nullptr, nullptr},
                {ScrollLayer::kPowerUpRow, ScrollLayer::kShopPage, nullptr, nullptr},
                {ScrollLayer::kOtherGamesRow, ScrollLayer::kOtherGamesPage, nullptr, nullptr},
                {ScrollLayer::kNewAppRow, 0, "toStore", "com.velmorak.skyhop"}};
    // Each row starts from a new menu with empty logs, since three of the four taps replace the
    // scene.
    for (const auto& row : rows) {
        MenuLayer* m = openMenu(ScrollLayer::kMainPage);
        tapNode(m->page->tappableWithTag(row.tag));
        EXPECT_EQ(effects(), std::vector<std::string>{"button"}) << row.tag;
        // The menu resets the index when it acts on a selection; left standing, it would be acted
        // on again in the next frame.
        EXPECT_EQ(m->page->getSelectedIndex(), -1) << "consumed";
        if (row.call) {
            ASSERT_EQ(host.count(row.call), 1u) << row.tag;
            EXPECT_EQ(host.callsOf(row.call)[0].args, std::vector<std::string>{row.arg});
        }
        finishFade();
        if (row.kind < 0) {
            EXPECT_NE(layer<GameLayer>(), nullptr);
        } else {
            ASSERT_NE(menu(), nullptr) << row.tag;
            EXPECT_EQ(menu()->kind, row.kind) << row.tag;
            if (row.kind == 0) {
                // The same pointer shows that no new scene was built, which the kind alone could
                // not tell.
                EXPECT_EQ(menu(), m) << "the store opens over the menu";
            }
        }
    }
}

TEST_F(MenuLayerTest, OtherMainPageTagsOnlyClick) {
    // Tag 8 is the tracking help; this platform's bridge opens nothing for it.
    for (int tag : {0, 3, 5, 7, ScrollLayer::kTrackingHelpRow, 9}) {
        MenuLayer* m = openMenu(ScrollLayer::kMainPage);
        // Sets the selection directly instead of tapping, so tags without a row on the page can be
        // tried too.
        m->page->setSelectedIndex(tag);
        h.step();
        EXPECT_EQ(m->page->getSelectedIndex(), -1) << tag;
        EXPECT_EQ(effects(), std::vector<std::string>{"button"}) << tag;
        EXPECT_TRUE(host.calls().empty()) << tag;
        finishFade();
        EXPECT_EQ(menu(), m) << tag;
    }
}

TEST_F(MenuLayerTest, UnderADialogOrThePrivacyWindowSelectionsAndTheKnobWait) {
    const struct {
        const char* label;
        bool privacy;  // else the return dialog
    } rows[] = {{"return dialog", false}, {"privacy window", true}};
    for (const auto& row : rows) {
        // 50 coins pay exactly for the first rank of power-up 3, so a selection that slips through
        // the cover would show as rank 1.
        Helper::saveCurrentCoin(50);
        Helper::setRank(3, 0);
        MenuLayer* m = openMenu(ScrollLayer::kShopPage);
        const float top = m->scrollKnob->getPositionY();
        if (row.privacy) {
            Helper::showPrivacySettingsWindow(m);
        } else {
            m->enterForeground();
        }
        // Both changes are made behind the cover: the page goes to its bottom and a purchase is
        // selected. After five frames the knob must still be at the top and the selection still
        // unread.
        m->page->placeAt(m->page->maxY);
        m->page->setSelectedIndex(3);
        h.step(5);
        EXPECT_EQ(m->page->getSelectedIndex(), 3) << row.label;
        EXPECT_EQ(m->scrollKnob->getPositionY(), top) << row.label;
        EXPECT_EQ(Helper::getRank(3), 0) << row.label;
        EXPECT_EQ(m->idleTime, 0) << row.label;

        // Uncovered, the next frame takes both.
        if (row.privacy) {
            h.back();
        } else {
            m->getChildByTag(MenuLayer::kDialogTag)->removeFromParent();
        }
        h.step();
        // The knob has now caught up with the page: its lower edge is level with the track's, the
        // bottom of its travel.
        EXPECT_EQ(m->scrollKnob->getPositionY(), m->scrollTrack->getPositionY()) << row.label;
        EXPECT_EQ(Helper::getRank(3), 1) << row.label;
        EXPECT_EQ(Helper::getCurrentCoin(), 0) << row.label;
        // The purchase reloads the shop with a fade; it has to end before the next row opens its
        // own menu.
        finishFade();
    }
}

TEST_F(MenuLayerTest, FooterIconsOpenTheSettingsTheShareScreenAndTheLeaderboard) {
    MenuLayer* m = openMenu(ScrollLayer::kMainPage);
    tapNode(footerItem(m, "ranking.png"));
    EXPECT_EQ(host.count("showLeaderBoard"), 1u);
    EXPECT_EQ(effects(), std::vector<std::string>{"button"});
    finishFade();
    // The leaderboard is only a host call, so the same menu is still there after the time a page
    // change would take.
    EXPECT_EQ(menu(), m);

    tapNode(footerItem(m, "share.png"));
    finishFade();
    EXPECT_NE(layer<ShareLayer>(), nullptr);

    m = openMenu(ScrollLayer::kMainPage);
    tapNode(footerItem(m, "setting.png"));
    finishFade();
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->kind, ScrollLayer::kSettingsPage);
    EXPECT_EQ(menu()->returnOffset, 0);
}

// A 960-high screen with a banner: the four-row main page scrolls a little.
class BannerMenuTest : public MenuLayerTest {
protected:
    // Frame and design size share the ratio 2:3, as 1080 / 1620 equals 640 / 960. The banner
    // height and the app id are set here because they have to be in place before a test builds its
    // first menu.
    BannerMenuTest() : MenuLayerTest(eng::Size(1080, 1620), eng::Size(640, 960)) {
        host.setFloat("getFooterAdHeight", 150);
        Helper::saveNewAppId("com.velmorak.skyhop");
    }
};

TEST_F(BannerMenuTest, BackFromTheShopOrOtherGamesRestoresTheMainPageButNotFromSettings) {
    for (int row : {ScrollLayer::kPowerUpRow, ScrollLayer::kOtherGamesRow}) {
        MenuLayer* m = openMenu(ScrollLayer::kMainPage);
        ScrollLayer* p = m->page;
        ASSERT_TRUE(p->scrollable);
        scrollBarTo(0);  // to the bottom
        const float offset = p->getScrollOffset();
        // Makes sure that the page really moved; with an offset near 0 the restore checks below
        // would pass even if nothing were restored.
        ASSERT_GT(offset, 10.f);
        tapNode(p->tappableWithTag(row));
        finishFade();
        ASSERT_NE(menu(), nullptr);
        // The main page's offset travels with the page opened from it as returnOffset, and Back
        // hands it to the new main page as its scroll offset.
        EXPECT_FLOAT_EQ(menu()->returnOffset, offset) << row;
        EXPECT_EQ(page()->getScrollOffset(), 0) << "the new page opens at its top";
        h.back();
        finishFade();
        ASSERT_NE(menu(), nullptr);
        EXPECT_EQ(menu()->kind, ScrollLayer::kMainPage);
        EXPECT_NEAR(page()->getScrollOffset(), offset, 1e-4f) << row;
        EXPECT_NEAR(page()->getScrollRatio(), 0.f, 1e-4f);
        // The offset has been used up by the restore and is not passed on a second time.
        EXPECT_EQ(menu()->returnOffset, 0);
    }

    // The settings are opened with a returnOffset of 0, so the same way there and back ends at the
    // top although the page was scrolled down.
    MenuLayer* m = openMenu(ScrollLayer::kMainPage);
    scrollBarTo(0);
    ASSERT_GT(m->page->getScrollOffset(), 10.f);
    tapNode(footerItem(m, "setting.png"));
    finishFade();
    h.back();
    finishFade();
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->kind, ScrollLayer::kMainPage);
    EXPECT_EQ(page()->getScrollOffset(), 0) << "from the settings: the top";

    // An offset larger than the page can scroll stops at its bottom.
    openMenu(ScrollLayer::kMainPage, 500);
    EXPECT_EQ(page()->getPositionY(), page()->maxY);
}

TEST_F(MenuLayerTest, BuyingAtExactlyThePriceLeavesNothingInOrderAtTheSameScrollOffset) {
    Helper::saveCurrentCoin(50);
    // The 42 stands for the main page's offset. The shop does not use it to place itself, but must
    // carry it through the reload after a purchase, or Back would lose the player's place.
    MenuLayer* m = openMenu(ScrollLayer::kShopPage, 0, 42);
    // Away from the top, so that a reload which forgets the offset would show in the check after
    // the fade.
    scrollBarTo(0.5f);
    const float offset = m->page->getScrollOffset();
    ASSERT_FLOAT_EQ(offset, 292);

    std::vector<std::string> trace;
    auto state = [] {
        return " rank=" + std::to_string(Helper::getRank(3)) +
               " coins=" + std::to_string(Helper::getCurrentCoin());
    };
    // Sounds and host events go into one list, each with the rank and coins saved at that moment,
    // so the trace shows on which side of the save each of them falls.
    h.engine().audio().setBackend(std::make_unique<WatchingAudio>(
        [&](const std::string& path) { trace.push_back(path + state()); }));
    host.onCall([&](const HostCall& call) {
        if (call.name == "logEventCustom") trace.push_back(call.args.at(0) + state());
    });
    forget();
    tapNode(m->page->tappableWithTag(3));
    // The hook refers to local variables of this test while the host belongs to the fixture, so it
    // is taken off once the purchase is done.
    host.onCall(nullptr);
    // The sound starts while the old state is still saved, rank 0 and 50 coins. The event is
    // logged after both changes, rank 1 and 50 - 50 = 0 coins, so a hook on it sees a finished
    // purchase.
    EXPECT_EQ(trace, (std::vector<std::string>{"ogg/casher.ogg rank=0 coins=50",
                                               "tarvex_buy_wing rank=1 coins=0"}));
    finishFade();
    MenuLayer* again = menu();
    ASSERT_NE(again, nullptr);
    // A purchase rebuilds the scene. The old pointer serves only for this comparison, and
    // everything below is read from the new menu.
    EXPECT_NE(again, m);
    EXPECT_EQ(again->kind, ScrollLayer::kShopPage);
    EXPECT_EQ(again->returnOffset, 42);
    EXPECT_FLOAT_EQ(again->page->getScrollOffset(), offset);
    EXPECT_EQ(again->coinLabel->getString(), "0");
    EXPECT_NE(labelWithText(again->page, "1/4"), nullptr);
    EXPECT_EQ(again->page->tappables.size(), 0u) << "nothing left to afford";
}

TEST_F(MenuLayerTest, AnUnaffordableOrMaxedPowerUpCannotBeChosen) {
    // The first rank costs 50, so 49 is one short, and rank 4 is the highest. In the last row the
    // button is offered for 50 coins, which are then taken away, so the price has to be checked
    // again at the tap.
    const struct {
        const char* label;
        int coins;
        int rank;
        bool spendFirst;  // offered, but the coins are gone before the tap
    } rows[] = {{"one coin short", 49, 0, false},
                {"maxed", 999999, 4, false},
                {"no longer affordable", 50, 0, true}};
    for (const auto& row : rows) {
        Helper::saveCurrentCoin(row.coins);
        Helper::setRank(3, row.rank);
        MenuLayer* m = openMenu(ScrollLayer::kShopPage);
        eng::Sprite* button = nullptr;
        // The button is looked up as a sprite because it is drawn even when it cannot be chosen,
        // while tappableWithTag gives null in that case.
        for (eng::Sprite* s : spritesOf(m->page, "powerup_button.png")) {
            if (s->getTag() == 3) button = s;
        }
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(m->page->tappableWithTag(3) != nullptr, row.spendFirst) << row.label;
        if (row.spendFirst) Helper::saveCurrentCoin(0);
        // Read after the coins may have been taken away, so the later check compares with what was
        // there at the tap.
        const int coins = Helper::getCurrentCoin();
        h.press(worldCentre(button));
        // The press shows which guard is at work: a button that is not offered never takes it,
        // while the one that is no longer affordable takes it and is turned down afterwards.
        EXPECT_EQ(m->page->pressedIndex >= 0, row.spendFirst) << row.label;
        h.release(worldCentre(button));
        finishFade();
        EXPECT_EQ(menu(), m) << row.label;
        EXPECT_TRUE(effects().empty()) << row.label << ": the shop sounds only a purchase";
        EXPECT_EQ(Helper::getRank(3), row.rank) << row.label;
        EXPECT_EQ(Helper::getCurrentCoin(), coins) << row.label;
        EXPECT_EQ(host.count("logEventCustom"), 0u) << row.label;
    }
}

TEST_F(MenuLayerTest, AnInstalledAppPaysItsBonusOnceThenJustOpens) {
    const auto catalogue = Helper::getIconInfos();
    // In a catalogue entry, field 2 is the package the host is asked about and field 3 the key
    // under which the app is marked as played. The card's tag is the entry's index.
    const std::string package = catalogue[0][2];
    // Set before the menu opens, so that the card offers its coins from the start.
    setInstalled(package, true);
    Helper::saveCurrentCoin(900);
    MenuLayer* m = openMenu(ScrollLayer::kOtherGamesPage);
    eng::Node* card = m->page->tappableWithTag(0);
    ASSERT_TRUE(card->getChildByTag(ScrollLayer::kGetCoinsTag)->isVisible());

    tapNode(card);
    // The bonus is 100. The label, the card's state and the call that opens the app all follow
    // from the same tap.
    EXPECT_EQ(Helper::getCurrentCoin(), 1000);
    EXPECT_TRUE(Helper::isPlayed(catalogue[0][3]));
    EXPECT_EQ(effects(), (std::vector<std::string>{"button", "coin"}));
    EXPECT_EQ(m->coinLabel->getString(), "1,000");
    EXPECT_FALSE(card->getChildByTag(ScrollLayer::kInstallTag)->isVisible());
    EXPECT_FALSE(card->getChildByTag(ScrollLayer::kGetCoinsTag)->isVisible());
    EXPECT_TRUE(card->getChildByTag(ScrollLayer::kPlayTag)->isVisible());
    ASSERT_EQ(host.count("toApp"), 1u);
    EXPECT_EQ(host.callsOf("toApp")[0].args, std::vector<std::string>{package});

    forget();
    tapNode(card);
    // The app is now marked as played, so the second tap pays nothing and plays no coin sound, but
    // still opens it.
    EXPECT_EQ(Helper::getCurrentCoin(), 1000);
    EXPECT_EQ(effects(), std::vector<std::string>{"button"});
    EXPECT_EQ(host.count("toApp"), 1u);
    EXPECT_EQ(host.count("toStore"), 0u);

    // An app that is not installed opens its store page.
    forget();
    tapNode(m->page->tappableWithTag(2));
    ASSERT_EQ(host.count("toStore"), 1u);
    EXPECT_EQ(host.callsOf("toStore")[0].args, std::vector<std::string>{catalogue[2][2]});
    EXPECT_EQ(Helper::getCurrentCoin(), 1000);
}

TEST_F(MenuLayerTest, CardsFollowInstallationsEverySecond) {
    const auto catalogue = Helper::getIconInfos();
    MenuLayer* m = openMenu(ScrollLayer::kOtherGamesPage);
    // Installed decides first: without it the card shows install and the badge, played or not.
    // With it, an unplayed app offers coins and a played one play. The rows with played come last
    // because the mark is set here and not taken back.
    const struct {
        bool installed, played;
        bool install, getCoins, play, badge;
    } rows[] = {{false, false, true, false, false, true},
                {true, false, false, true, false, false},
                {true, true, false, false, true, false},
                {false, true, true, false, false, true}};
    eng::Node* card = m->page->tappableWithTag(5);
    for (const auto& row : rows) {
        setInstalled(catalogue[5][2], row.installed);
        if (row.played) Helper::setPlayed(catalogue[5][3]);
        // 60 steps make a second, so 61 take the card just past its next look at the host.
        h.step(61);
        EXPECT_EQ(card->getChildByTag(ScrollLayer::kInstallTag)->isVisible(), row.install);
        EXPECT_EQ(card->getChildByTag(ScrollLayer::kGetCoinsTag)->isVisible(), row.getCoins);
        EXPECT_EQ(card->getChildByTag(ScrollLayer::kPlayTag)->isVisible(), row.play);
        EXPECT_EQ(card->getChildByTag(ScrollLayer::kNewBadgeTag)->isVisible(), row.badge);
    }
}

TEST_F(MenuLayerTest, AMinuteWithoutInputOpensTheReturnDialogScrollingCountsATouchDoesNot) {
    MenuLayer* m = openMenu(ScrollLayer::kShopPage);
    // 3590 steps are 59.8 seconds, just short of the minute; the next 20 bring it to 60.2.
    h.step(3590);
    EXPECT_EQ(dialogs(m), 0);
    h.step(20);
    ASSERT_EQ(dialogs(m), 1);
    // Above the 2000 of the privacy window.
    EXPECT_EQ(m->getChildByTag(10000)->getLocalZOrder(), 2020);
    EXPECT_EQ(m->idleTime, 0);
    h.step(4000);
    EXPECT_EQ(dialogs(m), 1) << "no count while the dialog is up";

    m = openMenu(ScrollLayer::kShopPage);
    // Two halves of 1800 steps add up to the full minute only if the tap between them leaves the
    // count alone. Had it started again, the second half would end at 30 seconds.
    h.step(1800);
    h.tap(eng::Vec2(300, 500));  // a touch that moves nothing
    h.step(1800);
    EXPECT_EQ(dialogs(m), 1);

    m = openMenu(ScrollLayer::kShopPage);
    h.step(1800);
    h.press(eng::Vec2(300, 400));
    h.drag(eng::Vec2(300, 430));
    h.drag(eng::Vec2(300, 530));
    h.release(eng::Vec2(300, 530));
    // The count starts again once the page has come to rest, so these 1800 steps make no more than
    // half a minute.
    h.step(1800);
    EXPECT_EQ(dialogs(m), 0) << "scrolling (and the glide after it) is input";
    // 3700 steps have passed since the release, 100 more than a minute, so the dialog is due if
    // the glide ended within those 100.
    h.step(1900);
    EXPECT_EQ(dialogs(m), 1);
}

TEST_F(MenuLayerTest, ReturningToTheForegroundOpensOneReturnDialog) {
    MenuLayer* m = openMenu(ScrollLayer::kMainPage);
    // Called through the listener interface, so the test also holds the menu to being usable as
    // one. The second call must find the dialog already open and add none.
    tarvex::ForegroundListener* listener = m;
    listener->enterForeground();
    listener->enterForeground();
    EXPECT_EQ(dialogs(m), 1);
    // Back is ignored under the dialog, and the page takes no touches.
    h.back();
    finishFade();
    EXPECT_EQ(menu(), m);
    EXPECT_FALSE(m->leaving);
    // The start row would lead to the game; the menu still being there shows that the dialog kept
    // the touch from the page.
    tapNode(m->page->tappableWithTag(ScrollLayer::kGameStartRow));
    finishFade();
    EXPECT_EQ(menu(), m);
}

// Both inputs arrive before the menu has had a frame to leave, so the second can only be stopped
// by what the first one left behind. The director is driven directly to let the test decide when a
// frame passes.
TEST_F(MenuLayerTest, TwoBackPressesLeaveOnce) {
    const struct {
        const char* label;
        bool buttonFirst;
    } rows[] = {{"two keys", false}, {"button and key", true}};
    for (const auto& row : rows) {
        MenuLayer* m = openMenu(ScrollLayer::kShopPage);
        if (row.buttonFirst) {
            const eng::Vec2 at = worldCentre(backButton(m));
            h.director().touchDown(0, at);
            h.step();
            h.director().touchUp(0, at);
        } else {
            h.director().keyDown(eng::KeyCode::Back);
        }
        h.director().keyDown(eng::KeyCode::Back);
        h.step();
        EXPECT_TRUE(m->leaving) << row.label;
        EXPECT_EQ(effects(), std::vector<std::string>{"button"}) << row.label;
        // Building a menu calls showFooterAd once and openMenu has cleared the log, so a count of
        // 1 means a single replacement scene.
        EXPECT_EQ(host.count("showFooterAd"), 1u) << row.label << ": one new scene";
        finishFade();
        ASSERT_NE(menu(), nullptr);
        EXPECT_EQ(menu()->kind, ScrollLayer::kMainPage) << row.label;
    }
    // From the main page Back leads to the title screen.
    openMenu(ScrollLayer::kMainPage);
    h.back();
    finishFade();
    EXPECT_NE(layer<TitleLayer>(), nullptr);
}

TEST_F(MenuLayerTest, TheBackKeyWithThePrivacyWindowOpenClosesOnlyTheWindow) {
    MenuLayer* m = openMenu(ScrollLayer::kSettingsPage);
    const eng::Label* privacy = labelWithText(m->page, text("PrivacyPolicy"));
    ASSERT_NE(privacy, nullptr);
    // The label is only the text; its parent is the node that takes the tap.
    tapNode(privacy->getParent());
    eng::Node* window = m->getChildByName("modal_base");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getLocalZOrder(), 2000);
    // Longer than the 3600 steps after which an uncovered menu would open its dialog.
    h.step(3700);
    EXPECT_EQ(dialogs(m), 0) << "the window keeps the idle count at 0";

    // Drops the sound of the tap that opened the window, so the check for no effects covers only
    // the Back key.
    forget();
    h.back();
    EXPECT_EQ(m->getChildByName("modal_base"), nullptr);
    EXPECT_FALSE(m->leaving);
    finishFade();
    EXPECT_EQ(menu(), m);
    EXPECT_TRUE(effects().empty());

    // With the window gone, the same key leads back to the main page again.
    h.back();
    finishFade();
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->kind, ScrollLayer::kMainPage);
}

}  // namespace
}  // namespace tarvex::test
