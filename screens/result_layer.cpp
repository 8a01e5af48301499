/*
 * Shows the end of a run: distance, coins, record marks, the purse counting up and then the panel
 * with the ways onward. initWithInt books the run through Helper first and builds the view
 * afterwards, so the animation only replays a settled result. A tip dialog, if one opens, holds
 * back update, which otherwise counts the purse up, raises the panel and then unschedules itself.
 * The video bonus runs beside this: movie_button_pushed starts a poll, rewardReported sets a flag,
 * and checkMovieReward turns the flag into a pop-up and a new purse text.
 */
#include "screens/result_layer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ad_control.h"
#include "app/app_platform.h"
#include "screens/menu_layer.h"
#include "screens/modal_layer.h"
#include "screens/modal_protocol.h"
#include "screens/site_caption.h"
#include "services/helper.h"
#include "services/localized_string.h"

namespace {

constexpr float kPanelHeight = 218.f;
// The upper block's baseline stands this far above the panel's resting top.
constexpr float kUpperBlockGap = 130.f;
// The panel waits below the screen, fully hidden, until the count-up is done.
constexpr float kPanelStartY = -100.f - kPanelHeight;
constexpr float kPanelRisePerFrame = 10.f;
// Frames over which the purse counts up by the run's coins.
constexpr double kCountUpFrames = 120.0;
constexpr int kMinimumBonus = 50;
constexpr int kBonusFactor = 3;
constexpr int kPurseDisplayCap = 999999999;
// The tips counter stops here: the movement tip is due from this count on.
constexpr int kMoveTipCount = 3;
constexpr int kItemCount = 8;
constexpr float kShareButtonSize = 100.f;
constexpr float kPopUpRise = 70.f;
constexpr float kPopUpSeconds = 2.f;
constexpr float kFadeSeconds = 0.3f;
constexpr float kRewardPollSeconds = 1.f;

const eng::Color4B kBlack(0, 0, 0, 255);
const eng::Color4B kYellow(255, 255, 0, 255);
const eng::Color3B kPressedTint(100, 100, 100);

std::string format(const char* fmt, const std::string& a) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, fmt, a.c_str());
    return buffer;
}

eng::Label* makeText(const std::string& text, float size, eng::Color4B colour, eng::Vec2 anchor) {
    auto* label = eng::Label::createWithSystemFont(text, Helper::getFontToUse(), size);
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    return label;
}

// A menu item of an image and the same image darkened while pressed.
eng::MenuItem* makeImageItem(const std::string& image, eng::MenuItem::Callback callback) {
    auto* pressed = eng::Sprite::create(image);
    pressed->setColor(kPressedTint);
    return eng::MenuItem::create(eng::Sprite::create(image), pressed, std::move(callback));
}

}  // namespace

eng::Scene* ResultLayer::sceneWithInt(int runMeters, int runCoins) {
    auto* scene = eng::Scene::create();
    if (ResultLayer* layer = create()) {
        layer->initWithInt(runMeters, runCoins);
        scene->addChild(layer);
    }
    return scene;
}

