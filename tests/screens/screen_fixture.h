#pragma once
// The look-ups the screen tests share: dialog buttons, label texts, the
// sounds played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/all.h"
#include "harness/game_fixture.h"

class ModalLayer;

namespace tarvex::test {

class ScreenTest : public GameTest {
protected:
    using GameTest::GameTest;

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
};

}  // namespace tarvex::test
