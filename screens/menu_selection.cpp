// The menu scene's frame tick: idle time, the scroll bar's knob and what the
// page's chosen item does; and the other-games cards' one-second refresh.
#include <string>

#include "app/app_platform.h"
#include "run/game_layer.h"
#include "screens/menu_layer.h"
#include "screens/scroll_layer.h"
#include "services/helper.h"
#include "services/save_groups.h"
#include "services/text_format.h"

namespace {

constexpr float kIdleLimitSeconds = 60.f;

// Columns of a catalogue row the menu uses.
constexpr std::size_t kPackageColumn = 2;
constexpr std::size_t kLaunchKeyColumn = 3;
constexpr std::size_t kColumnsUsed = 4;

}  // namespace

void MenuLayer::update(float dt) {
    if (hasDialog() || getChildByName(kPrivacyBaseName)) {
        idleTime = 0.f;
        return;
    }
    idleTime += dt;
    if (idleTime > kIdleLimitSeconds) {
        openReturnDialog();
        idleTime = 0.f;
    }
    if (!page) return;
    if (page->scrollable) followPageWithKnob();

    const int chosen = page->getSelectedIndex();
    if (chosen < 0) return;
    idleTime = 0.f;
    // The shop sounds only a purchase.
    if (kind != ScrollLayer::kShopPage) Helper::playButton();
    switch (kind) {
        case ScrollLayer::kMainPage:
            chooseOnMainPage(chosen);
            break;
        case ScrollLayer::kShopPage:
            buyPowerUp(chosen);
            break;
        case ScrollLayer::kOtherGamesPage:
            openOtherGame(chosen);
            break;
        default:
            break;
    }
    page->setSelectedIndex(-1);
}

void MenuLayer::followPageWithKnob() {
    const float before = scrollKnob->getPositionY();
    const float travel = scrollTrack->getContentSize().height - scrollKnob->getContentSize().height;
    const float y = scrollTrack->getPositionY() + page->getScrollRatio() * travel;
    scrollKnob->setPositionY(y);
    scrollKnobWide->setPositionY(y);
    scrollTrackWide->setVisible(page->barDragging);
    scrollKnobWide->setVisible(page->barDragging);
    // Scrolling counts as input; a touch that moves nothing does not.
    if (y != before) idleTime = 0.f;
}

void MenuLayer::chooseOnMainPage(int tag) {
    switch (tag) {
        case ScrollLayer::kGameStartRow:
            go(GameLayer::sceneWithInt(1));
            break;
        case ScrollLayer::kPowerUpRow:
            go(sceneWithInt(ScrollLayer::kShopPage, 0, page->getScrollOffset()));
            break;
        case ScrollLayer::kOtherGamesRow:
            go(sceneWithInt(ScrollLayer::kOtherGamesPage, 0, page->getScrollOffset()));
            break;
        case ScrollLayer::kNewAppRow:
            AppPlatform::toStore(Helper::getNewAppId().c_str());
            break;
        case ScrollLayer::kTrackingHelpRow:
            AppPlatform::goATTSetting();
            break;
        default:
            break;
    }
}

void MenuLayer::buyPowerUp(int item) {
    {
        // The casher sounds before the sale; the batch keeps the purse the
        // check read until the sale has written it.
        tarvex::SaveBatch batch(tarvex::SaveGroup::Purchase);
        if (!Helper::canBuyPowerUp(item)) return;
        Helper::playCasher();
        Helper::purchasePowerUp(item);
    }
    AppPlatform::logEventCustom(
        tarvex::formatText("tarvex_buy_%s", Helper::getRankString(item).c_str()).c_str());
    // The shop again, where it was, with the new rank and purse.
    go(sceneWithInt(ScrollLayer::kShopPage, page->getScrollOffset(), returnOffset));
}

void MenuLayer::openOtherGame(int row) {
    if (row >= static_cast<int>(catalogue.size())) return;
    const std::vector<std::string>& app = catalogue[static_cast<std::size_t>(row)];
    if (app.size() < kColumnsUsed) return;
    const char* package = app[kPackageColumn].c_str();
    const std::string& launchKey = app[kLaunchKeyColumn];
    if (!AppPlatform::isAlreadyInstalled(package)) {
        AppPlatform::toStore(package);
        return;
    }
    // The first opening from here pays the bonus once.
    if (Helper::payPlayBonus(launchKey)) {
        Helper::playCoin();
        coinLabel->setString(Helper::addConma(Helper::getCurrentCoin()));
        if (eng::Node* card = page->tappableWithTag(row)) {
            card->getChildByTag(ScrollLayer::kInstallTag)->setVisible(false);
            card->getChildByTag(ScrollLayer::kGetCoinsTag)->setVisible(false);
            card->getChildByTag(ScrollLayer::kPlayTag)->setVisible(true);
        }
    }
    AppPlatform::toApp(package);
}

void MenuLayer::checkApp(float) {
    // Picks up apps installed while the player was away in the store.
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const std::vector<std::string>& app = catalogue[i];
        if (app.size() < kColumnsUsed || !page) continue;
        eng::Node* card = page->tappableWithTag(static_cast<int>(i));
        if (!card) continue;
        ScrollLayer::showCardState(card,
                                   AppPlatform::isAlreadyInstalled(app[kPackageColumn].c_str()),
                                   Helper::isPlayed(app[kLaunchKeyColumn]));
    }
}
