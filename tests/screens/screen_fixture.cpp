/*
 * Answers the screen tests' questions by walking the node tree or the recorded audio calls,
 * changing neither. The single look-ups, modalButton and hasText, search the lists that
 * modalButtons and texts collect afresh, so they see the tree as it stands at the call.
 */
#include "tests/screens/screen_fixture.h"

#include "screens/modal_layer.h"

namespace tarvex::test {

// Looks exactly two levels down, from panel to menu to item; a button nested deeper is not found.
std::vector<eng::MenuItem*> ScreenTest::modalButtons(const ModalLayer* dialog) {
    std::vector<eng::MenuItem*> items;
    for (eng::Node* child : dialog->panel->getChildren()) {
        if (auto* menu = dynamic_cast<eng::Menu*>(child)) {
            for (eng::Node* item : menu->getChildren()) {
                if (auto* menuItem = dynamic_cast<eng::MenuItem*>(item)) items.push_back(menuItem);
            }
        }
    }
    return items;
}

// The index is matched against the item's tag, not its place in the list; null when no button
// carries it.
eng::MenuItem* ScreenTest::modalButton(const ModalLayer* dialog, int index) {
    for (eng::MenuItem* item : modalButtons(dialog)) {
        if (item->getTag() == index) return item;
    }
    return nullptr;
}

std::vector<std::string> ScreenTest::texts(const eng::Node* root) const {
    std::vector<std::string> out;
    for (eng::Node* node :
         h.findAll([](const eng::Node* n) { return dynamic_cast<const eng::Label*>(n); }, root)) {
        out.push_back(Harness::labelText(node));
    }
    return out;
}

bool ScreenTest::hasText(const eng::Node* root, const std::string& text) const {
    for (const std::string& t : texts(root)) {
        if (t == text) return true;
    }
    return false;
}

std::vector<std::string> ScreenTest::effectsPlayed() const {
    std::vector<std::string> out;
    for (const eng::AudioCall& call : h.audioCalls()) {
        // A looping play counts as music and is left out.
        if (call.op == eng::AudioCall::Op::Play && !call.loop) out.emplace_back(call.path);
    }
    return out;
}

std::vector<std::string> ScreenTest::preloaded() const {
    std::vector<std::string> out;
    for (const eng::AudioCall& call : h.audioCalls()) {
        if (call.op == eng::AudioCall::Op::Preload) out.emplace_back(call.path);
    }
    return out;
}

}  // namespace tarvex::test
