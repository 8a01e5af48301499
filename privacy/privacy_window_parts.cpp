/*
 * Builds and takes down a window's nodes: a screen-sized dimming button goes onto the layer, a
 * panel starts at zero scale and grows in with a slight overshoot, and buttons get a sound ahead
 * of their action. The panel comes back without a parent, so the caller must add it to the scene.
 */
#include "privacy/privacy_window_parts.h"

#include "services/helper.h"

namespace privacy_window {
namespace {

constexpr char kBaseImage[] = "square_16x16.png";
constexpr std::uint8_t kDimOpacity = 180;
constexpr char kPanelImage[] = "blank_40x40_16.png";
const eng::Rect kPanelSource(0, 0, 40, 40);
// Position and size of the stretching middle: columns and rows 16 to 24 stretch, leaving 16-unit
// corners (16 + 8 + 16 = 40) unscaled.
const eng::Rect kPanelInsets(16, 16, 8, 8);
constexpr float kGrowSeconds = 0.2f;

}  // namespace

eng::PushButton* addDimmedBase(eng::Node* layer) {
    eng::PushButton* base = eng::PushButton::create(kBaseImage, kBaseImage, kBaseImage);
    base->setScale9Enabled(true);
    base->setContentSize(eng::Director::get().getVisibleSize());
    base->setColor(eng::Color3B(0, 0, 0));
    base->setOpacity(kDimOpacity);
    base->setAnchorPoint(eng::Vec2(0, 0));
    base->setPosition(0, 0);
    base->setName(kBaseName);
    layer->addChild(base, kBaseZ);
    return base;
}

eng::NineSlice* makePanel(eng::Size size) {
    eng::NineSlice* panel = eng::NineSlice::create(kPanelImage, kPanelSource, kPanelInsets);
    panel->setContentSize(size);
    panel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    panel->setScale(0);
    return panel;
}

void growIn(eng::Node* panel) {
    panel->runAction(eng::EaseBackOut::create(eng::ScaleTo::create(kGrowSeconds, 1.f)));
}

void close(eng::Node* base) {
    // Kept to the end of the frame: the tapped button lives under it.
    base->retain();
    // Balances the retain above, so the base outlives both removals without leaking.
    base->autorelease();
    base->removeAllChildren();
    base->removeFromParent();
}

void onTap(eng::PushButton* button, std::function<void()> action) {
    button->addTouchEventListener([action = std::move(action)](eng::Ref*, eng::ButtonEvent e) {
        if (e != eng::ButtonEvent::Ended) return;
        Helper::playButton();
        action();
    });
}

std::string hostText(const char* text) {
    return text ? text : "";
}

}  // namespace privacy_window
