/*
 * Lends out labels for rising coin texts and takes them back without any explicit return: a label
 * with no parent counts as free. A caller takes a label, puts it on the scene and positions it,
 * then starts its rise, whose last step hands the label to the remove callback. The list only
 * grows.
 */
#include "run/rising_texts.h"

#include <cstdio>

#include "run/run_constants.h"
#include "services/helper.h"

namespace tarvex::run {
namespace {

constexpr float kFontSize = 36.f;
constexpr int kOutlineWidth = 6;  // design units
constexpr eng::Color4B kTextColour{255, 255, 0, 255};
constexpr eng::Color4B kOutlineColour{0, 0, 0, 255};

void showValue(eng::Label* label, int value) {
    char text[32];
    std::snprintf(text, sizeof text, "+ %d", value);
    label->setString(text);
}

}  // namespace

RisingTexts::RisingTexts(std::function<void(eng::Label*)> remove) : remove_(std::move(remove)) {}

RisingTexts::Text& RisingTexts::make(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "+ %d", value);
    eng::Label* label = eng::Label::createWithSystemFont(text, Helper::getFontToUse(), kFontSize);
    label->setAnchorPoint({0.5f, 0.f});
    label->setTextColor(kTextColour);
    label->enableOutline(kOutlineColour, kOutlineWidth);
    // The callback holds this object's address, so the object must not move while a rise can run.
    eng::Action* rise =
        eng::Sequence::create({eng::MoveBy::create(kAddCoinSeconds, {0.f, kAddCoinRise}),
                               eng::CallFunc::create([this, label] { remove_(label); })});
    // The reference returned here goes stale once another push reallocates the list.
    texts_.push_back({eng::RefPtr<eng::Label>(label), eng::RefPtr<eng::Action>(rise), value});
    return texts_.back();
}

// Texts on the scene count too: with two of the value and a count of 5, three are made.
void RisingTexts::reserve(int value, std::size_t count) {
    std::size_t have = 0;
    for (const Text& t : texts_) have += t.value == value ? 1 : 0;
    texts_.reserve(texts_.size() + (count > have ? count - have : 0));
    for (; have < count; ++have) make(value).label->textTexture();
}

// Nothing marks the label as taken, so parent it before the next call or the same one may come
// back.
eng::Label* RisingTexts::take(int value) {
    Text* other = nullptr;
    for (Text& t : texts_) {
        if (t.label->getParent()) continue;
        if (t.value == value) return t.label.get();
        if (!other) other = &t;
    }
    if (other) {
        other->value = value;
        showValue(other->label.get(), value);
        return other->label.get();
    }
    return make(value).label.get();
}

void RisingTexts::rehearse(eng::Node* parent) {
    std::vector<eng::Label*> shown;
    shown.reserve(texts_.size());
    for (const Text& t : texts_) {
        if (t.label->getParent()) continue;
        parent->addChild(t.label.get());
        t.label->runAction(t.rise.get());
        shown.push_back(t.label.get());
    }
    // A separate loop, so that all the labels are on the parent together first.
    for (eng::Label* label : shown) label->removeFromParentAndCleanup(true);
}

void RisingTexts::rise(eng::Label* label) {
    for (const Text& t : texts_) {
        if (t.label.get() == label) {
            label->runAction(t.rise.get());
            return;
        }
    }
}

}  // namespace tarvex::run
