/*
 * Puts together the opening screen from a bottom band of buttons, the name and record texts and a
 * demo run behind them, then keeps it going with a one-second tick and input callbacks. Presses,
 * touches and keys set idleTime back to zero, while the tick adds to it and opens the return
 * dialog once the limit is passed. The two sorts of pop-up are tracked differently: the new-app
 * notice through modal and modal_protocol, the exit and return dialogs as a child found by its
 * tag. News about the new app only sets newAppNewsChanged, and the tick does the visible work
 * later.
 */
#include "screens/title_layer.h"

#include <cstdio>
#include <string>

#include "app/ad_control.h"
#include "app/app_platform.h"
#include "run/game_layer.h"
#include "screens/interstitial_layer.h"
#include "screens/menu_layer.h"
#include "screens/modal_layer.h"
#include "screens/modal_protocol.h"
#include "screens/site_caption.h"
#include "services/helper.h"
#include "services/localized_string.h"

namespace {

// The dialog kind given to ModalLayer::create; checkModal compares it before acting on an answer.
constexpr int kNewAppNotice = 1;
constexpr int kDialogTag = 10000;  // the pause, exit or return dialog
constexpr int kDialogZ = 2020;
// The tick tests for more than this, so with steps of exactly one second the dialog opens on the
// 61st tick, not the 60th.
constexpr float kIdleLimitSeconds = 60.f;
constexpr float kTickSeconds = 1.f;
constexpr float kFadeSeconds = 0.3f;
constexpr float kBandTop = 260.f;  // above the ad band
// Design heights above which the sky's colour shows over the picture.
constexpr float kShortScreenHeight = 960.f;
// Best distances for which the demo shows sky 3, whose colour above the
// picture is black: the record line then turns white to stay readable.
constexpr int kDarkSkyFrom = 120;
constexpr int kDarkSkyTo = 179;

const eng::Color4B kBlack(0, 0, 0, 255);
const eng::Color4B kWhite(255, 255, 255, 255);

eng::Label* makeText(const std::string& text, float size, eng::Color4B colour, eng::Vec2 anchor,
                     eng::TextHAlign align = eng::TextHAlign::Center) {
    auto* label = eng::Label::createWithSystemFont(text, Helper::getFontToUse(), size,
                                                   eng::Size(0, 0), align);
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    return label;
}

// A title button: the small button image nine-sliced to `size`, darkened
// while pressed.
eng::MenuItem* makeButton(eng::Size size, int tag, eng::MenuItem::Callback callback) {
    // The stretchable middle starts at 50, 50 and is 154 by 4, which leaves borders of 50 on all
    // four sides of the 254 by 104 image (254 - 50 - 154 = 50, 104 - 50 - 4 = 50). Sizes should
    // therefore stay at 100 or more each way; the small buttons, 104 high, leave just 4 for the
    // middle.
    auto slice = [size] {
        auto* image = eng::NineSlice::create("small_button.png", eng::Rect(0, 0, 254, 104),
                                             eng::Rect(50, 50, 154, 4));
        image->setContentSize(size);
        return image;
    };
    // The normal and pressed looks are separate nodes, so the tint on one leaves the other alone.
    eng::NineSlice* pressed = slice();
    pressed->setColor(eng::Color3B(100, 100, 100));
    auto* item = eng::MenuItem::create(slice(), pressed, std::move(callback));
    item->setTag(tag);
    item->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    return item;
}

}  // namespace

// If the layer cannot be made, the caller still gets a scene, only an empty one.
eng::Scene* TitleLayer::createScene() {
    auto* scene = eng::Scene::create();
    if (TitleLayer* layer = create()) scene->addChild(layer);
    return scene;
}

// A failed init drops the only reference here and gives null. On success the layer is
// autoreleased, so the caller must add it to a parent or retain it to keep it.
TitleLayer* TitleLayer::create() {
    auto* layer = new TitleLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

const std::vector<std::string>& TitleLayer::firstFrameImages() {
    // Built at the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> images{
        // The title's own.
        "small_button.png", "new_icon.png", "title_back3.png",
        // Its demo run's sky, buildings, controls and road.
        "back_sky_1.png", "back_sky_2.png", "back_sky_3.png", "back_sky_4.png", "back_bl_2.png",
        "back_bl_1.png", "pause_btn.png", "jump.png", "winglabel.png", "building.png", "window.png",
        "noholeroad.png", "swipe.png", "heart.png"};
    return images;
}

