/*
 * Builds a black full-screen dialog around the rectangle ad and acts on its buttons. The mode
 * passed to create picks one of two layouts and, later, one of two readings of the button tags,
 * because tags 0 and 1 mean different things in the pause mode and in the other two. Opening the
 * dialog swaps the ads and pauses the sound; the paths that go back to the screen beneath undo
 * this before the dialog removes itself. The buttons reach the opener through getParent(), so the
 * dialog must already be its child when one is pressed.
 */
#include "screens/interstitial_layer.h"

#include <array>
#include <string>
#include <vector>

#include "app/ad_control.h"
#include "app/app_platform.h"
#include "run/game_layer.h"
#include "screens/menu_layer.h"
#include "screens/title_layer.h"
#include "services/helper.h"
#include "services/localized_string.h"

namespace {

constexpr eng::Color3B kPressedTint{100, 100, 100};
constexpr eng::Color4B kBlackText{0, 0, 0, 255};
constexpr float kIconY = 40.f;
constexpr float kAppNameSize = 32.f;
constexpr float kButtonTextSize = 40.f;
constexpr float kSmallButtonTextSize = 34.f;
constexpr float kPauseTitleSize = 28.f;
// The 218-unit button band of the pause dialog sits on the ad band.
constexpr float kButtonBandH = 218.f;
// Half of the 218-unit band, so the resume button is centred in it.
constexpr float kResumeY = 109.f;
// Measured from the bottom of the band: the title's centre is 283 - 218 = 65 units above the
// band's top edge.
constexpr float kPauseTitleY = 283.f;
// Exit and return buttons: centred on the upper half of the basic button.
constexpr float kBasicButtonH = 159.f;
constexpr float kBasicButtonLift = 200.f;
constexpr float kFadeSeconds = 0.3f;

eng::Label* makeText(const char* text, float size, eng::Color4B colour) {
    eng::Label* label = eng::Label::createWithSystemFont(text, Helper::getFontToUse(), size,
                                                         eng::Size(0, 0), eng::TextHAlign::Center);
    label->setTextColor(colour);
    return label;
}

// A menu item whose pressed image is the normal one tinted, with its text
// centred on it.
eng::MenuItem* makeButton(const char* image, const char* text, float textSize,
                          eng::MenuItem::Callback callback) {
    // The tint goes on a second sprite of the same image, so the normal state keeps its own
    // colours.
    eng::Sprite* pressed = eng::Sprite::create(image);
    pressed->setColor(kPressedTint);
    eng::MenuItem* item =
        eng::MenuItem::create(eng::Sprite::create(image), pressed, std::move(callback));
    eng::Label* label = makeText(text, textSize, kBlackText);
    label->setAnchorPoint({0.5f, 0.5f});
    const eng::Size size = item->getContentSize();
    label->setPosition(size.width / 2, size.height / 2);
    item->addChild(label, 1);
    return item;
}

}  // namespace

