/*
 * Shows the screen that invites the player to pass the game on, with buttons to share it, copy its
 * link and go back. sceneWithFloat wraps the layer in a scene, and initWithFloat stacks the
 * contents from the bottom edge upward: the three buttons, then the name, the icon and the
 * invitation. The button callbacks lead to the three pushed handlers, the Back key shares the back
 * button's handler, and going back replaces this scene with the main menu.
 */
#include "screens/share_layer.h"

#include "app/ad_control.h"
#include "app/app_platform.h"
#include "screens/menu_layer.h"
#include "screens/menu_text.h"
#include "services/helper.h"
#include "services/localized_string.h"
#include "services/text_format.h"

namespace {

constexpr float kFadeSeconds = 0.3f;
constexpr float kTextSize = 32.f;
constexpr float kGap = 20.f;
// The buttons are laid out on a 159-high step (the back button) and a
// 150-high one (the share button's slot), each with a gap.
constexpr float kBackStep = 159.f;
constexpr float kShareStep = 150.f;
constexpr float kIconAboveCopy = 60.f;
constexpr float kSideMargin = 20.f;  // wrap margins of the invitation and the copy caption

const eng::Color3B kBlack(0, 0, 0);

}  // namespace

eng::Scene* ShareLayer::sceneWithFloat(float v) {
    auto* scene = eng::Scene::create();
    // If the layer cannot be made, the scene is still returned, only empty.
    if (ShareLayer* layer = createWithFloat(v)) scene->addChild(layer);
    return scene;
}

ShareLayer* ShareLayer::createWithFloat(float v) {
    auto* layer = new ShareLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    // This gives up the reference held since new, so the layer lasts only if something such as a
    // parent scene retains it.
    layer->autorelease();
    return layer->initWithFloat(v);
}

ShareLayer* ShareLayer::initWithFloat(float v) {
    setName("ShareLayer");
    value = v;
    const eng::Size visible = eng::Director::get().getVisibleSize();
    const float W = visible.width;

    auto* background =
        eng::ColorLayer::create(eng::Color4B(33, 33, 33, 255), visible.width, visible.height);
    background->setAnchorPoint(eng::Vec2(0, 0));
    background->setPosition(0, 0);
    addChild(background, 0);

    // wrap: the caption wraps to the item's width less kSideMargin.
    auto addButton = [this, W](const char* image, float y, const char* key, bool wrap,
                               eng::MenuItem::Callback callback) {
        eng::MenuItem* item = menu_text::imageButton(image, std::move(callback));
        item->setAnchorPoint(eng::Vec2(0.5f, 0.f));
        // The item is anchored at its bottom centre and its menu sits at 0, 0, so y is the
        // button's bottom edge in the layer's own coordinates.
        item->setPosition(W / 2, y);
        const eng::Size size = item->getContentSize();
        auto* caption = menu_text::label(LocalizedString(key, ""), kTextSize, kBlack);
        if (wrap) caption->setWidth(size.width - kSideMargin);
        caption->setPosition(size.width / 2, size.height / 2);
        item->addChild(caption, 1);
        auto* menu = eng::Menu::create({item});
        menu->setPosition(0, 0);
        addChild(menu, 1);
        return item;
    };
    // With a getDownBlank of 0 the bottom edges lie at 20 for back, 20 + 159 + 20 = 199 for share
    // and 199 + 150 + 20 = 369 for copy.
    const float backY = Helper::getDownBlank() + kGap;
    addButton("basic_btn2.png", backY, "Back", false, [this](eng::Ref* s) { back_pushed(s); });
    addButton("button_select.png", backY + kBackStep + kGap, "share_game", false,
              [this](eng::Ref* s) { share_pushed(s); });
    const float copyY = backY + kBackStep + kGap + kShareStep + kGap;
    eng::MenuItem* copy = addButton("button_select.png", copyY, "CopyStoreURL", true,
                                    [this](eng::Ref* s) { copy_pushed(s); });
    // Taken from the item's real height, unlike the fixed steps below it. A 130-high button would
    // give 499, putting the name at 519 and the icon at 559, which leaves the name 40 units before
    // the icon starts.
    const float copyTop = copyY + copy->getContentSize().height;

    auto* icon = eng::Sprite::create("link_tarvex.png");
    icon->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    icon->setPosition(W / 2, copyTop + kIconAboveCopy);
    addChild(icon, 1);

    auto* name = menu_text::label(LocalizedString("app_name", ""), kTextSize, eng::Color3B::WHITE,
                                  eng::Vec2(0.5f, 0.f));
    name->setPosition(W / 2, copyTop + kGap);
    addChild(name, 1);

    auto* invitation = menu_text::label(LocalizedString("ShareApp", ""), kTextSize,
                                        eng::Color3B::WHITE, eng::Vec2(0.5f, 0.f));
    invitation->setWidth(W - kSideMargin);
    // The icon is anchored at its bottom, so position plus height is its top edge. The invitation
    // is anchored the same way and grows upward, away from the icon, as it wraps into more lines.
    invitation->setPosition(W / 2, icon->getPositionY() + icon->getContentSize().height + kGap);
    addChild(invitation, 1);

    auto* keys = eng::KeyListener::create();
    keys->onKeyReleased = [this](eng::KeyCode k, eng::Event* e) { onKeyReleased(k, e); };
    eng::Director::get().input().addListener(keys, this);

    AdControl::showFooterAd();
    AdControl::hideRectangleAd();
    return this;
}

std::string ShareLayer::shareText() {
    return tarvex::formatText("%s %s %s ", LocalizedString("share_string_2", ""),
                              Helper::getShareURL(), LocalizedString("hashtag", ""));
}

void ShareLayer::share_pushed(eng::Ref*) {
    Helper::playButton();
    AppPlatform::commonShare(shareText().c_str(), nullptr);
}

void ShareLayer::copy_pushed(eng::Ref*) {
    Helper::playButton();
    // The link goes in as an argument and not as the format, so a percent sign in it is copied as
    // it stands.
    AppPlatform::copyText(tarvex::formatText("%s", Helper::getShareURL()).c_str(),
                          LocalizedString("Copied_in_a_clip_board", ""));
}

void ShareLayer::back_pushed(eng::Ref*) {
    Helper::playButton();
    eng::Director::get().replaceScene(MenuLayer::sceneWithInt(0, 0, 0), kFadeSeconds,
                                      eng::Color3B(0, 0, 0));
}

void ShareLayer::onKeyReleased(eng::KeyCode key, eng::Event*) {
    // The null sender is fine because back_pushed ignores its argument.
    if (key == eng::KeyCode::Back) back_pushed(nullptr);
}
