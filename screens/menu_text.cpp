/*
 * Builds the system-font labels, two-look image buttons and number texts from which the menu
 * screens are put together, and shrinks a label that is too wide for its place.
 */
#include "screens/menu_text.h"

#include "services/helper.h"
#include "services/text_format.h"

namespace menu_text {

eng::Label* label(const std::string& text, float size, eng::Color3B colour, eng::Vec2 anchor,
                  eng::TextHAlign align) {
    auto* l = eng::Label::createWithSystemFont(text, Helper::getFontToUse(), size, eng::Size(0, 0),
                                               align);
    l->setTextColor(eng::Color4B(colour, 255));
    l->setAnchorPoint(anchor);
    return l;
}

eng::MenuItem* imageButton(const std::string& image, eng::MenuItem::Callback callback) {
    auto* pressed = eng::Sprite::create(image);
    pressed->setColor(eng::Color3B(100, 100, 100));
    return eng::MenuItem::create(eng::Sprite::create(image), pressed, std::move(callback));
}

// A label 200 wide with a limit of 150 gets the scale 150 / 200 = 0.75; one of zero width is left
// alone.
void fitWidth(eng::Label* label, float width) {
    const float w = label->getContentSize().width;
    if (w > width && w > 0.f) label->setScale(width / w);
}

std::string number(int value) {
    return tarvex::formatText("%d", value);
}

}  // namespace menu_text
