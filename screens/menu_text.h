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

// "%d", for badges and counts.
std::string number(int value);

}  // namespace menu_text
