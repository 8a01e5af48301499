#pragma once
// The "+ n" texts that rise from a pick-up, kept for reuse by their number:
// a text shown again keeps the picture its label rasterised, so a pick-up
// frame neither makes a label nor draws glyphs. Each text owns its rise (a
// move and the removal at its end), restarted whenever it is shown.
#include <functional>
#include <vector>

#include "engine/all.h"

namespace tarvex::run {

class RisingTexts {
public:
    // `remove(label)` ends a text's rise; the run removes it from the scene.
    explicit RisingTexts(std::function<void(eng::Label*)> remove);
    // Makes `count` texts of `value` beforehand, their pictures drawn.
    void reserve(int value, std::size_t count);
    // A text of `value` not on the scene: a free one of that value, else a
    // free one given the value, else a new one.
    eng::Label* take(int value);
    // Starts the label's rise from where it stands.
    void rise(eng::Label* label);
    // Puts every free text on `parent` at once, rising, and takes them all
    // off again, so that showing them never grows the parent's children or
    // the running actions.
    void rehearse(eng::Node* parent);
    std::size_t size() const { return texts_.size(); }

private:
    struct Text {
        eng::RefPtr<eng::Label> label;
        eng::RefPtr<eng::Action> rise;
        int value;
    };
    Text& make(int value);
    std::function<void(eng::Label*)> remove_;
    std::vector<Text> texts_;
};

}  // namespace tarvex::run
