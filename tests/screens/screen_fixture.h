#pragma once
// A headless engine with a recording host, and the few look-ups the screen
// tests share: the running screen's layer, dialog buttons, taps on nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/all.h"
#include "harness/harness.h"
#include "tests/screens/screen_host.h"

class ModalLayer;

namespace tarvex::test {

using Harness = tvx::test::Harness;

class ScreenTest : public ::testing::Test {
protected:
    explicit ScreenTest(eng::Size frame = eng::Size(1080, 1920),
                        eng::Size design = eng::Size(640, 1136));

    // The running scene's layer (the scene's first child after the camera).
    template <class T>
    T* layer() const {
        for (eng::Node* child : h.scene()->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }

    // Taps the centre of a node, in world coordinates.
    void tapNode(const eng::Node* node);
    static eng::Vec2 worldCentre(const eng::Node* node);
    // Button i of a dialog.
    static eng::MenuItem* modalButton(const ModalLayer* dialog, int index);
    static std::vector<eng::MenuItem*> modalButtons(const ModalLayer* dialog);
    // Steps until the dialog's panel is full size and its buttons answer.
    void growModal() { h.step(10); }
    // Texts of every label under `root`, in drawing order.
    std::vector<std::string> texts(const eng::Node* root) const;
    bool hasText(const eng::Node* root, const std::string& text) const;
    // Names of the sound effects played since the last clear, in order.
    std::vector<std::string> effectsPlayed() const;
    // Paths preloaded into the audio engine.
    std::vector<std::string> preloaded() const;

    ScreenHost host;  // before the harness: the engine's end may still call the host
    Harness h;
};

}  // namespace tarvex::test
