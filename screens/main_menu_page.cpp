// The main menu: GameStart with the records, PowerUp, OTHER, and the new-app
// and tracking-help rows when they apply.
#include <string>
#include <utility>

#include "app/app_platform.h"
#include "screens/menu_text.h"
#include "screens/scroll_layer.h"
#include "services/helper.h"
#include "services/localized_string.h"
#include "services/text_format.h"

namespace {

constexpr char kRowImage[] = "button_select.png";
constexpr float kRowStep = 140.f;
constexpr float kBottomMargin = 50.f;  // content height = rows * step + this
// The last row ends up just as far from the bottom: three rows give a height of 470 and row
// centres at 375, 235 and 95.
constexpr float kFirstRowFromTop = 95.f;
constexpr float kLabelX = 250.f;
constexpr float kLabelY = 55.f;
constexpr float kGameStartLabelY = 66.f;  // leaves room for the record line
constexpr int kPowerUpCount = 8;

const eng::Color3B kBlack(0, 0, 0);

// Power-ups the purse can raise now, the whole-life item too.
int affordablePowerUps() {
    // Read once, so the items are compared with the same purse.
    const int coins = Helper::getCurrentCoin();
    int n = 0;
    for (int i = 0; i < kPowerUpCount; ++i) {
        const int rank = Helper::getRank(i);
        // Each item is priced against the whole purse, not against what the others would leave:
        // 100 coins and two upgrades at 60 count as 2. The rank test comes first, so no price is
        // asked for an item already at its highest rank.
        if (rank < Helper::getItemMaxRank(i) && coins >= Helper::getItemPrice(i, rank)) ++n;
    }
    return n;
}

// Hangs a small figure on the row's upper right corner. A count below 1 adds nothing, so callers
// can pass their counts unchecked.
void addBadge(eng::Sprite* row, int count) {
    if (count < 1) return;
    const eng::Size rowSize = row->getContentSize();
    auto* badge = eng::Sprite::create("notice_icon.png");
    badge->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    badge->setPosition(rowSize.width - 10, rowSize.height - 10);
    const eng::Size badgeSize = badge->getContentSize();
    auto* figure = menu_text::label(menu_text::number(count), 24, eng::Color3B::WHITE);
    figure->setPosition(badgeSize.width / 2, badgeSize.height / 2);
    badge->addChild(figure);
    row->addChild(badge, 0);
}

}  // namespace

// Three rows are fixed and each flag adds one, so the height runs from 470 to 750. The flags must
// be the same ones that decide which rows are added, or the rows no longer fit the height.
float ScrollLayer::mainMenuHeight(bool newApp, bool trackingHelp) {
    const int rows = 3 + (newApp ? 1 : 0) + (trackingHelp ? 1 : 0);
    return kRowStep * static_cast<float>(rows) + kBottomMargin;
}

void ScrollLayer::buildMainMenu() {
    // An id of "-" means there is no new app to show. Both flags are read once, so the height and
    // the rows below agree.
    const bool newApp = Helper::getNewAppId() != "-";
    const bool trackingHelp = AppPlatform::isATTStatusDenied();
    contentHeight = mainMenuHeight(newApp, trackingHelp);

    float y = contentHeight - kFirstRowFromTop;
    // Adds one row and moves y down a step for the next, so the order of the calls is the order on
    // the screen from the top. The tag tells the rows apart, and the row and its label are
    // returned for callers that adjust them.
    auto addRow = [this, &y](int tag, const std::string& text) {
        auto* row = eng::Sprite::create(kRowImage);
        row->setTag(tag);
        row->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        row->setPosition(visibleSize.width / 2, y);
        tappables.emplace_back(row);
        addChild(row, 1);
        auto* label = menu_text::label(text, 32, kBlack);
        label->setPosition(kLabelX, kLabelY);
        row->addChild(label, 0);
        y -= kRowStep;
        return std::pair{row, label};
    };

    {
        auto [row, label] = addRow(kGameStartRow, LocalizedString("GameStart", ""));
        label->setPositionY(kGameStartLabelY);
        const std::string best =
            tarvex::formatText("%s %s m  %s coins", LocalizedString("BEST", ""),
                               Helper::addConma(Helper::getSavedHighScore(0)).c_str(),
                               Helper::addConma(Helper::getSavedHighScore(1)).c_str());
        auto* record = menu_text::label(best, 24, kBlack, eng::Vec2(0.5f, 0.f));
        record->setPosition(row->getContentSize().width / 2, 5);
        row->addChild(record, 1);
    }
    addBadge(addRow(kPowerUpRow, LocalizedString("PowerUp", "")).first, affordablePowerUps());
    addBadge(addRow(kOtherGamesRow, LocalizedString("OTHER", "")).first,
             Helper::howManyCanGetBounus());
    if (newApp) {
        const std::string text = tarvex::formatText("%s\n%s", LocalizedString("RECOM", ""),
                                                    Helper::getNewAppName().c_str());
        auto [row, label] = addRow(kNewAppRow, text);
        // Anchored at its top edge, the two-line text grows downwards from 5 units below the row's
        // upper edge and leaves the bottom to the store line.
        label->setAnchorPoint(eng::Vec2(0.5f, 1.f));
        label->setPositionY(row->getContentSize().height - 5);
        auto* toStore =
            menu_text::label(LocalizedString("to_store", ""), 24, kBlack, eng::Vec2(0.5f, 0.f));
        toStore->setPosition(kLabelX, 5);
        row->addChild(toStore, 1);
        // Used as a yes or no: the badge reads 1 or is absent.
        addBadge(row, Helper::shouldCheckNewAppAtStore() ? 1 : 0);
    }
    if (trackingHelp) {
        auto [row, label] = addRow(kTrackingHelpRow, LocalizedString("tracking_help", ""));
        label->setSystemFontSize(24);
        label->setHorizontalAlignment(eng::TextHAlign::Left);
        // Gives the text a line width 20 units narrower than the row, so that a long translation
        // wraps instead of running past the row's edges.
        label->setWidth(row->getContentSize().width - 20);
    }
}
