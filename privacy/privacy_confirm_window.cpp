// The confirmation window a Californian player sees before personalised
// advertising is turned off: a warning, "Go back to change", and a confirm
// button that needs two taps (armed while its red "Are you sure?" shows).
#include "app/ad_control.h"
#include "privacy/privacy_window_parts.h"
#include "services/helper.h"
#include "services/saved_state.h"

namespace {

using privacy_window::onTap;

constexpr float kSideRoom = 100.f;  // window width = visible width - this
constexpr float kPanelHeight = 700.f;

constexpr char kWarning[] =
    "Are you sure?\nIt causes a lot of ads that are irrelevant and uninteresting to you.";
constexpr char kArmed[] = "Are you sure?";
constexpr char kGoBack[] = "Go back to change";
constexpr char kConfirm[] = "understand and confirm";

const eng::Color3B kRed(255, 0, 0);
const eng::Color3B kAccent(0, 204, 204);

float h(const eng::Node* node) {
    return node->getContentSize().height;
}

}  // namespace

void Helper::showPrivacyConfirmWindow(eng::Node* layer) {
    const eng::Size V = eng::Director::get().getVisibleSize();
    const float W = V.width - kSideRoom;
    eng::PushButton* base = privacy_window::addDimmedBase(layer);
    eng::NineSlice* panel = privacy_window::makePanel(eng::Size(W, kPanelHeight));
    panel->setPosition(V.width / 2, V.height / 2);
    base->addChild(panel, 1);

    // Items hang from their top centres, y counted down from the holder.
    eng::Node* holder = eng::Node::create();
    const eng::Vec2 hung(0.5f, 1.f);
    eng::Label* warning = makeLabel(kWarning, 24, kRed, eng::TextHAlign::Center, W - 40);
    warning->setAnchorPoint(hung);
    warning->setPosition(W / 2, -10);
    holder->addChild(warning, 1);

    eng::Sprite* caution = eng::Sprite::create("caution.png");
    caution->setAnchorPoint(hung);
    caution->setPosition(W / 2, warning->getPositionY() - (h(warning) + 10));
    holder->addChild(caution, 1);

    eng::Label* armed = makeLabel(kArmed, 26, kRed, eng::TextHAlign::Center, 0);
    armed->setAnchorPoint(hung);
    armed->setPosition(W / 2, caution->getPositionY() - (h(caution) + 20));
    armed->setVisible(false);
    holder->addChild(armed, 1);

    eng::PushButton* back = makeSelectButtonWithText(400, 120, kGoBack, 26);
    back->setAnchorPoint(hung);
    back->setPosition(W / 2, armed->getPositionY() - (h(armed) + 20));
    holder->addChild(back, 1);
    // Nothing saved: the settings window shows the saved consent again.
    onTap(back, [layer, base] {
        privacy_window::close(base);
        showPrivacySettingsWindow(layer);
    });

    eng::PushButton* confirm = makeTextButton(kConfirm, 26, 0, 40, kAccent);
    confirm->setAnchorPoint(hung);
    confirm->setPosition(W / 2, back->getPositionY() - (h(back) + 20));
    holder->addChild(confirm, 1);
    onTap(confirm, [base, armed] {
        // The first tap only arms.
        if (!armed->isVisible()) {
            armed->setVisible(true);
            return;
        }
        tarvex::writeBool(tarvex::key::kHasConsent, false);
        AdControl::setConsentForAdCCPA();
        AdControl::setConsentForFirebase();
        privacy_window::close(base);
    });

    // Centres the stack in the panel.
    const float depth = h(confirm) + 20 - confirm->getPositionY();
    holder->setPosition(0, kPanelHeight - (kPanelHeight - depth) / 2);
    panel->addChild(holder, 1);
    privacy_window::growIn(panel);
}
