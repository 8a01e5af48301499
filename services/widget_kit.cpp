/*
 * Builds labels, two kinds of push button and a toggle from the engine's nodes, and writes numbers
 * with thousands commas. Both button makers stretch a small image to the wanted size and add a
 * label above it, centred at half the width and height. The toggle is drawn into a node supplied
 * by the caller, so the same node can be redrawn whenever the state changes.
 */
#include "engine/button.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "services/helper.h"
#include "services/text_format.h"

namespace {

const eng::Color3B kAccent(0, 204, 204);
const eng::Color3B kInactive(220, 220, 220);

constexpr char kSelectButtonImage[] = "blank_40x40_16.png";
const eng::Rect kSelectButtonInsets(16, 16, 8, 8);
constexpr float kSelectLabelMargin = 10.f;  // wrap width = button width - margin

constexpr char kTextButtonImage[] = "square_16x16.png";
const eng::Rect kTextButtonInsets(4, 4, 8, 8);

// The toggle: a 114 x 64 pill around the node's origin with a white knob at
// the end that shows the state.
constexpr float kToggleCapRadius = 32.f;
// The caps reach 25 + 32 = 57 to each side, which gives the width of 114, and the height is 2 x 32
// = 64. The knob shares a cap's centre and is 7 smaller in radius, which leaves a coloured rim
// around it.
constexpr float kToggleCapOffset = 25.f;
constexpr float kToggleKnobRadius = 25.f;
constexpr int kToggleOnTag = 1;
constexpr int kToggleOffTag = 0;

constexpr int kOverImage = 1;

}  // namespace

eng::Label* Helper::makeLabel(std::string text, float fontSize, eng::Color3B color,
                              eng::TextHAlign alignment, float width) {
    eng::Label* label = eng::Label::createWithSystemFont(text, getFontToUse(), fontSize);
    label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    label->setTextColor(eng::Color4B(color, 255));
    // Fixing only the width lets the label wrap and grow to its lines.
    if (width > 0) label->setWidth(width);
    label->setHorizontalAlignment(alignment);
    return label;
}

eng::PushButton* Helper::makeSelectButtonWithText(float width, float height, std::string text,
                                                  float fontSize) {
    eng::PushButton* button = eng::PushButton::create(kSelectButtonImage);
    button->setScale9Enabled(true);
    button->setCapInsets(kSelectButtonInsets);
    button->setContentSize(eng::Size(width, height));
    button->setColor(kAccent);
    // A button 200 wide wraps its text at 190. At a width of 10 or less the wrap width is no
    // longer positive, and makeLabel() then leaves the text unwrapped.
    eng::Label* label = makeLabel(text, fontSize, eng::Color3B::WHITE, eng::TextHAlign::Center,
                                  width - kSelectLabelMargin);
    label->setPosition(width / 2, height / 2);
    button->addChild(label, kOverImage);
    return button;
}

eng::PushButton* Helper::makeTextButton(std::string text, float fontSize, float width, float height,
                                        eng::Color3B color) {
    eng::Label* label = eng::Label::createWithSystemFont(text, getFontToUse(), fontSize);
    const eng::Size labelSize = label->getContentSize();
    // A width or height of zero or less means "fit the label", each on its own. The label is
    // therefore made and measured before the button.
    if (width <= 0) width = labelSize.width;
    if (height <= 0) height = labelSize.height;
    eng::PushButton* button = eng::PushButton::create(kTextButtonImage);
    button->setScale9Enabled(true);
    button->setCapInsets(kTextButtonInsets);
    button->setContentSize(eng::Size(width, height));
    // Only the label shows: the image is just the touch area.
    button->setOpacity(0);
    label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    label->setPosition(width / 2, height / 2);
    label->setTextColor(eng::Color4B(color, 255));
    button->addChild(label, kOverImage);
    return button;
}

void Helper::makeToggle(eng::DrawNode* node, bool on) {
    const eng::Color4F pill(on ? kAccent : kInactive, 1.f);
    // Without this, each redraw would add its shapes to those of the earlier state. The knob is
    // drawn last so that it lies on top of the pill.
    node->clear();
    node->drawDot(eng::Vec2(-kToggleCapOffset, 0), kToggleCapRadius, pill);
    node->drawDot(eng::Vec2(kToggleCapOffset, 0), kToggleCapRadius, pill);
    node->drawSolidRect(eng::Vec2(-kToggleCapOffset, -kToggleCapRadius),
                        eng::Vec2(kToggleCapOffset, kToggleCapRadius), pill);
    const float knobX = on ? kToggleCapOffset : -kToggleCapOffset;
    node->drawDot(eng::Vec2(knobX, 0), kToggleKnobRadius, eng::Color4F(1.f, 1.f, 1.f, 1.f));
    // The state lives in the node so that a window can read it back.
    node->setTag(on ? kToggleOnTag : kToggleOffTag);
}

// Groups are split off from the right: 1234567 gives ",567", then ",234,567", and the remaining 1
// goes in front. The %03d keeps inner zeros, so 1005 becomes "1,005". Values below 1000, negative
// ones included, are printed without commas.
std::string Helper::addConma(int number) {
    if (number < 1000) return tarvex::formatText("%d", number);
    std::string text;
    while (number >= 1000) {
        text = tarvex::formatText(",%03d%s", number % 1000, text.c_str());
        number /= 1000;
    }
    return tarvex::formatText("%d%s", number, text.c_str());
}
