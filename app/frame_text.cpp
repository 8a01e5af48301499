#include "app/frame_text.h"

#include <utility>

#include "engine/ref.h"

namespace tarvex {
namespace {

// Same lifetime as a throw-away label holding the text, without a font or a
// layout to build for a text nobody draws.
class FrameText : public eng::Ref {
public:
    explicit FrameText(std::string text) : text_(std::move(text)) {}
    const char* c_str() const { return text_.c_str(); }

private:
    std::string text_;
};

}  // namespace

const char* keepUntilFrameEnd(std::string text) {
    auto* holder = new FrameText(std::move(text));
    holder->autorelease();
    return holder->c_str();
}

}  // namespace tarvex
