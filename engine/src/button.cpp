/*
 * Shows a button as up to three child images, one visible at a time, and turns touches into
 * listener events. Setters and touch handlers change the state flags and then call showState,
 * which picks the image from them. Within a scroll view the button takes the touch first and
 * reports it to the view, which may claim it as a drag; from then on the button only forwards the
 * touch.
 */
#include "engine/button.h"

#include "engine/director.h"
#include "engine/input.h"
#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "widget_util.h"

namespace eng {
namespace {

// How much a button with the pressed action grows while held.
constexpr float kPressedScale = 1.1f;

// The search starts at the parent and goes up, so with nested views the innermost one wins.
ScrollView* enclosingScrollView(const Node* node) {
    for (Node* p = node->getParent(); p; p = p->getParent())
        if (auto* view = dynamic_cast<ScrollView*>(p)) return view;
    return nullptr;
}

}  // namespace

PushButton* PushButton::create(const std::string& normal, const std::string& pressed,
                               const std::string& disabled) {
    auto* button = new PushButton();
    button->initWithImages(normal, pressed, disabled);
    button->autorelease();
    return button;
}

PushButton::~PushButton() = default;

bool PushButton::initWithImages(const std::string& normal, const std::string& pressed,
                                const std::string& disabled) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    normalName_ = normal;
    pressedName_ = pressed;
    disabledName_ = disabled;
    rebuildImages();
    return true;
}

void PushButton::rebuildImages() {
    for (Node* image : {normalImage_, pressedImage_, disabledImage_})
        if (image) removeChild(image, true);
    normalImage_ = pressedImage_ = disabledImage_ = nullptr;
    auto make = [this](const std::string& name) -> Node* {
        // An empty name means no image for that state; currentImage then falls back to another
        // one.
        if (name.empty()) return nullptr;
        Node* image = scale9_ ? static_cast<Node*>(NineSlice::create(name, Rect(), capInsets_))
                              : static_cast<Node*>(Sprite::create(name));
        // The color and opacity setters reach only the images that exist when they are called, so
        // new ones have to copy the current values.
        image->setColor(getColor());
        image->setOpacity(getOpacity());
        // Below the game's own children (captions at z 1).
        addChild(image, -1);
        return image;
    };
    normalImage_ = make(normalName_);
    pressedImage_ = make(pressedName_);
    disabledImage_ = make(disabledName_);
    layoutImages();
    showState();
}

void PushButton::layoutImages() {
    Size size = normalImage_ ? normalImage_->getContentSize() : Size();
    // A custom size counts only in scale9 mode. One set earlier is remembered and takes effect
    // when that mode is turned on, because the rebuild comes through here.
    if (scale9_ && hasCustomSize_) size = customSize_;
    // The base version is called by name: this class's own override calls layoutImages and would
    // recurse without end.
    Node::setContentSize(size);
    for (Node* image : {normalImage_, pressedImage_, disabledImage_}) {
        if (!image) continue;
        if (scale9_) image->setContentSize(size);
        image->setAnchorPoint(Vec2(0.5f, 0.5f));
        image->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    }
}

void PushButton::setScale9Enabled(bool on) {
    if (on == scale9_) return;
    scale9_ = on;
    rebuildImages();
}

void PushButton::setCapInsets(Rect insets) {
    capInsets_ = insets;
    // The insets are stored even when scale9 is off, and the next rebuild uses them.
    if (!scale9_) return;
    for (Node* image : {normalImage_, pressedImage_, disabledImage_})
        if (auto* slice = dynamic_cast<NineSlice*>(image)) slice->setCapInsets(insets);
}

void PushButton::setContentSize(Size s) {
    customSize_ = s;
    hasCustomSize_ = true;
    layoutImages();
}

void PushButton::setEnabled(bool e) {
    enabled_ = e;
    if (!e) highlighted_ = false;
    showState();
}

void PushButton::setColor(Color3B c) {
    Node::setColor(c);
    for (Node* image : {normalImage_, pressedImage_, disabledImage_})
        if (image) image->setColor(c);
}

