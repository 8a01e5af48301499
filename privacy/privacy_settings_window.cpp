// The privacy settings window: the policy link, the host's consent form, the
// tracking prompt, the California "Do Not Sell" section with its toggle, and
// the data-deletion request by mail. It keeps no state outside its nodes: the
// toggle's tag is its state, and the deletion request is armed while its red
// text shows.
#include <algorithm>
#include <string>
#include <vector>

#include "ads/maker_site.h"
#include "app/ad_control.h"
#include "app/app_platform.h"
#include "privacy/privacy_window_parts.h"
#include "services/helper.h"
#include "services/localized_string.h"
#include "services/saved_state.h"
#include "services/text_format.h"

namespace {

using privacy_window::onTap;

constexpr float kSideRoom = 100.f;  // window width = visible width - this
constexpr float kSmallHeight = 600.f;
constexpr float kTopGap = 20.f;
constexpr float kBottomGap = 40.f;  // above the bottom blank
constexpr float kHeaderHeight = 50.f;
constexpr char kPanelName[] = "window_base_close_to_settings";
constexpr char kHeadImage[] = "head_40x40_16.png";
const eng::Rect kSliceSource(0, 0, 40, 40);
// The middle patch that stretches: 16 + 8 + 16 = 40, so the 16-pixel corners keep their shape at
// any size.
const eng::Rect kSliceInsets(16, 16, 8, 8);
const eng::Color3B kGreen(153, 204, 51);
const eng::Color3B kAccent(0, 204, 204);
const eng::Color3B kBlack(0, 0, 0);
const eng::Color3B kRed(255, 0, 0);
const eng::Color3B kBlue(0, 0, 255);
const eng::Color3B kSeparatorGrey(100, 100, 100);
const eng::Color3B kPanelGrey(230, 230, 230);

// Must equal the tag makeToggle leaves on a node that is on: save and the touch listener both read
// the toggle's state by this comparison.
constexpr int kToggleOn = 1;
// The toggle's middle, from the window's left edge. The touch area spans 120 - 70 = 50 to 120 + 70
// = 190. The text beside it is W - 240 wide and ends at W - 40, so it starts at 200 and 10 stay
// free between them.
constexpr float kToggleX = 120.f;
constexpr float kToggleTouchWidth = 140.f;
// Only part of the text's height, so that the area stays clear of the link
// and the save button.
constexpr float kToggleTouchShare = 0.8f;

constexpr char kCaliforniaHeading[] =
    "(California Residents Only) Do Not Sell My Personal Information";
constexpr char kCaliforniaExplanation[] =
    "This game is funded by advertising revenue displayed in the game. If you want to reduce "
    "the number of irrelevant ads, please turn on the toggle below. As a result, it will "
    "support the developer.\n\nIf you wish 'Do Not Sell My Personal Information', please turn "
    "off the toggle below. Of course, VELMORAK, the developer of this game, would never sell "
    "any of the data acquired by the game even if the toggle is turned on. However, as "
    "described in the privacy policy, the data can be used by third-party tools. So, if you "
    "turn off the toggle below, you can send a signal that means 'Do Not Sell My Personal "
    "Information' to these tools.\n\nPlease note that you will need to quit and restart the "
    "game in order for the settings to take effect. Also, don't forget to read the privacy "
    "policy for more detail.";
constexpr char kToggleText[] =
    "Don't send 'Do Not Sell My Personal Information' signal to third party tools. This will "
    "support the developer.";

const char* text(const char* key) {
    return LocalizedString(key, "");
}

float h(const eng::Node* node) {
    return node->getContentSize().height;
}

eng::ColorLayer* separator(float windowWidth) {
    auto* line = eng::ColorLayer::create(eng::Color4B(kSeparatorGrey, 255), windowWidth - 40, 2);
    line->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    return line;
}

// Any platform other than Android is named iOS in the mail.
const char* platformName() {
    return eng::targetPlatform() == eng::Platform::Android ? "Android" : "iOS";
}

// The label's visibility is the only record of the first tap. A newly opened window has a new,
// hidden label and needs two taps again; in the same window the label stays visible, so each tap
// after the first composes the mail.
void requestDeletion(eng::Label* confirmation) {
    // The first tap only arms the request.
    if (!confirmation->isVisible()) {
        confirmation->setVisible(true);
        return;
    }
    using privacy_window::hostText;
    // subject and body are locals so that the pointers from c_str() stay valid through the
    // composeMail call.
    const std::string subject = tarvex::formatText("%s - %s - %s", text("app_name"), platformName(),
                                                   text("deletion_subject"));
    const std::string body =
        tarvex::formatText("Analytics ID:\n%s\n\n----------\nApp ver: %s\nOS ver: %s\nDevice: %s",
                           hostText(AppPlatform::getAnalyticsInstanceId()).c_str(),
                           hostText(AppPlatform::getAppVersion()).c_str(),
                           hostText(AppPlatform::getOsVersionStr()).c_str(),
                           hostText(AppPlatform::getDeviceName()).c_str());
    AppPlatform::composeMail(Helper::getMailAddress(), subject.c_str(), body.c_str());
}

// Neither call takes the choice as an argument, so the consent flag is written before this runs;
// keep that order.
void tellHostAboutConsent() {
    AdControl::setConsentForAdCCPA();
    AdControl::setConsentForFirebase();
}

// On writes the consent and tells the host, even if it was on before. Off writes nothing here:
// with saved consent it leads to the confirm window, which does the writing, and without it the
// window just closes.
void save(eng::Node* layer, eng::Node* base, const eng::DrawNode* toggle) {
    if (toggle->getTag() == kToggleOn) {
        tarvex::writeBool(tarvex::key::kHasConsent, true);
        tellHostAboutConsent();
        privacy_window::close(base);
        return;
    }
    // toggle hangs under base, so its tag is read before base is closed, and the confirm window
    // goes onto layer instead.
    const bool consented = Helper::hasConsent();
    privacy_window::close(base);
    // Turning consent off is asked again first; off and off changes nothing.
    if (consented) Helper::showPrivacyConfirmWindow(layer);
}

}  // namespace