void TitleLayer::prefetchImages() {
    eng::TextureCache::get().prefetchImages(firstFrameImages());
}

bool TitleLayer::hasRecommendButton() {
    // Any identifier but the never-received "-" is a new app, the empty one too.
    return Helper::getNewAppId() != "-";
}

// Both conditions must hold. The height limit is exclusive and the distance limits inclusive: on a
// screen 1136 high, 120 and 179 give white while 119 and 180 give black; at a height of exactly
// 960 the line is black for every distance.
bool TitleLayer::recordLineIsWhite(float height, int bestDistance) {
    return height > kShortScreenHeight && bestDistance >= kDarkSkyFrom &&
           bestDistance <= kDarkSkyTo;
}

bool TitleLayer::init() {
    if (!eng::Layer::init()) return false;
    setName("TitleLayer");
    Helper::playMenuBGM();
    modal = nullptr;
    idleTime = 0.f;

    const eng::Size visible = eng::Director::get().getVisibleSize();
    const float W = visible.width;
    const float H = visible.height;
    // Everything in the bottom band is measured up from D, and the band itself grows by D, so its
    // background reaches the screen's bottom edge.
    const float D = Helper::getDownBlank();

    auto* band = eng::ColorLayer::create(eng::Color4B(33, 33, 33, 255), W, D + kBandTop);
    band->setAnchorPoint(eng::Vec2(0, 0));
    band->setPosition(0, 0);
    addChild(band, 1);

    const bool recommend = hasRecommendButton();
    auto* menu = eng::Menu::create();
    // One handler serves all the buttons and tells them apart by tag, so a new button needs its
    // own tag and a case in button_pushed.
    auto pushed = [this](eng::Ref* s) { button_pushed(s); };

    auto* start = makeButton(eng::Size(254, 218), kStartButton, pushed);
    start->setPosition(W * 0.25f, D + 130);
    auto* startLabel = makeText(LocalizedString("START", ""), 40, kBlack, {0.5f, 0.5f});
    startLabel->setPosition(127, 109);
    start->addChild(startLabel, 1);
    menu->addItem(start);

    const eng::Size small(294, 104);
    auto* other = makeButton(small, kOtherGamesButton, pushed);
    // With the store button present the two small buttons share the right half: this one covers D
    // + 13 to D + 117 and the other D + 143 to D + 247, both inside the band's D + 260. Alone, it
    // is centred level with the start button.
    other->setPosition(W * 0.75f, recommend ? D + 65 : D + 130);
    auto* otherLabel = makeText(LocalizedString("OtherWork", ""), 32, kBlack, {0.5f, 0.5f});
    otherLabel->setPosition(small.width / 2, small.height / 2);
    other->addChild(otherLabel, 1);
    auto* site = makeText(makerSiteHostName(), 20, kBlack, {0.5f, 0.f});
    site->setPosition(small.width / 2, 5);
    other->addChild(site, 1);
    // Created even when hidden and kept in a member, because the tick switches its visibility when
    // the flags change.
    newIcon = eng::Sprite::create("new_icon.png");
    newIcon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    newIcon->setPosition(small.width - 10, small.height - 10);
    newIcon->setVisible(Helper::shouldCheckNewAppAtWeb());
    other->addChild(newIcon, 0);
    menu->addItem(other);

    if (recommend) {
        auto* store = makeButton(small, kRecommendButton, pushed);
        store->setPosition(W * 0.75f, D + 195);
        char text[512];
        // A text too long for the buffer is cut at 511 bytes and still terminated.
        std::snprintf(text, sizeof text, "%s\n%s", LocalizedString("Recommend", ""),
                      Helper::getNewAppName().c_str());
        auto* name = makeText(text, 32, kBlack, {0.5f, 1.f});
        name->setPosition(small.width / 2, small.height - 2);
        store->addChild(name, 1);
        auto* toStore = makeText(LocalizedString("to_store", ""), 24, kBlack, {0.5f, 0.f});
        toStore->setPosition(small.width / 2, 2);
        store->addChild(toStore, 1);
        if (Helper::shouldCheckNewAppAtStore()) {
            auto* notice = eng::Sprite::create("notice_icon.png");
            notice->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            notice->setPosition(small.width - 10, small.height - 10);
            const eng::Size iconSize = notice->getContentSize();
            auto* one = makeText("1", 24, kWhite, {0.5f, 0.5f});
            one->setPosition(iconSize.width / 2, iconSize.height / 2);
            notice->addChild(one, 1);
            store->addChild(notice, 0);
        }
        menu->addItem(store);
    }
    // Menu and band both sit at the origin, so the item positions above can be read as screen
    // coordinates.
    menu->setPosition(0, 0);
    band->addChild(menu, 1);

    auto* title = eng::Sprite::create("title_back3.png");
    title->setAnchorPoint(eng::Vec2(0.5f, 1.f));
    title->setPosition(W / 2, H - 10);
    addChild(title, 1);
    const eng::Size titleSize = title->getContentSize();
    auto* name = makeText(LocalizedString("app_name", ""), 52, kBlack, {0.5f, 0.5f});
    name->setPosition(titleSize.width / 2, titleSize.height / 2);
    title->addChild(name, 1);
    // The version may be null, which must not reach %s, so an empty text stands in.
    const char* version = AppPlatform::getAppVersion();
    char versionText[128];
    std::snprintf(versionText, sizeof versionText, "ver %s", version ? version : "");
    auto* versionLabel = makeText(versionText, 24, kBlack, {1.f, 0.f});
    versionLabel->setPosition(titleSize.width - 25, 20);
    title->addChild(versionLabel, 1);

    // Record 0 is the distance in metres and record 1 the coins, as the line's format shows.
    const int bestDistance = Helper::getSavedHighScore(0);
    char record[256];
    std::snprintf(record, sizeof record, "%s %d m   %d coins", LocalizedString("BEST", ""),
                  bestDistance, Helper::getSavedHighScore(1));
    auto* recordLine =
        makeText(record, 28, recordLineIsWhite(H, bestDistance) ? kWhite : kBlack, {0.5f, 1.f});
    recordLine->setPosition(W / 2, H - 180);
    addChild(recordLine, 1);

    // The demo may fail to build; the title then goes on without it, so uses of backdrop must test
    // for null. It starts at D + 50 at a lower z than the opaque band, which hides its lowest 210
    // points.
    backdrop = GameLayer::createWithInt(0);
    if (backdrop) {
        backdrop->setAnchorPoint(eng::Vec2(0, 0));
        backdrop->setPosition(0, D + 50);
        addChild(backdrop, 0);
    }

    // Remembered so that the tick does not open the notice a second time on this screen.
    noticeShown = Helper::shouldCheckNewAppAtStore();
    if (noticeShown) showNewAppModal();

    schedule(&TitleLayer::checkSleepAndNewApp, kTickSeconds);

    auto* touches = eng::TouchListener::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    touches->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
    eng::Director::get().input().addListener(touches, this);
    auto* keys = eng::KeyListener::create();
    keys->onKeyPressed = [this](eng::KeyCode k, eng::Event* e) { onKeyPressed(k, e); };
    eng::Director::get().input().addListener(keys, this);

    AdControl::showFooterAd();
    AdControl::hideRectangleAd();
    AppPlatform::loginGame();
    return true;
}

