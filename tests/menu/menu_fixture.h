#pragma once
// A headless engine with a recording host for the menu scene, its pages, the
// share screen and the privacy windows, and the look-ups their tests share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/all.h"
#include "harness/harness.h"
#include "tests/menu/menu_host.h"

class MenuLayer;
class ScrollLayer;

namespace tarvex::test {

using Harness = tvx::test::Harness;

class MenuTest : public ::testing::Test {
protected:
    explicit MenuTest(eng::Size frame = eng::Size(1080, 1920),
                      eng::Size design = eng::Size(640, 1136));

    // Runs a new menu scene and forgets what building it played and called.
    MenuLayer* openMenu(int kind, float scrollOffset = 0, float returnOffset = 0);
    // The running scene's layer (the scene's first child after the camera).
    template <class T>
    T* layer() const {
        if (!h.scene()) return nullptr;
        for (eng::Node* child : h.scene()->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
    MenuLayer* menu() const;
    ScrollLayer* page() const;
    // Past a 0.3 s fade.
    void finishFade() { h.step(20); }
    void forget();

    static eng::Vec2 worldCentre(const eng::Node* node);
    void tapNode(const eng::Node* node) { h.tap(worldCentre(node)); }
    // Every node under root that satisfies pred, in drawing order.
    template <class T>
    std::vector<T*> all(const eng::Node* root) const {
        std::vector<T*> out;
        for (eng::Node* n :
             h.findAll([](const eng::Node* x) { return dynamic_cast<const T*>(x); }, root)) {
            out.push_back(static_cast<T*>(n));
        }
        return out;
    }
    // The first label under root with exactly this text, or null.
    eng::Label* labelWithText(const eng::Node* root, const std::string& text) const;
    // Sprites under root made from this image.
    std::vector<eng::Sprite*> spritesOf(const eng::Node* root, const std::string& image) const;
    // Effects played since the last forget, by name ("button", "casher").
    std::vector<std::string> effects() const;

    MenuHost host;  // before the harness: the engine's end may still call the host
    Harness h;
};

}  // namespace tarvex::test
