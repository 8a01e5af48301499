#pragma once
// What a player would notice on a finished screen, measured on the scene
// tree and on its rendered pixels: texts that leave the button or panel they
// belong to, texts that run into each other, texts too faint to read.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace eng {
class Label;
class Node;
class Scene;
}  // namespace eng

namespace tarvex::desktop {
class Session;
class Screenshooter;
}  // namespace tarvex::desktop

namespace tarvex::desktop::test {

// A visible text or widget of the scene, in drawing order.
struct LaidOutItem {
    const eng::Node* node = nullptr;
    const eng::Label* label = nullptr;  // null for a widget (button, badge)
    std::string what;                   // the text, or the widget's image
    std::string path;                   // class names from the scene down
    eng::Rect box;                      // world (design units), clipped to what shows
    eng::Rect plate;                    // the drawn ancestor it belongs to, if any
    bool hasPlate = false;
    // Drawn before something that covers the screen (a dialog's shade, an
    // opaque page) or before an opaque plate that covers it: dimmed or
    // hidden on purpose.
    bool shaded = false;
    bool faded = false;  // shown at less than half opacity (fading in or out)
};

std::vector<LaidOutItem> collectItems(const eng::Scene& scene);

struct LayoutProblem {
    std::string check;  // "inside", "overlap", "contrast"
    std::string what;   // the text or widget concerned
    std::string detail;
};

// Design units a text keeps from its plate's left and right edges and from
// its top and bottom edges.
struct Margins {
    float sides = 0.f;
    float ends = 0.f;
};

// Every label with a plate lies inside it within the margins, and every
// widget (button, badge) inside its plate; no two unshaded texts overlap by
// more than `slack` units.
std::vector<LayoutProblem> checkPlacement(const std::vector<LaidOutItem>& items, Margins margin,
                                          float slack);

// The contrast of each unshaded, unfaded text against what is drawn behind
// it, pixel by pixel over the glyphs: the frame as drawn against the same
// frame with every text hidden. `what` + `path` keys the result; a text of
// which no glyph shows is left out.
struct TextContrast {
    std::string key;
    std::string what;
    double ratio = 21.0;
};
std::vector<TextContrast> measureContrast(Session& session, Screenshooter& shooter,
                                          const std::vector<LaidOutItem>& items,
                                          std::string* error);

// WCAG relative luminance and contrast ratio of sRGB colours.
double relativeLuminance(std::uint8_t r, std::uint8_t g, std::uint8_t b);
double contrastRatio(double luminanceA, double luminanceB);

}  // namespace tarvex::desktop::test
