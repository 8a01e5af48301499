/*
 * Builds one menu screen, a scroll page between a header and a footer with a scroll bar at the
 * right, and leads on to the other screens. The page kind picks the title, the footer buttons and
 * whether the periodic app check runs. Changing page means building a whole new scene, so scroll
 * positions travel as arguments from one layer to the next. Inside initWithInt the order matters:
 * the header and footer need kind and visibleSize, and the scroll bar needs the page.
 */
#include "screens/menu_layer.h"

#include <algorithm>

#include "app/ad_control.h"
#include "app/app_platform.h"
#include "screens/interstitial_layer.h"
#include "screens/menu_text.h"
#include "screens/scroll_layer.h"
#include "screens/share_layer.h"
#include "screens/title_layer.h"
#include "services/helper.h"
#include "services/localized_string.h"

namespace {

constexpr float kFadeSeconds = 0.3f;
constexpr int kDialogZ = 2020;
constexpr int kPageZ = 1;
constexpr int kFrameZ = 10;  // header and footer, over the page
constexpr int kButtonsZ = 11;
constexpr float kCheckAppSeconds = 1.f;

const eng::Color4B kBackground(33, 33, 33, 255);
const eng::Color4B kOrange(255, 102, 51, 255);
const eng::Color3B kBlack(0, 0, 0);

// Kinds without a case of their own, the main page among them, get the general menu title.
const char* titleKey(int kind) {
    switch (kind) {
        case ScrollLayer::kShopPage:
            return "powerup";
        case ScrollLayer::kOtherGamesPage:
            return "OTHER";
        case ScrollLayer::kSettingsPage:
            return "Setting";
        default:
            return "MENU";
    }
}

}  // namespace

// scrollOffset is applied to the page being opened, while returnOffset is just kept and becomes
// the main page's scrollOffset on the way back. If the layer cannot be made, the scene is returned
// empty.
eng::Scene* MenuLayer::sceneWithInt(int kind, float scrollOffset, float returnOffset) {
    auto* scene = eng::Scene::create();
    if (MenuLayer* layer = createScene()) {
        if (layer->initWithInt(kind, scrollOffset, returnOffset)) scene->addChild(layer);
    }
    return scene;
}

