// The power-up shop: one row per power-up with its plate, rank bar, buy
// button, next level's description, rank and price. The menu scene makes the
// purchase when a buy button is chosen.
#include "screens/menu_text.h"
#include "screens/scroll_layer.h"
#include "services/helper.h"
#include "services/localized_string.h"
#include "services/text_format.h"

namespace {

constexpr float kShopHeight = 1440.f;
constexpr float kFirstRowTop = 1400.f;
// Rows hang from their top edges: row 0 starts at 1400 and seven steps of 170 put row 7 at 210. A
// ninth row would start at 40, so a larger count also needs a taller page and a higher first row.
constexpr float kRowStep = 170.f;
constexpr int kPowerUpCount = 8;
constexpr float kCaptionSideRoom = 6.f;  // a buy button's caption from its sides
// The temporary life is a count, not a level: no rank bar, "get" instead of
// "powerup" and a price at any rank.
constexpr int kTempLife = 7;

constexpr float kPlateX = 5.f;
constexpr float kGap = 10.f;  // between the plate and the bar, the bar and the button
constexpr float kBarWidth = 348.f;
constexpr float kBarHeight = 24.f;
constexpr float kBarInset = 4.f;
// The inner size is the bar less the inset on both sides: 348 - 2 * 4 = 340 and 24 - 2 * 4 = 16.
// Change one of these and the others must follow, or the frame turns uneven.
constexpr float kBarInnerWidth = 340.f;
constexpr float kBarInnerHeight = 16.f;
// This comes to 358, the bar's full 348 plus the gap. The temporary life's button uses it too,
// though that row has no bar, so the buttons stay in one column.
constexpr float kButtonX = kBarInnerWidth + 8 + kGap;  // from the bar's left edge
constexpr float kDescBelowBar = 29.f;

const eng::Color3B kBlack(0, 0, 0);
const eng::Color3B kWhite(255, 255, 255);
const eng::Color3B kUnavailableTint(100, 100, 100);

}  // namespace

// The purse is read once, before the loop, so the rows are judged against the same amount. Tints
// and tappables therefore describe the coins and ranks at the moment of building; nothing here
// updates a row afterwards.
void ScrollLayer::buildShop() {
    contentHeight = kShopHeight;
    const int coins = Helper::getCurrentCoin();
    for (int i = 0; i < kPowerUpCount; ++i) {
        const float y = kFirstRowTop - kRowStep * static_cast<float>(i);
        const int maximum = Helper::getItemMaxRank(i);
        const int rank = Helper::getRank(i);
        // For a levelled item at full rank this price is neither drawn nor compared, because the
        // tests below look at the rank first.
        const int price = Helper::getItemPrice(i, rank);
        const bool tempLife = i == kTempLife;

        auto* plate = eng::Sprite::create("item_plate.png");
        plate->setAnchorPoint(eng::Vec2(0.f, 1.f));
        plate->setPosition(kPlateX, y);
        addChild(plate, 1);
        const eng::Size plateSize = plate->getContentSize();
        auto* picture = eng::Sprite::create(Helper::getItemImageName(i));
        picture->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        picture->setPosition(plateSize.width / 2, plateSize.height / 2);
        plate->addChild(picture);
        const float x = kPlateX + plateSize.width + kGap;

        if (!tempLife) {
            auto* bar =
                eng::ColorLayer::create(eng::Color4B(244, 142, 23, 255), kBarWidth, kBarHeight);
            bar->setAnchorPoint(eng::Vec2(0.f, 1.f));
            bar->setPosition(x, y);
            addChild(bar, 1);
            auto* well = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 255), kBarInnerWidth,
                                                 kBarInnerHeight);
            well->setAnchorPoint(eng::Vec2(0.f, 0.f));
            well->setPosition(kBarInset, kBarInset);
            bar->addChild(well);
            // Rank 2 of 5 fills 2 * 340 / 5 = 136 units; rank 0 leaves the well black and full
            // rank covers it.
            const float filled =
                static_cast<float>(rank) * kBarInnerWidth / static_cast<float>(maximum);
            auto* level =
                eng::ColorLayer::create(eng::Color4B(255, 0, 0, 255), filled, kBarInnerHeight);
            level->setAnchorPoint(eng::Vec2(0.f, 0.f));
            level->setPosition(0, 0);
            well->addChild(level);
        }

        auto* button = eng::Sprite::create("powerup_button.png");
        // The tag carries the item's index, which tells whoever receives the button which power-up
        // it stands for.
        button->setTag(i);
        button->setAnchorPoint(eng::Vec2(0.f, 1.f));
        button->setPosition(x + kButtonX, y);
        addChild(button, 1);
        const eng::Size buttonSize = button->getContentSize();
        auto* caption =
            menu_text::label(LocalizedString(tempLife ? "get" : "powerup", ""), 24, kBlack);
        caption->setPosition(buttonSize.width / 2, buttonSize.height / 2);
        menu_text::fitWidth(caption, buttonSize.width - 2 * kCaptionSideRoom);
        button->addChild(caption);

        auto* desc = menu_text::label(Helper::getItemDesc(i, rank), 28, kWhite, eng::Vec2(0.f, 1.f),
                                      eng::TextHAlign::Left);
        desc->setWidth(kBarWidth);
        // The text starts 5 units under the 24-unit bar, or at the row's top where there is no
        // bar.
        desc->setPosition(x, tempLife ? y : y - kDescBelowBar);
        addChild(desc, 1);

        const std::string rankText = tempLife ? tarvex::formatText("× %d", rank)
                                              : tarvex::formatText("%d/%d", rank, maximum);
        auto* rankLabel = menu_text::label(rankText, 28, kWhite, eng::Vec2(0.5f, 1.f));
        rankLabel->setPosition(kPlateX + plateSize.width / 2, y - plateSize.height - 10);
        addChild(rankLabel);

        if (rank < maximum || tempLife) {
            auto* priceLabel =
                menu_text::label(tarvex::formatText("%s", Helper::addConma(price).c_str()), 28,
                                 kWhite, eng::Vec2(1.f, 0.5f));
            priceLabel->setPosition(button->getPositionX() + buttonSize.width,
                                    y - buttonSize.height - 30);
            addChild(priceLabel);
            auto* coin = eng::Sprite::create("coin_icon_s.png");
            coin->setAnchorPoint(eng::Vec2(1.f, 0.5f));
            // The price is anchored at its right edge, so its width has to be subtracted to find
            // its left one. A label 60 wide puts the coin's right edge 65 units left of the
            // button's.
            coin->setPosition(priceLabel->getPositionX() - priceLabel->getContentSize().width - 5,
                              priceLabel->getPositionY());
            addChild(coin);
        }

        // The temporary life shows its price at any rank, yet its button obeys the same two
        // conditions as the rest. A button that fails either one stays out of tappables and is
        // darkened.
        if (rank < maximum && coins >= price) {
            tappables.emplace_back(button);
        } else {
            button->setColor(kUnavailableTint);
        }
    }
}
