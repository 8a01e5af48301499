#pragma once
// A push button: an image (optionally nine-sliced) that reports touch events
// to its listener. It claims touches that begin inside it while it and its
// ancestors are visible and it is enabled (opacity does not matter: an
// invisible-by-opacity button still takes touches), and swallows them.
// Began on touch-down; Moved on every move; Ended when released inside,
// Canceled when released outside or when the touch is cancelled. With the
// pressed action on, its image grows slightly while pressed.
//
// Colour and opacity apply to the button's images only, never to children
// the game adds (captions), and the images sit below those at z -1.
// Inside a scroll view, a touch that begins on the button and then drags
// past a small distance is handed to the view (the button gets Canceled).
#include <functional>
#include <string>

#include "engine/node.h"

namespace eng {

class NineSlice;
class ScrollView;
class Sprite;

enum class ButtonEvent { Began, Moved, Ended, Canceled };

class PushButton : public Node {
public:
    using Listener = std::function<void(Ref* sender, ButtonEvent event)>;
    // Empty names mean no pressed or disabled image (the normal one is used).
    static PushButton* create(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "");
    ~PushButton() override;
    const char* kind() const override { return "PushButton"; }

    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    // Centre rectangle of the image, as for NineSlice.
    void setCapInsets(Rect insets);
    void setContentSize(Size s) override;
    void setPressedActionEnabled(bool on) { pressedAction_ = on; }
    bool isPressedActionEnabled() const { return pressedAction_; }
    void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return highlighted_; }
    void addTouchEventListener(Listener l) { listener_ = std::move(l); }
    // Touch locations of the current (or last) touch, design units, world.
    Vec2 getTouchBeganPosition() const { return beganPos_; }
    Vec2 getTouchMovePosition() const { return movePos_; }
    Vec2 getTouchEndPosition() const { return endPos_; }
    const std::string& imageName() const { return normalName_; }
    // The node currently showing (sprite or nine-slice), for dumps.
    Node* currentImage() const;

    void setColor(Color3B c) override;
    void setOpacity(std::uint8_t o) override;
    void onEnter() override;

protected:
    PushButton() = default;
    bool initWithImages(const std::string& normal, const std::string& pressed,
                        const std::string& disabled);

private:
    void rebuildImages();
    void layoutImages();
    void showState();
    void notify(ButtonEvent event);
    bool hit(Vec2 world) const;
    std::string normalName_, pressedName_, disabledName_;
    Node* normalImage_ = nullptr;
    Node* pressedImage_ = nullptr;
    Node* disabledImage_ = nullptr;
    Rect capInsets_;
    Size customSize_;
    bool hasCustomSize_ = false;
    bool handedOver_ = false;
    RefPtr<ScrollView> scrollView_;  // the enclosing view during a touch
    bool scale9_ = false;
    bool pressedAction_ = false;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool listenerAdded_ = false;
    Listener listener_;
    Vec2 beganPos_, movePos_, endPos_;
};

}  // namespace eng
