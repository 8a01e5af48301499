// What each page kind builds: rows, badges and tags of the main page, the
// shop's rows, the other-games cards and the settings toggles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "screens/menu_layer.h"
#include "screens/scroll_layer.h"
#include "services/helper.h"
#include "services/localized_string.h"
#include "tests/menu/menu_fixture.h"

namespace tarvex::test {
namespace {

// State goes in first and is read back from built nodes: a test writes what it needs through
// Helper, then calls open(), and opens the page again after a change, taking the new pointer each
// time.
class PagesTest : public MenuTest {
protected:
    ScrollLayer* open(int kind) {
        openMenu(kind);
        return page();
    }
    // The badge figure on a row, or "" without a badge.
    std::string badgeOn(const eng::Node* row) const {
        // Takes the first notice icon found under the row and reads the label that is its first
        // child. An icon must therefore have a child, because front() on an empty list is
        // undefined.
        std::vector<eng::Sprite*> badges = spritesOf(row, "notice_icon.png");
        if (badges.empty()) return "";
        return Harness::labelText(badges.front()->getChildren().front());
    }
    // The page's sprites tinted grey (unavailable buy buttons).
    static bool tinted(const eng::Node* node) {
        return node->getColor() == eng::Color3B(100, 100, 100);
    }
};

// The static height function is asked for all four flag pairs, since the built pages can't reach
// the tracking row. Each flag adds one 140 point row to 470, so both give 470 + 140 + 140 = 750.
TEST_F(PagesTest, TheMainPageHasThreeToFiveRowsAHundredAndFortyApart) {
    const struct {
        bool newApp, trackingHelp;
        float height;
    } heights[] = {{false, false, 470}, {true, false, 610}, {false, true, 610}, {true, true, 750}};
    for (const auto& row : heights) {
        EXPECT_EQ(ScrollLayer::mainMenuHeight(row.newApp, row.trackingHelp), row.height);
    }

    // This host never reports tracking as denied, so the built pages have three
    // or four rows.
    const struct {
        // An id of "-" gives the same three rows as no id at all. Only a real id adds the row with
        // tag 6, which goes in at the bottom and pushes the others up by 140.
        const char* newAppId;  // null: never received
        float height;
        std::vector<int> tags;
        // The top row sits 95 below the content's top and the last one 95 above its bottom: 610 -
        // 95 = 515, then 375, 235 and 95.
        std::vector<float> ys;
    } pages[] = {
        {nullptr, 470, {1, 2, 4}, {375, 235, 95}},
        {"-", 470, {1, 2, 4}, {375, 235, 95}},
        {"com.velmorak.skyhop", 610, {1, 2, 4, 6}, {515, 375, 235, 95}},
    };
    // The null case has to come first, because nothing in the loop takes a saved id away again.
    for (const auto& row : pages) {
        if (row.newAppId) Helper::saveNewAppId(row.newAppId);
        ScrollLayer* p = open(ScrollLayer::kMainPage);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->contentHeight, row.height);
        // A wrong count must end the test here, as the loop below indexes tappables by the
        // expected tags.
        ASSERT_EQ(p->tappables.size(), row.tags.size());
        for (std::size_t i = 0; i < row.tags.size(); ++i) {
            const eng::Sprite* r = p->tappables[i].get();
            EXPECT_EQ(r->imageName(), "button_select.png");
            EXPECT_EQ(r->getTag(), row.tags[i]);
            EXPECT_EQ(r->getPosition(), eng::Vec2(320, row.ys[i]));
            EXPECT_EQ(r->getParent(), p);
        }
    }
}

TEST_F(PagesTest, GameStartCarriesTheRecords) {
    // Each record is stored together with the hash worked out from the same value and index. Index
    // 0 ends up as the metres and index 1 as the coins of the record line.
    Helper::saveHighScore(12345, 0);
    Helper::saveHighScoreHash(Helper::calcHash(12345, 0), 0);
    Helper::saveHighScore(987, 1);
    Helper::saveHighScoreHash(Helper::calcHash(987, 1), 1);
    ScrollLayer* p = open(ScrollLayer::kMainPage);
    const eng::Sprite* start = p->tappableWithTag(ScrollLayer::kGameStartRow);
    const eng::Label* title = labelWithText(start, text("GameStart"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getPosition(), eng::Vec2(250, 66));
    // Both records share one label, with two spaces between them. 12345 gets a thousands comma,
    // while 987 is too short for one.
    const eng::Label* record = labelWithText(start, text("BEST") + " 12,345 m  987 coins");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getPosition(), eng::Vec2(250, 5));
    EXPECT_EQ(record->getAnchorPoint(), eng::Vec2(0.5f, 0.f));
}

// At rank 0, items 0 to 5 cost 50, item 7 costs 300 and item 6 costs 30000. With 300 coins that
// makes 6 + 1 = 7, and with item 0 finished 5 + 1 = 6.
TEST_F(PagesTest, ThePowerUpBadgeCountsEveryAffordableUnfinishedPowerUp) {
    const struct {
        int coins;
        int maxedItem;  // -1 none
        std::string badge;
    } rows[] = {
        {0, -1, ""},                      // nothing affordable: no badge
        {49, -1, ""},     {50, -1, "6"},  // the six 50-coin first levels
        {300, -1, "7"},                   // and a temporary life
        {300, 0, "6"},                    // item 0 at its top rank
        {30000, -1, "8"},                 // and the first spare life
    };
    for (const auto& row : rows) {
        // Ranks outlive a reopened page, so they are reset for each row. Otherwise item 0 would
        // still be at rank 4 in the last row and the badge would read 7 instead of 8.
        for (int i = 0; i < 8; ++i) Helper::setRank(i, 0);
        if (row.maxedItem >= 0) Helper::setRank(row.maxedItem, 4);
        Helper::saveCurrentCoin(row.coins);
        ScrollLayer* p = open(ScrollLayer::kMainPage);
        EXPECT_EQ(badgeOn(p->tappableWithTag(ScrollLayer::kPowerUpRow)), row.badge) << row.coins;
    }
}

// The badge starts at the full catalogue size because no app has been played yet. Once all are
// marked as played it disappears rather than showing 0.
TEST_F(PagesTest, TheOtherGamesBadgeCountsAppsThatStillPayAndTheNewAppRowItsNotice) {
    const auto catalogue = Helper::getIconInfos();
    ScrollLayer* p = open(ScrollLayer::kMainPage);
    EXPECT_EQ(badgeOn(p->tappableWithTag(ScrollLayer::kOtherGamesRow)),
              std::to_string(catalogue.size()));
    // Column 3 of a catalogue entry is the key under which an app is marked as played. The page is
    // then built again to get a new count.
    for (const auto& app : catalogue) Helper::setPlayed(app[3]);
    p = open(ScrollLayer::kMainPage);
    EXPECT_EQ(badgeOn(p->tappableWithTag(ScrollLayer::kOtherGamesRow)), "");

    Helper::saveNewAppId("com.velmorak.skyhop");
    Helper::saveNewAppName("Sky Hop");
    // The row is there with and without the notice; the flag decides only whether it carries a
    // badge reading "1".
    for (bool notice : {false, true}) {
        Helper::setCheckNewAppAtStore(notice);
        p = open(ScrollLayer::kMainPage);
        const eng::Sprite* row = p->tappableWithTag(ScrollLayer::kNewAppRow);
        ASSERT_NE(row, nullptr);
        const eng::Label* name = labelWithText(row, text("RECOM") + "\nSky Hop");
        ASSERT_NE(name, nullptr);
        // Anchored at its top centre, the two-line name hangs down from y = 105, so a longer text
        // grows downwards.
        EXPECT_EQ(name->getAnchorPoint(), eng::Vec2(0.5f, 1.f));
        EXPECT_EQ(name->getPosition(), eng::Vec2(250, 105));
        EXPECT_NE(labelWithText(row, text("to_store")), nullptr);
        EXPECT_EQ(badgeOn(row), notice ? "1" : "");
    }
}

// Three different reasons keep an item from being offered: no rank left (item 0), too few coins
// (item 6, 30000 against 6000) and a full stock (item 7, although 300 would be affordable).
TEST_F(PagesTest, TheShopShowsEachPowerUpAndOffersOnlyWhatCanBeBought) {
    // Item 0 maxed, item 1 at rank 2 (5000, affordable), item 6 too dear,
    // item 7 holding 999 lives.
    Helper::setRank(0, 4);
    Helper::setRank(1, 2);
    Helper::setRank(7, 999);
    Helper::saveCurrentCoin(6000);
    ScrollLayer* p = open(ScrollLayer::kShopPage);
    // Eight plates of 170 take 1360, and 40 are left blank above and below them: 1360 + 80 = 1440.
    EXPECT_EQ(p->contentHeight, 1440);

    // Both lists are indexed by item number below, so the test relies on the sprites being found
    // in item order.
    const std::vector<eng::Sprite*> plates = spritesOf(p, "item_plate.png");
    const std::vector<eng::Sprite*> buttons = spritesOf(p, "powerup_button.png");
    ASSERT_EQ(plates.size(), 8u);
    ASSERT_EQ(buttons.size(), 8u);
    std::vector<int> offered;
    // Tappables hold just the buttons that can be bought. The other three buttons are still drawn,
    // in grey, but have no entry here.
    for (const auto& t : p->tappables) offered.push_back(t->getTag());
    EXPECT_EQ(offered, (std::vector<int>{1, 2, 3, 4, 5}));

    for (int i = 0; i < 8; ++i) {
        const float y = 1400.f - 170.f * static_cast<float>(i);
        EXPECT_EQ(plates[i]->getPosition(), eng::Vec2(5, y)) << i;
        EXPECT_EQ(plates[i]->getAnchorPoint(), eng::Vec2(0, 1)) << i;
        EXPECT_EQ(spritesOf(plates[i], Helper::getItemImageName(i)).size(), 1u) << i;
        EXPECT_EQ(buttons[i]->getTag(), i);
        EXPECT_EQ(buttons[i]->getPosition(), eng::Vec2(125 + 358, y)) << i;
        // The bounds follow from the state set above: items 1 to 5 are affordable and unfinished,
        // 0, 6 and 7 are not offered.
        const bool canBuy = i >= 1 && i <= 5;
        EXPECT_EQ(tinted(buttons[i]), !canBuy) << i;
        EXPECT_NE(labelWithText(buttons[i], text(i == 7 ? "get" : "powerup")), nullptr) << i;
    }

    // The maxed item: full bar, no price, "4/4".
    const eng::Label* maxed = labelWithText(p, "4/4");
    ASSERT_NE(maxed, nullptr);
    EXPECT_EQ(maxed->getPosition(), eng::Vec2(60, 1400 - 110 - 10));
    std::vector<eng::ColorLayer*> reds;
    // The filled part of a rank bar is recognised by its pure red colour alone. Item 7 has no bar,
    // so reds[i] belongs to item i for 0 to 6.
    for (eng::ColorLayer* layer : all<eng::ColorLayer>(p)) {
        const eng::Color3B c = layer->getColor();
        if (c == eng::Color3B(255, 0, 0)) reds.push_back(layer);
    }
    ASSERT_EQ(reds.size(), 7u) << "a bar for every power-up but the temporary life";
    // The width is 340 times rank over 4: rank 4 fills it, rank 2 gives 170, and rank 0 leaves a
    // layer of width 0 that still counts among the seven.
    EXPECT_EQ(reds[0]->getContentSize(), eng::Size(340, 16));
    EXPECT_EQ(reds[1]->getContentSize(), eng::Size(170, 16));
    EXPECT_EQ(reds[2]->getContentSize(), eng::Size(0, 16));

    // Prices: every unfinished item and the temporary life; none for item 0.
    EXPECT_EQ(spritesOf(p, "coin_icon_s.png").size(), 7u);
    // This is item 1's price at rank 2. The label is anchored at its right edge, so prices of
    // different lengths end at the same x of 603.
    const eng::Label* price = labelWithText(p, "5,000");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getPosition(), eng::Vec2(603, 1400 - 170 - 64 - 30));
    EXPECT_EQ(price->getAnchorPoint(), eng::Vec2(1, 0.5f));
    EXPECT_NE(labelWithText(p, "30,000"), nullptr) << "item 6 at rank 0";
    EXPECT_NE(labelWithText(p, "300"), nullptr) << "the temporary life always shows its price";
    EXPECT_NE(labelWithText(p, "× 999"), nullptr);
    EXPECT_NE(labelWithText(p, Helper::getItemDesc(0, 4)), nullptr);
}