void PushButton::setOpacity(std::uint8_t o) {
    Node::setOpacity(o);
    for (Node* image : {normalImage_, pressedImage_, disabledImage_})
        if (image) image->setOpacity(o);
}

Node* PushButton::currentImage() const {
    // Without a disabled image, a disabled button goes on to the checks below and normally shows
    // the normal image.
    if (!enabled_ && disabledImage_) return disabledImage_;
    if (highlighted_ && pressedImage_) return pressedImage_;
    return normalImage_;
}

void PushButton::showState() {
    Node* shown = currentImage();
    // Only the shown image is scaled, not the button node, so its size and the layout around it
    // stay as they are. With no pressed image the normal one grows.
    const float scale = (highlighted_ && pressedAction_) ? kPressedScale : 1.f;
    for (Node* image : {normalImage_, pressedImage_, disabledImage_}) {
        if (!image) continue;
        image->setVisible(image == shown);
        image->setScale(image == shown ? scale : 1.f);
    }
}

bool PushButton::hit(Vec2 world) const {
    return hitsNode(this, world) && insideClippers(this, world);
}

void PushButton::notify(ButtonEvent event) {
    if (!listener_) return;
    // The listener may remove the button: keep it alive until it returns.
    RefPtr<PushButton> keep(this);
    // Calls a copy, because the listener may set a new one on the button and so destroy the
    // function that is still running.
    Listener listener = listener_;
    listener(this, event);
}

void PushButton::onEnter() {
    Node::onEnter();
    // A button can enter a scene more than once; the flag keeps it from adding a second listener.
    if (listenerAdded_) return;
    listenerAdded_ = true;
    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        const Vec2 at = touch->getLocation();
        if (!enabled_ || !visibleInTree(this) || !hit(at)) return false;
        beganPos_ = movePos_ = at;
        highlighted_ = true;
        showState();
        // Inside a scroll view, a drag that starts on the button scrolls.
        scrollView_.reset(enclosingScrollView(this));
        handedOver_ = false;
        if (scrollView_) scrollView_->childTouchBegan(at);
        // In all four handlers the notification comes last, after the state is settled, since the
        // button may be gone when it returns.
        notify(ButtonEvent::Began);
        return true;
    };
    listener->onTouchMoved = [this](Touch* touch, Event*) {
        const Vec2 at = touch->getLocation();
        movePos_ = at;
        if (handedOver_) {
            scrollView_->childTouchMoved(at);
            return;
        }
        // Once the view claims the drag, the listener gets a single Canceled and later moves go to
        // the view alone.
        if (scrollView_ && scrollView_->childTouchMoved(at)) {
            handedOver_ = true;
            highlighted_ = false;
            showState();
            notify(ButtonEvent::Canceled);
            return;
        }
        // The highlight follows the finger: it goes out when the finger slides off and returns
        // when it slides back.
        highlighted_ = hit(at);
        showState();
        notify(ButtonEvent::Moved);
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        const Vec2 at = touch->getLocation();
        endPos_ = at;
        // The local reference keeps the view alive during the call below.
        RefPtr<ScrollView> view = std::move(scrollView_);
        if (view) view->childTouchEnded(at);
        highlighted_ = false;
        showState();
        // A touch handed over has already sent Canceled, so it must not send a second ending.
        // Otherwise releasing outside the button cancels the press.
        if (!handedOver_) notify(hit(at) ? ButtonEvent::Ended : ButtonEvent::Canceled);
    };
    listener->onTouchCancelled = [this](Touch* touch, Event*) {
        endPos_ = touch->getLocation();
        RefPtr<ScrollView> view = std::move(scrollView_);
        if (view) view->childTouchCancelled();
        highlighted_ = false;
        showState();
        if (!handedOver_) notify(ButtonEvent::Canceled);
    };
    Director::get().input().addListener(listener, this);
}

}  // namespace eng
