// The settings page: music and effects toggles, the review, the privacy
// window and the problem report. Its buttons act by themselves; the menu
// scene's selection handling does nothing for this page.
#include <string>

#include "app/app_platform.h"
#include "screens/menu_layer.h"
#include "screens/menu_text.h"
#include "screens/scroll_layer.h"
#include "services/helper.h"
#include "services/localized_string.h"
#include "services/text_format.h"

namespace {

constexpr float kSettingsHeight = 835.f;
constexpr float kFirstRowY = 740.f;
constexpr float kRowStep = 140.f;
constexpr float kFadeSeconds = 0.3f;

// The toggle's two places: the button always covers the state a tap turns to
// and the marker the current one.
constexpr float kOnX = 301.f;
constexpr float kOffX = 489.f;
constexpr float kSwitchLabelX = 150.f;
constexpr int kMutedTag = 1;
constexpr int kSoundingTag = 0;

const eng::Color3B kBlack(0, 0, 0);
const eng::Color3B kMarkerTint(247, 171, 166);

// A null from the host becomes an empty string, since building a std::string from a null pointer
// is undefined.
std::string hostText(const char* text) {
    return text ? text : "";
}

}  // namespace

std::string ScrollLayer::bugReportSubject() {
    return tarvex::formatText("%s - %s - %s", LocalizedString("app_name", ""), "Android",
                              LocalizedString("bug_report", ""));
}

std::string ScrollLayer::bugReportBody() {
    // The temporary strings behind c_str() live until the whole call returns, so the pointers stay
    // valid while the text is formatted.
    return tarvex::formatText("%s\n\n----------\nApp ver: %s\nOS ver: %s\nDevice: %s",
                              LocalizedString("write_bug_here", ""),
                              hostText(AppPlatform::getAppVersion()).c_str(),
                              hostText(AppPlatform::getOsVersionStr()).c_str(),
                              hostText(AppPlatform::getDeviceName()).c_str());
}

// The toggles are drawn once from the mute state read here and are not moved afterwards, which is
// why their handlers change the setting and then reopen the page.
void ScrollLayer::buildSettings() {
    contentHeight = kSettingsHeight;
    const float W = visibleSize.width;
    // Rows are centred at 740, 600, 460, 320 and 180: the first two hold the toggles, the other
    // three the plain buttons.
    auto rowY = [](int r) { return kFirstRowY - kRowStep * static_cast<float>(r); };

    const struct {
        const char* key;
        bool muted;
        void (ScrollLayer::*callback)(eng::Ref*);
    } switches[] = {{"BGM", Helper::checkMuteMe(), &ScrollLayer::meButton},
                    {"SE", Helper::checkMuteSe(), &ScrollLayer::seButton}};
    for (int r = 0; r < 2; ++r) {
        const auto& s = switches[r];
        const float y = rowY(r);
        // m swaps the two places. Sounding (0) puts the button at 489 over OFF and the marker at
        // 301 over ON; muted (1) puts the button at 489 - 188 = 301 and the marker at 301 + 188 =
        // 489.
        const float m = s.muted ? 1.f : 0.f;

        auto* back = eng::Sprite::create("button_select.png");
        back->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        back->setPosition(W / 2, y);
        addChild(back, 0);

        // The callback is copied into the lambda because the switches array is local and gone by
        // the time of a tap.
        auto* toggle = menu_text::imageButton(
            "setting_button.png",
            [this, cb = s.callback](eng::Ref* sender) { (this->*cb)(sender); });
        // The tag carries the state at build time to the handler, which asks for the opposite.
        toggle->setTag(s.muted ? kMutedTag : kSoundingTag);
        auto* menu = eng::Menu::create({toggle});
        menu->setPosition(kOffX - (kOffX - kOnX) * m, y);
        addChild(menu, 1);

        auto* marker = eng::Sprite::create("setting_button.png");
        marker->setColor(kMarkerTint);
        marker->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        marker->setPosition(kOnX + (kOffX - kOnX) * m, y);
        addChild(marker, 1);

        const struct {
            std::string text;
            float x;
        } labels[] = {{LocalizedString(s.key, ""), kSwitchLabelX}, {"ON", kOnX}, {"OFF", kOffX}};
        for (const auto& l : labels) {
            auto* label = menu_text::label(l.text, 26, kBlack);
            label->setPosition(l.x, y);
            // Order 2 keeps the words above the button and the marker, which sit at order 1 on the
            // same spots.
            addChild(label, 2);
        }
    }

    const struct {
        const char* key;
        void (ScrollLayer::*callback)(eng::Ref*);
    } buttons[] = {{"WriteReview", &ScrollLayer::toReview},
                   {"PrivacyPolicy", &ScrollLayer::showPrivacyPolicy},
                   {"bug_report", &ScrollLayer::sendBugReport}};
    // r continues after the two toggle rows, so r - 2 indexes the array; a button added to the
    // array needs this bound raised too.
    for (int r = 2; r < 5; ++r) {
        const auto& b = buttons[r - 2];
        auto* item = menu_text::imageButton(
            "button_select.png",
            [this, cb = b.callback](eng::Ref* sender) { (this->*cb)(sender); });
        const eng::Size size = item->getContentSize();
        auto* label = menu_text::label(LocalizedString(b.key, ""), 32, kBlack);
        label->setPosition(size.width / 2, size.height / 2);
        item->addChild(label, 1);
        auto* menu = eng::Menu::create({item});
        menu->setPosition(W / 2, rowY(r));
        addChild(menu, 1);
    }
}

// Replaces the entire scene, menu layer included, with a new one opened on the settings page, so
// the toggles are built again from the stored state.
void ScrollLayer::reopenSettings() {
    eng::Director::get().replaceScene(MenuLayer::sceneWithInt(kSettingsPage, 0, 0), kFadeSeconds,
                                      eng::Color3B(0, 0, 0));
}

void ScrollLayer::meButton(eng::Ref* sender) {
    Helper::playButton();
    // Tapping a toggle tagged muted asks for false, and one tagged sounding asks for true. The
    // music then follows the value setMuteMe returns rather than the one asked for.
    const bool muted = Helper::setMuteMe(static_cast<eng::Node*>(sender)->getTag() != kMutedTag);
    if (muted) {
        Helper::stopBGM();
    } else {
        Helper::playMenuBGM();
    }
    reopenSettings();
}

void ScrollLayer::seButton(eng::Ref* sender) {
    const bool muted = Helper::setMuteSe(static_cast<eng::Node*>(sender)->getTag() != kMutedTag);
    // Turning effects on clicks; turning them off is silent.
    if (!muted) Helper::playButton();
    reopenSettings();
}

void ScrollLayer::toReview(eng::Ref*) {
    Helper::playButton();
    AppPlatform::toStore(Helper::getAppStoreId());
}

// Without a parent only the click sounds and no window opens.
void ScrollLayer::showPrivacyPolicy(eng::Ref*) {
    Helper::playButton();
    // On the menu layer, whose frame tick and Back key know the window.
    if (eng::Node* menu = getParent()) Helper::showPrivacySettingsWindow(menu);
}

void ScrollLayer::sendBugReport(eng::Ref*) {
    Helper::playButton();
    AppPlatform::composeMail(Helper::getMailAddress(), bugReportSubject().c_str(),
                             bugReportBody().c_str());
}
