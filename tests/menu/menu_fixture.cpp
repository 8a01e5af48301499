/*
 * Drives the menu scene for tests and reads back its nodes, host calls and sounds. Opening a menu
 * runs the scene for one frame and then empties both logs, so later checks see only what the test
 * itself caused. The look-ups search the running scene afresh on each call and keep no pointers.
 */
#include "tests/menu/menu_fixture.h"

#include "screens/menu_layer.h"
#include "screens/scroll_layer.h"
#include "services/localized_string.h"

namespace tarvex::test {

MenuTest::MenuTest(eng::Size frame, eng::Size design) : GameTest(frame, design) {
    // The map is read at each call, so setInstalled also takes effect once the menu is open. An
    // app never set answers false.
    host.answer("isAlreadyInstalled", [installed = installed_](const HostCall& call) {
        auto it = installed->find(call.args.at(0));
        return HostValue(it != installed->end() && it->second);
    });
}

MenuLayer* MenuTest::openMenu(int kind, float scrollOffset, float returnOffset) {
    h.run(MenuLayer::sceneWithInt(kind, scrollOffset, returnOffset));
    forget();
    return menu();
}

void MenuTest::forget() {
    host.clear();
    h.engine().audio().clearCalls();
}

MenuLayer* MenuTest::menu() const {
    return layer<MenuLayer>();
}

ScrollLayer* MenuTest::page() const {
    MenuLayer* m = menu();
    // Null without a running menu, so callers should check before using the page.
    return m ? m->page : nullptr;
}

eng::Label* MenuTest::labelWithText(const eng::Node* root, const std::string& text) const {
    for (eng::Label* label : all<eng::Label>(root)) {
        if (label->getString() == text) return label;
    }
    return nullptr;
}

std::vector<eng::Sprite*> MenuTest::spritesOf(const eng::Node* root,
                                              const std::string& image) const {
    std::vector<eng::Sprite*> out;
    for (eng::Sprite* sprite : all<eng::Sprite>(root)) {
        if (sprite->imageName() == image) out.push_back(sprite);
    }
    return out;
}

std::string MenuTest::text(const char* key) {
    return LocalizedString(key, "");
}

std::vector<std::string> MenuTest::effects() const {
    std::vector<std::string> out;
    for (const eng::AudioCall& call : h.audioCalls()) {
        // Looping plays are left out, as are calls other than Play.
        if (call.op != eng::AudioCall::Op::Play || call.loop) continue;
        // "ogg/button.ogg" -> "button"
        std::string name(call.path);
        if (name.rfind("ogg/", 0) == 0) name = name.substr(4);
        // A name that is just ".ogg" stays whole, never becoming empty.
        if (name.size() > 4 && name.ends_with(".ogg")) name.resize(name.size() - 4);
        out.push_back(name);
    }
    return out;
}

}  // namespace tarvex::test
