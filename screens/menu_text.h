#pragma once
// Labels and buttons of the menu scene, its pages and the share screen, all
// in the system font.
#include <string>

#include "engine/all.h"

namespace menu_text {

eng::Label* label(const std::string& text, float size, eng::Color3B colour,
                  eng::Vec2 anchor = eng::Vec2(0.5f, 0.5f),
                  eng::TextHAlign align = eng::TextHAlign::Center);

// A menu item of one image whose pressed look is the same image darkened.
eng::MenuItem* imageButton(const std::string& image, eng::MenuItem::Callback callback);

// Scales the label down to `width` design units when it is wider, and
// leaves it untouched when it fits: a long word in a small button.
void fitWidth(eng::Label* label, float width);

// "%d", for badges and counts.
std::string number(int value);

}  // namespace menu_text