ResultLayer* ResultLayer::create() {
    auto* layer = new ResultLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ResultLayer::~ResultLayer() = default;

// Hands the run to Helper::creditRun on each call, so it is to be called once per finished run.
// The order inside matters: credit, then labels, then tips, because openTips reads the purse after
// the credit, and the ad choice at the end depends on whether a tip opened.
ResultLayer* ResultLayer::initWithInt(int runMeters, int runCoins) {
    if (!eng::Layer::init()) return nullptr;
    setName("ResultLayer");
    meters = runMeters;
    coins = runCoins;
    modal = nullptr;
    busy = false;
    startCoinsAfterModal = false;
    countUp = 0.f;
    bonusShown = 0;

    // The purse, the records and the tips counter are final before any
    // animation starts.
    const Helper::RunCredit credit = Helper::creditRun(meters, coins);
    purseBefore = credit.purseBefore;
    const bool distanceRecord = credit.distanceRecord;
    const bool coinRecord = credit.coinRecord;
    // Submitted after every run, a record or not.
    AppPlatform::sendScore(0, credit.bestDistance);
    AppPlatform::sendScore(1, credit.bestCoins);

    // Three times the run's coins, but at least 50: 16 coins give 48 and so 50, while 17 give 51.
    bonusCoins = kBonusFactor * coins > kMinimumBonus ? kBonusFactor * coins : kMinimumBonus;

    visibleSize = eng::Director::get().getVisibleSize();
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    downBlank = Helper::getDownBlank();
    panelHeight = kPanelHeight;
    const float y0 = downBlank + kPanelHeight + kUpperBlockGap;

    auto* background = eng::ColorLayer::create(kBlack, W, H);
    background->setAnchorPoint(eng::Vec2(0, 0));
    background->setPosition(0, 0);
    addChild(background, 0);

    const eng::Color4B white(255, 255, 255, 255);
    auto* distance = makeText(format("%s m", Helper::addConma(meters)), 38, white, {0.5f, 1.f});
    distance->setPosition((W - 100) * 0.25f, y0);
    addChild(distance, 1);

    auto* coinsLabel = makeText(Helper::addConma(coins), 38, white, {0.5f, 1.f});
    coinsLabel->setPosition((W - 100) * 0.75f, y0);
    addChild(coinsLabel, 1);
    const eng::Size coinsSize = coinsLabel->getContentSize();
    auto* smallCoin = eng::Sprite::create("coin_icon_s.png");
    smallCoin->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    smallCoin->setPosition(coinsLabel->getPositionX() - coinsSize.width / 2 - 10,
                           coinsLabel->getPositionY() - coinsSize.height / 2);
    addChild(smallCoin, 1);

    if (distanceRecord) {
        auto* mark = makeText(LocalizedString("NewRecord", ""), 26, kYellow, {0.5f, 1.f});
        mark->setPosition(distance->getPositionX(), y0 - 60);
        addChild(mark, 1);
    }
    if (coinRecord) {
        auto* mark = makeText(LocalizedString("NewRecord", ""), 28, kYellow, {0.5f, 1.f});
        mark->setPosition(coinsLabel->getPositionX(), y0 - 60);
        addChild(mark, 1);
    }

    // Share: the image scaled to a 100-unit square whose top-right corner is
    // at (W, y0); the item keeps the image's own size.
    auto* shareNormal = eng::Sprite::create("twitter.png");
    auto* sharePressed = eng::Sprite::create("twitter.png");
    sharePressed->setColor(kPressedTint);
    const float w = shareNormal->getContentSize().width;
    if (w > 0) {
        shareNormal->setScale(kShareButtonSize / w);
        sharePressed->setScale(kShareButtonSize / w);
    }
    auto* share = eng::MenuItem::create(shareNormal, sharePressed,
                                        [this](eng::Ref* s) { twitter_button_pushed(s); });
    share->setAnchorPoint(eng::Vec2(1.f, 1.f));
    // For an image 200 wide the item's right edge goes to W + 100 and its left edge to W - 100,
    // which is where the picture, shrunk to 100 units, begins.
    share->setPosition(W + w - kShareButtonSize, y0 + w - kShareButtonSize);
    auto* shareMenu = eng::Menu::create({share});
    shareMenu->setPosition(0, 0);
    addChild(shareMenu, 1);

    purseLabel = makeText("", 38, white, {0.5f, 0.5f});
    purseLabel->setPosition(W * 0.5f, y0 - 170);
    addChild(purseLabel, 1);
    coinIcon = eng::Sprite::create("coin_icon.png");
    coinIcon->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    coinIcon->setPosition(0, purseLabel->getPositionY());

    // The video offer waits off screen unless a video can be shown now.
    movieItem = makeImageItem("movie_button.png", [this](eng::Ref* s) { movie_button_pushed(s); });
    movieItem->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    movieItem->setPosition(2 * W, y0 - 170);
    const eng::Size movieSize = movieItem->getContentSize();
    auto* offer = makeText(LocalizedString("GetCoinsByMovie", ""), 24, kBlack, {0.5f, 1.f});
    offer->setPosition(movieSize.width / 2, movieSize.height - 5);
    movieItem->addChild(offer, 1);
    auto* bonus = makeText(format("+ %s", Helper::addConma(bonusCoins)), 32, kBlack, {0.5f, 0.f});
    bonus->setPosition(movieSize.width / 2 - 17, 10);
    movieItem->addChild(bonus, 1);
    auto* movieMenu = eng::Menu::create({movieItem});
    movieMenu->setPosition(0, 0);
    addChild(movieMenu, 1);

    // Offer and purse share the row, each on its quarter line. This has to come before
    // updateCoinLabel, which places the coin icon by the label's x; done later, the icon would
    // stand beside the old centre until the next update.
    if (AdControl::canShowRewardAd()) {
        movieItem->setPositionX(W * 0.75f);
        purseLabel->setPositionX(W * 0.25f);
    }

    updateCoinLabel(purseBefore);
    addChild(coinIcon, 1);

    buildPanel();

    openTips();

    scheduleUpdate();

    // With a tip open, the rectangle ad and the coin pop-up wait, and update starts both once the
    // dialog is gone. Without one they start here.
    if (modal) {
        AdControl::hideFooterAd();
        AdControl::hideRectangleAd();
    } else {
        startAddCoin();
        AdControl::hideFooterAd();
        AdControl::showRectangleAd();
    }
    return this;
}

// The buttons are children of the panel, so raising it in update brings them in too. It starts at
// -100 - 218 = -318, its top 100 units under the screen's edge.
void ResultLayer::buildPanel() {
    const float W = visibleSize.width;
    bottomPanel = eng::ColorLayer::create(kBlack, W, kPanelHeight);
    bottomPanel->setAnchorPoint(eng::Vec2(0, 0));
    bottomPanel->setPosition(0, kPanelStartY);
    addChild(bottomPanel, 0);

    auto pushed = [this](eng::Ref* s) { button_pushed(s); };
    auto addCaption = [](eng::MenuItem* item, const char* text) {
        const eng::Size size = item->getContentSize();
        auto* caption = eng::Label::createWithSystemFont(text, Helper::getFontToUse(), 34,
                                                         eng::Size(0, 0), eng::TextHAlign::Center);
        caption->setTextColor(kBlack);
        caption->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        caption->setPosition(size.width / 2, size.height / 2);
        item->addChild(caption, 1);
    };

    auto* toMenu = makeImageItem("small_button.png", pushed);
    toMenu->setTag(kMenuButton);
    toMenu->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    toMenu->setPosition(W * 0.25f, 0);
    addCaption(toMenu, LocalizedString("To_Course_Select", ""));

    auto* otherGames = makeImageItem("small_button.png", pushed);
    otherGames->setTag(kOtherGamesButton);
    otherGames->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    otherGames->setPosition(W * 0.75f, 0);
    addCaption(otherGames, LocalizedString("OtherWork", ""));
    const eng::Size size = otherGames->getContentSize();
    auto* site = eng::Label::createWithSystemFont(makerSiteHostName(), Helper::getFontToUse(), 20,
                                                  eng::Size(0, 0), eng::TextHAlign::Center);
    site->setTextColor(kBlack);
    site->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    site->setPosition(size.width / 2, 5);
    otherGames->addChild(site, 1);
    if (Helper::shouldCheckNewAppAtWeb()) {
        auto* mark = eng::Sprite::create("new_icon.png");
        mark->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        mark->setPosition(size.width - 10, size.height - 10);
        otherGames->addChild(mark, 0);
    }

    auto* menu = eng::Menu::create({toMenu, otherGames});
    menu->setPosition(0, 0);
    bottomPanel->addChild(menu, 1);
}

// Checks over the items whether one has been bought (rank above 0) and whether the purse, this
// run's coins included, covers the price of at least one at its current rank. A player who has
// bought something, or cannot pay for anything yet, falls through to the movement tip.
void ResultLayer::openTips() {
    const int count = Helper::getGameOverCount();
    const int purse = Helper::getCurrentCoin();
    bool nothingBought = true;
    bool canBuySome = false;
    for (int item = 0; item < kItemCount; ++item) {
        const int rank = Helper::getRank(item);
        if (rank > 0) nothingBought = false;
        if (purse >= Helper::getItemPrice(item, rank)) canBuySome = true;
    }
    if (nothingBought && canBuySome) {
        // Takes precedence: the movement tip is not considered on this run.
        if (!modal) {
            openTip(kPowerUpTip, LocalizedString("powerup_tips_subject", ""),
                    LocalizedString("powerup_tips_body", ""), {"OK"});
        }
        return;
    }
    if (count >= kMoveTipCount && !modal) {
        openTip(kMoveTip, LocalizedString("move_tips_subject", ""),
                LocalizedString("move_tips_body", ""), {"OK", LocalizedString("no_thank_you", "")});
    }
}

// If no dialog could be made, modal and startCoinsAfterModal keep their values, and initWithInt
// goes on as if no tip were due.
void ResultLayer::openTip(int kind, const char* title, const char* body,
                          std::vector<std::string> labels) {
    ModalLayer* dialog = ModalLayer::create(kind, title, body, std::move(labels));
    if (!dialog) return;
    modal_protocol::open(this, dialog);
    startCoinsAfterModal = true;
}

// Works in phases: wait while a dialog is up, start what it held back, count up, raise the panel.
// With 240 coins countUp grows by 2 a frame and is full after 120 frames; with 3 it grows by
// 0.025, and the cast to int lets the figure change about every 40 frames. A run without coins
// goes straight to the panel.
void ResultLayer::update(float) {
    if (modal) return;
    if (startCoinsAfterModal) {
        startAddCoin();
        AdControl::showRectangleAd();
        startCoinsAfterModal = false;
    }
    // bonusShown is part of the sum so that a video bonus landing during the count is not wiped
    // out by the next frame. The text is written before countUp moves, so the full amount appears
    // on the first frame of the panel's rise.
    updateCoinLabel(static_cast<int>(countUp + static_cast<float>(purseBefore + bonusShown)));
    if (countUp < static_cast<float>(coins)) {
        const float next = static_cast<float>(double(countUp) + double(coins) / kCountUpFrames);
        countUp = std::min(next, static_cast<float>(coins));
        return;
    }
    // From -318 with downBlank 0 the panel takes 32 frames: the 31st leaves it at -8, the 32nd
    // would reach 2 and is set to 0. That step also ends the updates, so later changes to the
    // purse text must be written directly, as checkMovieReward does.
    float y = bottomPanel->getPositionY() + kPanelRisePerFrame;
    if (y > downBlank) {
        y = downBlank;
        unscheduleUpdate();
    }
    bottomPanel->setPositionY(y);
}

// Only the shown figure is capped, not the saved purse. The icon is placed again on each call,
// since the label is centred and its left edge moves with the width of the number.
void ResultLayer::updateCoinLabel(int value) {
    purseLabel->setString(Helper::addConma(std::min(value, kPurseDisplayCap)));
    coinIcon->setPositionX(purseLabel->getPositionX() - purseLabel->getContentSize().width / 2 -
                           10);
}

// The pop-up hangs on the purse label, so its position is counted in the label's own space. It is
// removed by tag when the rise ends; the run's coins and the bonus pass separate tags because both
// pop-ups can be in flight together.
void ResultLayer::startPopUp(int amount, int tag, bool soundAtEnd) {
    auto* popUp = makeText(format("+ %s", Helper::addConma(amount)), 36, kYellow, {0.5f, 0.f});
    const eng::Size purseSize = purseLabel->getContentSize();
    popUp->setPosition(purseSize.width / 2, purseSize.height);
    purseLabel->addChild(popUp, 1, tag);
    eng::Label* purse = purseLabel;
    popUp->runAction(eng::Sequence::create({
        eng::MoveBy::create(kPopUpSeconds, eng::Vec2(0, kPopUpRise)),
        eng::CallFunc::create([purse, tag, soundAtEnd] {
            purse->removeChildByTag(tag, true);
            if (soundAtEnd) Helper::playCoin();
        }),
    }));
}

void ResultLayer::startAddCoin() {
    if (coins < 1) return;
    startPopUp(coins, kCoinPopUpTag, true);
}

void ResultLayer::startAddMovieCoin() {
    startPopUp(bonusCoins, kBonusPopUpTag, false);
    Helper::playCoin();
}

void ResultLayer::twitter_button_pushed(eng::Ref*) {
    Helper::playButton();
    char text[1024];
    std::snprintf(text, sizeof text, "%s%s%s %s %s ", LocalizedString("share_string_0", ""),
                  Helper::addConma(meters).c_str(), LocalizedString("share_string_1", ""),
                  Helper::getShareURL(), LocalizedString("hashtag", ""));
    AppPlatform::commonShare(text, nullptr);
}

// The offer leaves the screen before the check, so it is gone even when no video is ready. The
// amount, the cleared flag and the poll are all in place before the video starts; clearing the
// flag afterwards could lose a report.
void ResultLayer::movie_button_pushed(eng::Ref*) {
    Helper::playButton();
    // One offer per result screen.
    movieItem->setPositionX(2 * visibleSize.width);
    if (!AdControl::canShowRewardAd()) return;
    Helper::offerMovieReward(bonusCoins);
    rewardArrived = false;
    schedule(&ResultLayer::checkMovieReward, kRewardPollSeconds);
    AdControl::showRewardAd();
}

void ResultLayer::rewardReported() {
    rewardArrived = true;
}

// Shows the bonus once, as the poll unschedules itself on success. The text comes from Helper's
// purse, which is what stays on screen when update has stopped; during the count, update replaces
// it with its own sum.
void ResultLayer::checkMovieReward(float) {
    if (!rewardArrived) return;
    bonusShown = bonusCoins;
    startAddMovieCoin();
    updateCoinLabel(Helper::getCurrentCoin());
    unschedule(&ResultLayer::checkMovieReward);
}

// busy blocks further taps while a choice is carried out. The homepage button frees it again,
// because this screen stays up behind it.
void ResultLayer::button_pushed(eng::Ref* sender) {
    if (busy) return;
    busy = true;
    Helper::playButton();
    switch (static_cast<eng::Node*>(sender)->getTag()) {
        case kOtherGamesButton:
            AppPlatform::toHomepage();
            Helper::setCheckNewAppAtWeb(false);
            busy = false;
            break;
        case kMenuButton:
            if (Helper::canShowInterstitialAdByTime()) AdControl::showInterstitialAd();
            AdControl::loadRectangleAd();
            // busy stays set: one transition, however many taps.
            eng::Director::get().replaceScene(MenuLayer::sceneWithInt(0, 0, 0), kFadeSeconds,
                                              eng::Color3B(0, 0, 0));
            break;
        default:
            break;
    }
}

void ResultLayer::modal_appear(float) {
    modal_protocol::appear(this);
}

// Only the movement tip's answer is saved; the power-up tip just closes. The closing is started by
// modal_protocol::check after this callback has run.
void ResultLayer::checkModal(float) {
    modal_protocol::check(this, [](int kind, int selected) {
        if (kind != kMoveTip) return;
        // "OK" brings the tip back after three more runs; -1 stops it for good.
        Helper::saveGameOverCount(selected == 0 ? 0 : -1);
    });
}

// When the shrink ends, modal becomes null, and that is what lets update go on.
void ResultLayer::modal_disappear(float) {
    modal_protocol::disappear(this);
}