void Helper::showPrivacySettingsWindow(eng::Node* layer) {
    const eng::Size V = eng::Director::get().getVisibleSize();
    const float W = V.width - kSideRoom;
    eng::PushButton* base = privacy_window::addDimmedBase(layer);

    // Both answers are read once and reused: the window's size, the sections built, the height sum
    // and the stacking must all agree on them.
    const bool californian = isCCPAUser();
    const bool trackingDenied = AppPlatform::isATTStatusDenied();
    // Only the two long sections call for the tall window. The consent form does not count here;
    // if it makes the content too high, the view scrolls.
    const bool small = !californian && !trackingDenied;
    // kBottomGap is shared between top and bottom, because the panel starts kTopGap below the
    // upper edge. With a visible height of 1136 and a blank of 100, H is 996 and the centre lies
    // at 618, so the panel runs from 120 to 1116: 20 above the blank and 20 below the top.
    const float H = small ? kSmallHeight : V.height - getDownBlank() - kBottomGap;
    eng::NineSlice* panel = privacy_window::makePanel(eng::Size(W, H));
    panel->setPosition(small ? eng::Vec2(V.width / 2, V.height / 2)
                             : eng::Vec2(V.width / 2, V.height - kTopGap - H / 2));
    panel->setName(kPanelName);
    base->addChild(panel, 1);

    eng::NineSlice* header = eng::NineSlice::create(kHeadImage, kSliceSource, kSliceInsets);
    header->setContentSize(eng::Size(W, kHeaderHeight));
    header->setColor(kGreen);
    header->setAnchorPoint(eng::Vec2(0.5f, 1.f));
    header->setPosition(W / 2, H);
    panel->addChild(header, 1);
    eng::Label* title =
        makeLabel(text("privacy_set_head"), 24, eng::Color3B::WHITE, eng::TextHAlign::Center, 0);
    title->setPosition(W / 2, kHeaderHeight / 2);
    header->addChild(title, 1);
    // The close area covers the header's right end and reaches above it.
    eng::PushButton* closer = eng::PushButton::create(kHeadImage);
    closer->setScale9Enabled(true);
    closer->setCapInsets(kSliceInsets);
    closer->setOpacity(0);
    closer->setContentSize(eng::Size(200, 100));
    closer->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    // Spans W - 150 to W + 50 across and 0 to 100 upwards, twice the header's height, so a tap
    // slightly outside the corner still closes the window.
    closer->setPosition(W - 50, 0);
    header->addChild(closer, 1);
    onTap(closer, [base] { privacy_window::close(base); });
    eng::Label* cross = makeLabel("×", 40, eng::Color3B::WHITE, eng::TextHAlign::Center, 0);
    cross->setPosition(W - 25, 25);
    header->addChild(cross, 2);

    eng::ScrollView* view = eng::ScrollView::create();
    view->setContentSize(eng::Size(W, H - kHeaderHeight));
    view->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    view->setPosition(W / 2, 0);
    panel->addChild(view, 1);
    eng::Node* inner = view->getInnerContainer();
    const eng::Vec2 hung(0.5f, 1.f);

    // ---- items, in order ----------------------------------------------------
    eng::PushButton* policy = makeSelectButtonWithText(300, 100, text("privacy_policy"), 26);
    policy->setAnchorPoint(hung);
    onTap(policy,
          [] { AppPlatform::toWebsite(tarvex::makerSiteURL(tarvex::kPrivacyPolicyPath).c_str()); });
    eng::ColorLayer* separator1 = separator(W);

    // In the optional sections null means absent. The height sum and the stacking test one pointer
    // for the whole section, so its items and its separator must be made together.
    eng::PushButton* consentForm = nullptr;
    eng::ColorLayer* separator2 = nullptr;
    if (AdControl::shouldShowUMPButton()) {
        consentForm = makeSelectButtonWithText(300, 100, text("consent_form"), 26);
        consentForm->setAnchorPoint(hung);
        onTap(consentForm, [] { AdControl::showUMPForm(); });
        separator2 = separator(W);
    }

    eng::Label* trackingText = nullptr;
    eng::PushButton* trackingButton = nullptr;
    eng::ColorLayer* separator3 = nullptr;
    if (trackingDenied) {
        trackingText =
            makeLabel(text("recommend_track"), 30, kBlack, eng::TextHAlign::Left, W - 80);
        trackingText->setAnchorPoint(hung);
        trackingButton = makeSelectButtonWithText(300, 100, text("to_tracking"), 26);
        trackingButton->setAnchorPoint(hung);
        onTap(trackingButton, [] { AppPlatform::goATTSetting(); });
        separator3 = separator(W);
    }

    eng::Label* caHeading = nullptr;
    eng::Label* caExplanation = nullptr;
    eng::ColorLayer* caPanel = nullptr;
    eng::Label* toggleText = nullptr;
    eng::PushButton* toolsLink = nullptr;
    eng::DrawNode* toggle = nullptr;
    eng::PushButton* toggleArea = nullptr;
    eng::PushButton* saveButton = nullptr;
    eng::ColorLayer* separator4 = nullptr;
    if (californian) {
        caHeading = makeLabel(kCaliforniaHeading, 30, kBlack, eng::TextHAlign::Left, W - 40);
        caHeading->setAnchorPoint(hung);
        caExplanation =
            makeLabel(kCaliforniaExplanation, 24, kBlack, eng::TextHAlign::Left, W - 80);
        caExplanation->setAnchorPoint(hung);
        toggleText = makeLabel(kToggleText, 20, kBlack, eng::TextHAlign::Left, W - 240);
        toggleText->setAnchorPoint(eng::Vec2(1.f, 1.f));
        toolsLink = makeTextButton("List of Tools", 20, 0, 40, kBlue);
        toolsLink->setAnchorPoint(eng::Vec2(1.f, 1.f));
        onTap(toolsLink, [] {
            AppPlatform::toWebsite(tarvex::makerSiteURL(tarvex::kPrivacyToolsPath).c_str());
        });
        toggle = eng::DrawNode::create();
        toggle->setLineWidth(2);
        makeToggle(toggle, hasConsent());
        toggleArea = eng::PushButton::create("square_16x16.png");
        toggleArea->setScale9Enabled(true);
        toggleArea->setOpacity(0);
        // Measured from the text and the link, so both must exist first. With heights 60 and 40
        // the block is 60 + 10 + 40 = 110 and the area 88, which leaves 11 free at the top and at
        // the bottom.
        toggleArea->setContentSize(
            eng::Size(kToggleTouchWidth, kToggleTouchShare * (h(toggleText) + 10 + h(toolsLink))));
        toggleArea->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        // Flips on touch-down; nothing is saved until SAVE.
        toggleArea->addTouchEventListener([toggle](eng::Ref*, eng::ButtonEvent e) {
            // The other events of the same touch are ignored, so one tap flips the toggle once.
            if (e != eng::ButtonEvent::Began) return;
            playButton();
            makeToggle(toggle, toggle->getTag() != kToggleOn);
        });
        saveButton = makeSelectButtonWithText(300, 100, "SAVE", 24);
        saveButton->setAnchorPoint(hung);
        // The lambda holds plain pointers: base and toggle belong to the same window as the
        // button, but layer has to outlive that window.
        onTap(saveButton, [layer, base, toggle] { save(layer, base, toggle); });
        // The 40 is four gaps of 10: above the text, between text and link, between link and
        // button, and below the button. The stacking further down uses the same gaps, so a change
        // there needs one here.
        caPanel = eng::ColorLayer::create(eng::Color4B(kPanelGrey, 255), W - 40,
                                          h(toggleText) + h(toolsLink) + h(saveButton) + 40);
        caPanel->setAnchorPoint(hung);
        separator4 = separator(W);
    }

    eng::Label* deletionHeading =
        makeLabel(text("privacy_data_deletion"), 30, kBlack, eng::TextHAlign::Left, W - 40);
    deletionHeading->setAnchorPoint(hung);
    eng::Label* deletionInstructions =
        makeLabel(text("deletion_inst"), 24, kBlack, eng::TextHAlign::Left, W - 80);
    deletionInstructions->setAnchorPoint(hung);
    eng::Label* deletionConfirm =
        makeLabel(text("deletion_confirm"), 30, kRed, eng::TextHAlign::Center, W - 40);
    deletionConfirm->setAnchorPoint(hung);
    // Hidden, but its height still counts in the sum and the stacking, so the request button does
    // not move when the text appears.
    deletionConfirm->setVisible(false);
    eng::PushButton* deletionRequest = makeTextButton(text("request_deletion"), 24, 0, 30, kAccent);
    deletionRequest->setAnchorPoint(hung);
    onTap(deletionRequest, [deletionConfirm] { requestDeletion(deletionConfirm); });

    // ---- content height -------------------------------------------------------
    float T = h(policy) + 30;
    // Sum and stacking differ slightly: the consent form advances by its height + 22 below but
    // adds only 20 here, and the tracking section is short by 2 in the same way. The deletion
    // section's 40 against 30 used makes up for it, so at least 10 - 2 - 2 = 6 remain under the
    // last item. Larger gaps below need a larger sum here.
    if (consentForm) T += h(consentForm) + 20;
    if (trackingText) T += h(trackingText) + h(trackingButton) + 30;
    if (californian) T += h(caHeading) + h(caExplanation) + h(caPanel) + 40;
    T +=
        h(deletionHeading) + h(deletionInstructions) + h(deletionConfirm) + h(deletionRequest) + 40;
    // Content shorter than the view is stacked from the view's height and not from T, so it hangs
    // from the top with the free space below: T = 400 in a view of 550 starts at y = 540.
    view->setInnerContainerSize(eng::Size(W, T));

    // ---- stacking from the top ------------------------------------------------
    float y = std::max(T, view->getContentSize().height) - 10;
    auto put = [inner, &y, W](eng::Node* item, float below, int z = 1, float x = -1) {
        // y is the top edge for hung items, and below is the whole advance to the next one, height
        // and gap together. A negative x stands for the window's centre. As y is shared by
        // reference, the order of the calls is the order on screen.
        item->setPosition(x < 0 ? W / 2 : x, y);
        inner->addChild(item, z);
        y -= below;
    };
    put(policy, h(policy) + 10);
    put(separator1, 10);
    if (consentForm) {
        put(consentForm, h(consentForm) + 10);
        put(separator2, 12);
    }
    if (trackingText) {
        put(trackingText, h(trackingText) + 10);
        put(trackingButton, h(trackingButton) + 10);
        put(separator3, 12);
    }
    if (californian) {
        put(caHeading, h(caHeading) + 10);
        put(caExplanation, h(caExplanation) + 10);
        // Advances by the inner margin only, not by the panel's height: the text, link and button
        // that follow lie on top of the panel, at z 2 over its 1.
        put(caPanel, 10);
        // The middle of the text and link block, taken before put moves y past them. With y = 500
        // and heights 60 and 40 it is 500 - 55 = 445.
        const float toggleY = y - (h(toggleText) + 10 + h(toolsLink)) / 2;
        toggle->setPosition(kToggleX, toggleY);
        inner->addChild(toggle, 2);
        toggleArea->setPosition(kToggleX, toggleY);
        inner->addChild(toggleArea, 2);
        put(toggleText, h(toggleText) + 10, 2, W - 40);
        put(toolsLink, h(toolsLink) + 10, 2, W - 40);
        put(saveButton, h(saveButton) + 10, 2);
        put(separator4, 12);
    }
    put(deletionHeading, h(deletionHeading) + 10);
    put(deletionInstructions, h(deletionInstructions) + 10);
    put(deletionConfirm, h(deletionConfirm) + 10);
    // Nothing follows, so there is no advance; the room underneath comes from T.
    put(deletionRequest, 0);

    putScrollBar(layer, view, panel, kGreen);
    privacy_window::growIn(panel);
}
