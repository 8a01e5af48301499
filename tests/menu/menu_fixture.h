#pragma once
// A headless engine with a recording host for the menu scene, its pages, the
// share screen and the privacy windows, and the look-ups their tests share.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/all.h"
#include "harness/game_fixture.h"

class MenuLayer;
class ScrollLayer;

namespace tarvex::test {

class MenuTest : public GameTest {
protected:
    explicit MenuTest(eng::Size frame = eng::Size(1080, 1920),
                      eng::Size design = eng::Size(640, 1136));

    // Runs a new menu scene and forgets what building it played and called.
    MenuLayer* openMenu(int kind, float scrollOffset = 0, float returnOffset = 0);
    MenuLayer* menu() const;
    ScrollLayer* page() const;
    // Past a 0.3 s fade.
    void finishFade() { h.step(20); }
    void forget();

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
    // The text of a key in the strings file (the key itself when missing).
    static std::string text(const char* key);

    // The apps the host finds installed; every other one is not.
    void setInstalled(const std::string& appId, bool installed) {
        (*installed_)[appId] = installed;
    }

private:
    // Shared with the host's answer, which may outlive the fixture's members.
    std::shared_ptr<std::map<std::string, bool>> installed_ =
        std::make_shared<std::map<std::string, bool>>();
};

}  // namespace tarvex::test