// Cards fill the lines from left to right, so 23 of them need 12 lines. The first three cards are
// put into three different states: installed, installed and played, and not installed.
TEST_F(PagesTest, OtherGamesCardsStandTwoPerLineWithTheirState) {
    const auto catalogue = Helper::getIconInfos();
    const std::size_t n = catalogue.size();
    ASSERT_EQ(n, 23u) << "the Android catalogue";
    // Two columns identify an app: column 2 is used for the installed check and column 3 for the
    // played mark.
    setInstalled(catalogue[0][2], true);
    setInstalled(catalogue[1][2], true);
    Helper::setPlayed(catalogue[1][3]);
    ScrollLayer* p = open(ScrollLayer::kOtherGamesPage);

    const eng::Label* title = labelWithText(p, text("OtherGamesCoinPresent"));
    ASSERT_NE(title, nullptr);
    // T is the strip kept for the title, its text height plus 40. The title is centred in it and
    // the cards start below it.
    const float T = title->getContentSize().height + 40;
    EXPECT_FLOAT_EQ(p->contentHeight, 12 * 304 + T + 40);
    EXPECT_EQ(title->getPosition(), eng::Vec2(320, p->contentHeight - T / 2));
    ASSERT_EQ(p->tappables.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
        const eng::Sprite* card = p->tappables[i].get();
        EXPECT_EQ(card->getTag(), static_cast<int>(i));
        const float x = (i % 2 ? 0.75f : 0.25f) * 590.f;
        const float y = p->contentHeight - T - 167 - 304.f * static_cast<float>(i / 2);
        EXPECT_EQ(card->getPosition(), eng::Vec2(x, y)) << i;
    }
    // The 23rd card is alone on the last line, at the left.
    EXPECT_EQ(p->tappables[22]->getPositionX(), 0.25f * 590.f);

    const struct {
        std::size_t row;
        // An app not installed shows the install button and the new badge, one installed but not
        // played offers coins, and one already played can just be played.
        bool install, getCoins, play, badge;
    } states[] = {{0, false, true, false, false},
                  {1, false, false, true, false},
                  {2, true, false, false, true}};
    for (const auto& s : states) {
        const eng::Node* card = p->tappables[s.row].get();
        // All the state nodes exist on each of these cards whatever its state; only their
        // visibility differs. That is why the lookup by tag needs no null check.
        EXPECT_EQ(card->getChildByTag(ScrollLayer::kInstallTag)->isVisible(), s.install);
        EXPECT_EQ(card->getChildByTag(ScrollLayer::kGetCoinsTag)->isVisible(), s.getCoins);
        EXPECT_EQ(card->getChildByTag(ScrollLayer::kPlayTag)->isVisible(), s.play);
        EXPECT_EQ(card->getChildByTag(ScrollLayer::kNewBadgeTag)->isVisible(), s.badge);
        EXPECT_EQ(spritesOf(card, catalogue[s.row][0]).front()->getPosition(), eng::Vec2(128, 194));
        EXPECT_NE(labelWithText(card, catalogue[s.row][1]), nullptr);
    }
}