// Returns a bare layer, not a scene; initWithInt has to follow to give it a header, page and
// footer.
MenuLayer* MenuLayer::createScene() {
    auto* layer = new MenuLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MenuLayer* MenuLayer::initWithInt(int pageKind, float scrollOffset, float backOffset) {
    setName("MenuLayer");
    kind = pageKind;
    Helper::playMenuBGM();
    const float headerH = Helper::getHeaderH();
    const float buttonAreaH = Helper::getFooterButtonAreaH();
    const float footerH = Helper::getRealFooterH();
    const float span = Helper::getScrollbarUpSpan();
    const float knobH = Helper::getScrollKnobH();
    returnOffset = backOffset;
    leaving = false;
    idleTime = 0.f;
    visibleSize = eng::Director::get().getVisibleSize();

    auto* background = eng::ColorLayer::create(kBackground, visibleSize.width, visibleSize.height);
    background->setPosition(0, 0);
    addChild(background, 0);
    buildHeader(headerH);
    buildFooter(footerH, buttonAreaH);

    page = ScrollLayer::createWithInt(kind);
    if (page) {
        addChild(page, kPageZ);
        if (scrollOffset > 0) {
            // The offset counts from the page's starting position and stops at maxY: with a start
            // of -300 and a maxY of 0, an offset of 200 gives -100 and one of 500 gives 0.
            page->setPositionY(std::min(page->getPositionY() + scrollOffset, page->maxY));
            page->setScrollRatio();
        }
    }
    buildScrollBar(headerH, footerH, span, knobH);

    scheduleUpdate();
    // Just this page runs the check, once a second; backCallback stops it again.
    if (kind == ScrollLayer::kOtherGamesPage) {
        catalogue = Helper::getIconInfos();
        schedule(&MenuLayer::checkApp, kCheckAppSeconds);
    }
    auto* keys = eng::KeyListener::create();
    keys->onKeyPressed = [this](eng::KeyCode k, eng::Event* e) { onKeyPressed(k, e); };
    eng::Director::get().input().addListener(keys, this);

    // A run left through the pause dialog arrives with the rectangle ad showing and the footer ad
    // hidden, so both are set here.
    AdControl::showFooterAd();
    AdControl::hideRectangleAd();
    AdControl::retryLoadFooterAd();
    AdControl::retryLoadRewardAd();
    return this;
}

// The bar hangs from the top of the screen, and its contents are placed in its own coordinates,
// which is why their heights use headerH and not the screen's height.
void MenuLayer::buildHeader(float headerH) {
    const float W = visibleSize.width;
    auto* header = eng::ColorLayer::create(kOrange, W, headerH);
    header->setAnchorPoint(eng::Vec2(0.f, 1.f));
    header->setPosition(0, visibleSize.height);
    addChild(header, kFrameZ);

    auto* plate = eng::Sprite::create("menu_back2.png");
    plate->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    plate->setPosition(W / 2, headerH / 2);
    header->addChild(plate, 0);
    auto* title = menu_text::label(LocalizedString(titleKey(kind), ""), 30, kBlack);
    title->setPosition(130, headerH / 2);
    header->addChild(title, 1);
    auto* coin = eng::Sprite::create("coin_icon.png");
    coin->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    coin->setPosition(294, headerH / 2);
    header->addChild(coin, 1);
    // Kept as a member so that rewardReported can change the figure without rebuilding the header.
    coinLabel =
        menu_text::label(Helper::addConma(Helper::getCurrentCoin()), 40, eng::Color3B::WHITE);
    coinLabel->setPosition(464, coin->getPositionY());
    header->addChild(coinLabel, 1);
}

void MenuLayer::buildFooter(float footerH, float buttonAreaH) {
    const float W = visibleSize.width;
    auto* footer = eng::ColorLayer::create(kOrange, W, footerH);
    footer->setAnchorPoint(eng::Vec2(0.f, 0.f));
    footer->setPosition(0, 0);
    addChild(footer, kFrameZ);

    auto* menu = eng::Menu::create();
    auto* back =
        menu_text::imageButton("menu_back_button.png", [this](eng::Ref* s) { backCallback(s); });
    back->setTag(kBackButton);
    back->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    const eng::Size backSize = back->getContentSize();
    auto* backLabel = menu_text::label(LocalizedString("Back", ""), 36, kBlack);
    backLabel->setPosition(backSize.width / 2, backSize.height / 2);
    back->addChild(backLabel, 1);
    const bool mainPage = kind == ScrollLayer::kMainPage;
    // On the main page the button moves to 1/8 of the width, which makes four even places with the
    // three icons; elsewhere it stands alone in the middle. The button area is the top part of the
    // footer: a footer of 200 with an area of 100 puts the centre at 150.
    back->setPosition(W * (mainPage ? 0.125f : 0.5f), footerH - 0.5f * buttonAreaH);
    menu->addItem(back);

    if (mainPage) {
        const struct {
            const char* image;
            const char* key;
        } icons[] = {
            {"setting.png", "Setting"}, {"share.png", "Friends"}, {"ranking.png", "Ranking"}};
        for (int i = 0; i < 3; ++i) {
            auto* icon =
                menu_text::imageButton(icons[i].image, [this](eng::Ref* s) { subCallback(s); });
            // The index becomes the tag that subCallback switches on, so reordering the icons
            // means changing the icon constants as well.
            icon->setTag(i);
            icon->setAnchorPoint(eng::Vec2(0.5f, 1.f));
            // At 3/8, 5/8 and 7/8 of the width.
            icon->setPosition(static_cast<float>(2 * i + 3) * 0.125f * W, footerH - 10);
            auto* label = menu_text::label(LocalizedString(icons[i].key, ""), 26, kBlack,
                                           eng::Vec2(0.5f, 1.f));
            // The negative height hangs the caption 5 units below the icon's lower edge.
            label->setPosition(icon->getContentSize().width / 2, -5);
            icon->addChild(label);
            menu->addItem(icon);
        }
    }
    menu->setPosition(0, 0);
    addChild(menu, kButtonsZ);
}

// Makes a narrow and a wide version of both track and knob. The wide ones start hidden, and on a
// page that does not scroll the narrow ones are hidden too, but the four parts exist either way.
void MenuLayer::buildScrollBar(float headerH, float footerH, float span, float knobH) {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    // What is left between header and footer after a gap of span at both ends: 1000 high with a
    // header of 100, a footer of 150 and a span of 10 leaves 730.
    const float track = H - headerH - footerH - 2 * span;
    const bool shown = page && page->scrollable;
    // The parts are anchored at their lower left corner, so the knob's own height is taken off to
    // bring its top level with the track's top.
    const float knobY = H - headerH - span - knobH;
    auto bar = [this](eng::Color4B colour, eng::Size size, eng::Vec2 at, int z, bool visible) {
        auto* part = eng::ColorLayer::create(colour, size.width, size.height);
        part->setAnchorPoint(eng::Vec2(0.f, 0.f));
        part->setPosition(at);
        part->setVisible(visible);
        addChild(part, z);
        return part;
    };
    // The four x offsets differ so that the parts share one centre line at W - 17: 24 - 14/2, 29 -
    // 24/2, 27 - 20/2 and 32 - 30/2 all come to 17. A new width needs a new offset.
    scrollTrack = bar(eng::Color4B(204, 204, 204, 255), eng::Size(14, track),
                      eng::Vec2(W - 24, footerH + span), 10, shown);
    scrollTrackWide = bar(eng::Color4B(100, 100, 100, 255), eng::Size(24, track),
                          eng::Vec2(W - 29, footerH + span), 11, false);
    scrollKnob = bar(eng::Color4B(228, 175, 97, 255), eng::Size(20, knobH),
                     eng::Vec2(W - 27, knobY), 11, shown);
    scrollKnobWide = bar(eng::Color4B(251, 102, 62, 255), eng::Size(30, knobH),
                         eng::Vec2(W - 32, knobY), 12, false);
}

bool MenuLayer::hasDialog() const {
    return getChildByTag(kDialogTag) != nullptr;
}

// Does nothing while a dialog is open, so dialogs do not pile up.
void MenuLayer::openReturnDialog() {
    if (hasDialog()) return;
    if (auto* dialog = InterstitialLayer::create(InterstitialLayer::kReturnMode)) {
        addChild(dialog, kDialogZ, kDialogTag);
    }
}

void MenuLayer::go(eng::Scene* scene) {
    eng::Director::get().replaceScene(scene, kFadeSeconds, eng::Color3B(0, 0, 0));
}

// Also called for the Back key, with a null sender, so the argument must stay unused.
void MenuLayer::backCallback(eng::Ref*) {
    idleTime = 0.f;
    // Presses during the fade out would start the way back again.
    if (leaving) return;
    leaving = true;
    Helper::playButton();
    if (kind == ScrollLayer::kMainPage) {
        go(TitleLayer::createScene());
        return;
    }
    // Stopped before the fade begins, so that no check runs on a page that is on its way out.
    if (kind == ScrollLayer::kOtherGamesPage) unschedule(&MenuLayer::checkApp);
    // Hands back the offset this page was opened with, so the main page reappears where it was
    // left. The main page itself has nowhere further to return to, hence the 0.
    go(sceneWithInt(ScrollLayer::kMainPage, returnOffset, 0));
}

void MenuLayer::subCallback(eng::Ref* sender) {
    idleTime = 0.f;
    Helper::playButton();
    switch (static_cast<eng::Node*>(sender)->getTag()) {
        case kSettingIcon:
            // Both offsets 0: back from the settings shows the main page's top.
            go(sceneWithInt(ScrollLayer::kSettingsPage, 0, 0));
            break;
        case kFriendsIcon:
            go(ShareLayer::sceneWithFloat(0));
            break;
        case kRankingIcon:
            // The one icon that does not replace the scene; the menu stays in place.
            AppPlatform::showLeaderBoard();
            break;
        default:
            break;
    }
}

void MenuLayer::onKeyPressed(eng::KeyCode key, eng::Event*) {
    if (key != eng::KeyCode::Back) return;
    // With the privacy window open, Back closes only the window.
    if (eng::Node* window = getChildByName(kPrivacyBaseName)) {
        window->removeAllChildren();
        window->removeFromParent();
        return;
    }
    // While a dialog is open the key is ignored, and the dialog has to be left by its own button.
    if (!hasDialog()) backCallback(nullptr);
}

// Coming back to the front may happen repeatedly; the check in openReturnDialog keeps it to one
// dialog.
void MenuLayer::enterForeground() {
    openReturnDialog();
}

void MenuLayer::rewardReported() {
    // Reads the purse afresh instead of adding the reward to the figure shown. The test covers a
    // call made before the header exists.
    if (coinLabel) coinLabel->setString(Helper::addConma(Helper::getCurrentCoin()));
}