void TitleLayer::button_pushed(eng::Ref* sender) {
    idleTime = 0.f;
    Helper::playButton();
    switch (static_cast<eng::Node*>(sender)->getTag()) {
        case kStartButton:
            // Stops the tick first, so that one falling within the fade cannot open the new-app
            // notice on a screen that is being left.
            unschedule(&TitleLayer::checkSleepAndNewApp);
            eng::Director::get().replaceScene(MenuLayer::sceneWithInt(0, 0, 0), kFadeSeconds,
                                              eng::Color3B(0, 0, 0));
            break;
        case kOtherGamesButton:
            AppPlatform::toHomepage();
            Helper::setCheckNewAppAtWeb(false);  // the mark goes at the next tick
            // Without this mark the tick would return before it refreshes the icon.
            newAppNewsChanged = true;
            break;
        case kRecommendButton:
            AppPlatform::toStore(Helper::getNewAppId().c_str());
            break;
        default:
            break;
    }
}

void TitleLayer::showNewAppModal() {
    if (modal) return;
    char body[1024];
    std::snprintf(body, sizeof body, "%s%s%s", LocalizedString("NewAppNoticeContent1", ""),
                  Helper::getNewAppName().c_str(), LocalizedString("NewAppNoticeContent2", ""));
    // The order of the labels fixes the answer numbers that checkModal acts on: 0 to the store, 1
    // later, 2 no thanks. Change both together.
    ModalLayer* dialog =
        ModalLayer::create(kNewAppNotice, LocalizedString("NewAppRelease", ""), body,
                           {LocalizedString("ToStore", ""), LocalizedString("Later", ""),
                            LocalizedString("no_thank_you", "")});
    if (dialog) modal_protocol::open(this, dialog);
}