// Each row has places at x = 301 and x = 489. The marker stands on the current state, 301 for
// sound and 489 for muted, and the toggle lies over the other one.
TEST_F(PagesTest, SettingsTogglesCoverTheStateATapTurnsTo) {
    const struct {
        bool mutedMusic, mutedEffects;
    } rows[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& row : rows) {
        Helper::setMuteMe(row.mutedMusic);
        Helper::setMuteSe(row.mutedEffects);
        ScrollLayer* p = open(ScrollLayer::kSettingsPage);
        EXPECT_EQ(p->contentHeight, 835);
        EXPECT_TRUE(p->tappables.empty());
        const std::vector<eng::Sprite*> images = spritesOf(p, "setting_button.png");
        std::vector<const eng::Sprite*> markers;
        for (const eng::Sprite* s : images) {
            // Markers share their image with other sprites of the page, so the tint is what tells
            // them apart.
            if (s->getColor() == eng::Color3B(247, 171, 166)) markers.push_back(s);
        }
        ASSERT_EQ(markers.size(), 2u);
        const bool muted[] = {row.mutedMusic, row.mutedEffects};
        for (int r = 0; r < 2; ++r) {
            const float y = 740.f - 140.f * static_cast<float>(r);
            EXPECT_EQ(markers[r]->getPosition(), eng::Vec2(muted[r] ? 489 : 301, y));
            // The toggle's menu: the one at row y that is not a wide button.
            const eng::MenuItem* toggle = nullptr;
            for (eng::MenuItem* item : all<eng::MenuItem>(p)) {
                // The position is read from the item's parent menu. The exact float comparison
                // works because y is a whole number, 740 or 600.
                if (item->getParent()->getPositionY() == y) toggle = item;
            }
            ASSERT_NE(toggle, nullptr);
            EXPECT_EQ(toggle->getParent()->getPosition(), eng::Vec2(muted[r] ? 301 : 489, y));
            // The tag holds the current state, 1 for muted, and not the state the tap would bring.
            EXPECT_EQ(toggle->getTag(), muted[r] ? 1 : 0);
            EXPECT_NE(labelWithText(p, r == 0 ? text("BGM") : text("SE")), nullptr);
        }
        EXPECT_NE(labelWithText(p, "ON"), nullptr);
        EXPECT_NE(labelWithText(p, "OFF"), nullptr);
        for (const char* key : {"WriteReview", "PrivacyPolicy", "bug_report"}) {
            const eng::Label* label = labelWithText(p, text(key));
            ASSERT_NE(label, nullptr) << key;
            // The label has to be a direct child of a menu item, which shows that the text belongs
            // to a control and isn't just drawn on the page.
            EXPECT_NE(dynamic_cast<const eng::MenuItem*>(label->getParent()), nullptr) << key;
        }
    }
}

}  // namespace
}  // namespace tarvex::test
