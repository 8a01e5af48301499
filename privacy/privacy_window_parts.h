#pragma once
// Pieces both privacy windows are built from: the dimmed full-screen base
// named "modal_base", the rounded panel, and the close that removes a window.
#include <functional>
#include <string>

#include "engine/all.h"

namespace privacy_window {

inline constexpr char kBaseName[] = "modal_base";
inline constexpr int kBaseZ = 2000;

// A full-screen button with no action, so that no touch reaches the screen
// beneath; added to `layer`.
eng::PushButton* addDimmedBase(eng::Node* layer);
// The white rounded panel of `size`, anchored at its centre, at scale 0 until
// growIn runs.
eng::NineSlice* makePanel(eng::Size size);
void growIn(eng::Node* panel);
// Removes the base's children, then the base. Safe from a button inside it.
void close(eng::Node* base);
// Runs `action` with the "button" sound when the button is tapped (released
// on it).
void onTap(eng::PushButton* button, std::function<void()> action);
// A null text from the host counts as empty.
std::string hostText(const char* text);

}  // namespace privacy_window