// Returns null if the set-up fails. Otherwise the layer is autoreleased, so the caller has to add
// it to a parent to keep it.
InterstitialLayer* InterstitialLayer::create(int mode) {
    auto* layer = new InterstitialLayer();
    if (!layer->initWithArgs(mode)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool InterstitialLayer::initWithArgs(int mode_) {
    if (!Layer::init()) return false;
    // Stored before any layout is built, because the builders and the button callback read the
    // member, not the argument.
    mode = mode_;

    // Nothing below the dialog is touched while it exists; its own buttons,
    // drawn above, are asked first.
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    eng::Director::get().input().addListener(listener, this);

    const eng::Size visible = eng::Director::get().getVisibleSize();
    eng::ColorLayer* background =
        eng::ColorLayer::create(eng::Color4B(0, 0, 0, 255), visible.width, visible.height);
    background->setAnchorPoint({0.f, 0.f});
    background->setPosition(0.f, 0.f);
    addChild(background, 0);

    // Both layouts are raised by this height: the pause layout by the full amount, the exit and
    // return buttons by half of it.
    const float downBlank = Helper::getDownBlank();
    if (mode == kPauseMode) {
        buildPause(background, downBlank);
    } else {
        buildExitOrReturn(background, downBlank);
    }

    // closeExitOrReturn and the resume case in pushedInRun are the counterparts of these three
    // calls; a change here needs a matching one there.
    AdControl::showRectangleAd();
    AdControl::hideFooterAd();
    Helper::pauseAllSound();
    return true;
}

// Lays out the game's icon and name at the bottom, with one or two buttons above them. Any mode
// other than pause and return ends up with the exit pair.
void InterstitialLayer::buildExitOrReturn(eng::Node* background, float downBlank) {
    const float w = eng::Director::get().getVisibleSize().width;
    eng::Sprite* icon = eng::Sprite::create("link_tarvex.png");
    icon->setAnchorPoint({0.5f, 0.f});
    icon->setPosition(w / 2, kIconY);
    background->addChild(icon, 1);

    eng::Label* name = makeText(LocalizedString("app_name", "the game's name"), kAppNameSize,
                                eng::Color4B(255, 255, 255, 255));
    name->setAnchorPoint({0.5f, 0.f});
    name->setPosition(w / 2, 0.f);
    background->addChild(name, 1);

    std::vector<const char*> keys;
    if (mode == kReturnMode) {
        keys = {LocalizedString("ResumeGame", "resume the game")};
    } else {
        keys = {LocalizedString("ExitApp", "exit the app"), LocalizedString("Back", "back")};
    }
    const int n = int(keys.size());
    // With a downBlank of 100 this gives (100 + 159) / 2 + 200 = 329.5.
    const float y = (downBlank + kBasicButtonH) * 0.5f + kBasicButtonLift;
    std::vector<eng::MenuItem*> items;
    for (int i = 0; i < n; ++i) {
        eng::MenuItem* item = makeButton("basic_btn2.png", keys[std::size_t(i)], kButtonTextSize,
                                         [this](eng::Ref* sender) { button_pushed(sender); });
        item->setAnchorPoint({0.5f, 0.5f});
        // Splits the width into n equal columns and centres a button in each: one button sits at
        // w/2, two sit at w/4 and 3w/4.
        item->setPosition(float(2 * i + 1) * w / float(2 * n), y);
        // The single return button has index 0, which is the exit tag, so it is given the back tag
        // explicitly. In exit mode the index is the tag, so the order of keys must match
        // kExitButton and kBackButton.
        item->setTag(mode == kReturnMode ? kBackButton : i);
        items.push_back(item);
    }
    eng::Menu* menu = eng::Menu::createWithArray(items);
    // With the menu at the origin, the item positions above count from the background's corner.
    menu->setPosition(0.f, 0.f);
    background->addChild(menu, 1);
}

void InterstitialLayer::buildPause(eng::Node* background, float downBlank) {
    const float w = eng::Director::get().getVisibleSize().width;
    eng::Label* title = makeText("PAUSE", kPauseTitleSize, eng::Color4B(255, 255, 255, 255));
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(w / 2, downBlank + kPauseTitleY);
    addChild(title, 1);

    struct Row {
        int tag;
        const char* image;
        eng::Vec2 anchor;
        eng::Vec2 position;
        const char* key;
        float textSize;
    };
    // The large resume button fills the left half of the band; the two small
    // ones are stacked in the right half.
    const std::array<Row, 3> rows{{
        {kResumeButton,
         "big_button.png",
         {0.5f, 0.5f},
         {w * 0.25f, downBlank + kResumeY},
         "resume",
         kButtonTextSize},
        {kCourseSelectButton,
         "small_button.png",
         {0.5f, 0.f},
         {w * 0.75f, downBlank},
         "To_Course_Select",
         kSmallButtonTextSize},
        {kRestartButton,
         "small_button.png",
         {0.5f, 1.f},
         {w * 0.75f, downBlank + kButtonBandH},
         "restart",
         kSmallButtonTextSize},
    }};
    std::vector<eng::MenuItem*> items;
    for (const Row& row : rows) {
        eng::MenuItem* item = makeButton(row.image, LocalizedString(row.key, row.key), row.textSize,
                                         [this](eng::Ref* sender) { button_pushed(sender); });
        // The anchors differ on purpose: the lower small button stands on the band's bottom edge
        // and the upper one hangs from its top edge, so both stay inside the band without their
        // image heights being known here.
        item->setAnchorPoint(row.anchor);
        item->setPosition(row.position);
        item->setTag(row.tag);
        items.push_back(item);
    }
    eng::Menu* menu = eng::Menu::createWithArray(items);
    menu->setPosition(0.f, 0.f);
    background->addChild(menu, 1);
}

// Claiming the touch, together with the swallow flag set in initWithArgs, is what keeps it from
// the screen beneath.
bool InterstitialLayer::onTouchBegan(eng::Touch* /*touch*/, eng::Event* /*event*/) {
    return true;
}

void InterstitialLayer::button_pushed(eng::Ref* sender) {
    // A tag has no meaning without the mode: 0 is exit in one and resume in the other, so the mode
    // is tested first.
    const int tag = static_cast<eng::Node*>(sender)->getTag();
    if (mode == kPauseMode) {
        pushedInRun(tag);
        return;
    }
    if (tag == kBackButton) {
        closeExitOrReturn();
    } else if (tag == kExitButton) {
        // The dialog stays: the host ends the app.
        AppPlatform::exitApp();
    }
}

void InterstitialLayer::closeExitOrReturn() {
    AdControl::hideRectangleAd();
    AdControl::showFooterAd();
    Helper::resumeAllSound();
    AdControl::loadRectangleAd();
    // The parent has to be read before close(), which detaches the dialog from it.
    eng::Node* parent = getParent();
    if (parent && parent->getName() == "TitleLayer") {
        // The title's demo run stood still under the dialog.
        auto* title = dynamic_cast<TitleLayer*>(parent);
        if (title && title->backdrop && title->backdrop->pauseButton) {
            // The run's frame step stands still while its pause button is hidden, so showing the
            // button sets the demo moving again.
            title->backdrop->pauseButton->setVisible(true);
        }
    }
    close();
}

// Handles the pause buttons. If the parent is not a GameLayer the press does nothing at all, not
// even a sound.
void InterstitialLayer::pushedInRun(int tag) {
    auto* run = getParent() && getParent()->getName() == "GameLayer"
                    ? dynamic_cast<GameLayer*>(getParent())
                    : nullptr;
    if (!run) return;
    Helper::playButton();
    AdControl::loadRectangleAd();
    switch (tag) {
        case kResumeButton:
            // Back in the run both ads stay hidden.
            AdControl::hideRectangleAd();
            AdControl::hideFooterAd();
            Helper::resumeAllSound();
            // GameLayer hid this button when it opened the dialog; showing it again lets the frame
            // step go on.
            run->pauseButton->setVisible(true);
            close();
            break;
        case kCourseSelectButton:
            if (Helper::canShowInterstitialAdByTime()) AdControl::showInterstitialAd();
            Helper::playMenuBGM();
            // Opens the main page, scrolled to the top. This case and the restart do not call
            // close(), because the dialog goes away with the replaced scene.
            eng::Director::get().replaceScene(MenuLayer::sceneWithInt(0, 0.f, 0.f), kFadeSeconds,
                                              eng::Color3B(0, 0, 0));
            break;
        case kRestartButton:
            eng::Director::get().replaceScene(GameLayer::sceneWithInt(1), kFadeSeconds,
                                              eng::Color3B(0, 0, 0));
            break;
        default:
            break;
    }
}

void InterstitialLayer::close() {
    // The extra reference must be taken before the removal: the parent may hold the last one, and
    // dropping it would destroy the object while its own method is still running. The autorelease
    // gives the reference back later.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}