// Asking the child list instead of keeping a pointer leaves nothing to clear when the dialog is
// removed.
bool TitleLayer::hasDialog() const {
    return getChildByTag(kDialogTag) != nullptr;
}

// Does not check for an open pop-up itself; callers must first make sure that neither modal nor a
// dialog is present.
void TitleLayer::openDialog(int mode) {
    // Hiding the backdrop's pause button stops its frame step under the dialog.
    if (backdrop) backdrop->pauseButton->setVisible(false);
    if (auto* dialog = InterstitialLayer::create(mode)) addChild(dialog, kDialogZ, kDialogTag);
}

void TitleLayer::checkSleepAndNewApp(float dt) {
    // A rectangle ad without a dialog is taken to mean that a dialog has closed, so the footer ad
    // and the menu music return at the next tick. Hiding the ad also ends the condition, which
    // keeps the music from being restarted every second.
    if (!hasDialog() && AdControl::isRectangleAdShown()) {
        AdControl::showFooterAd();
        AdControl::hideRectangleAd();
        Helper::playMenuBGM();
    }
    // Time under a pop-up does not count as idle. The early return also leaves newAppNewsChanged
    // set, so news that comes meanwhile is handled at the first tick after the pop-up has gone.
    if (modal || hasDialog()) {
        idleTime = 0.f;
        return;
    }
    idleTime += dt;
    if (idleTime > kIdleLimitSeconds) {
        if (!hasDialog()) openDialog(InterstitialLayer::kReturnMode);
        idleTime = 0.f;
    }
    // The flags change only by this screen's own buttons or the host's news.
    if (!newAppNewsChanged) return;
    // Cleared before the flags are read, so that a change reported after this point gets a tick of
    // its own.
    newAppNewsChanged = false;
    if (newIcon) newIcon->setVisible(Helper::shouldCheckNewAppAtWeb());
    if (!noticeShown && Helper::shouldCheckNewAppAtStore()) {
        noticeShown = true;
        showNewAppModal();
    }
}

// Only leaves a mark; the icon and the notice follow at the next tick that finds no pop-up open.
void TitleLayer::newAppNewsArrived() {
    newAppNewsChanged = true;
}

void TitleLayer::modal_appear(float) {
    modal_protocol::appear(this);
}

void TitleLayer::checkModal(float) {
    if (modal && modal->getSelected() >= 0) idleTime = 0.f;
    // Answer 2 turns off the flag that init and the tick test before opening the notice. Answer 1
    // changes nothing, so a later title screen can ask again.
    modal_protocol::check(this, [](int kind, int selected) {
        if (kind != kNewAppNotice) return;
        if (selected == 0) AppPlatform::toStore(Helper::getNewAppId().c_str());
        if (selected == 2) Helper::setCheckNewAppAtStore(false);
    });
}

void TitleLayer::modal_disappear(float) {
    modal_protocol::disappear(this);
}

// Returning true claims the touch, which the move, end and cancel calls depend on.
bool TitleLayer::onTouchBegan(eng::Touch*, eng::Event*) {
    idleTime = 0.f;
    return true;
}

void TitleLayer::onTouchMoved(eng::Touch*, eng::Event*) {
    idleTime = 0.f;
}
void TitleLayer::onTouchEnded(eng::Touch*, eng::Event*) {
    idleTime = 0.f;
}
void TitleLayer::onTouchCancelled(eng::Touch* touch, eng::Event* event) {
    onTouchEnded(touch, event);
}

// Any key counts as activity, but Back opens the exit dialog only when no pop-up is up, so two
// cannot be stacked this way.
void TitleLayer::onKeyPressed(eng::KeyCode key, eng::Event*) {
    idleTime = 0.f;
    if (key != eng::KeyCode::Back || modal || hasDialog()) return;
    openDialog(InterstitialLayer::kExitMode);
}
