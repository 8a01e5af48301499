#pragma once
// Menus of sprite items. A menu claims a touch that begins on one of its
// enabled, visible items while the menu and all its ancestors are visible; the
// item shows its selected image while the finger is on it and its callback
// runs when the touch ends on it. The menu swallows the touches it claims.
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/node.h"

namespace eng {

class Sprite;
class TouchListener;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    // normal and selected are any nodes (sprites, nine-slices); the item's
    // content size is the normal image's. selected may be null (the normal
    // image is then shown when selected). The images become children at
    // z -1, anchored at the item's bottom-left; anchor (0.5, 0.5).
    static MenuItem* create(Node* normal, Node* selected, Callback callback);
    static MenuItem* create(Node* normal, Node* selected, Node* disabled, Callback callback);
    const char* kind() const override { return "MenuItem"; }

    void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    virtual void selected();
    virtual void unselected();
    // Runs the callback with this item as sender.
    virtual void activate();
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    // Item rectangle in its parent's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem() = default;
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback);
    void updateImagesVisibility();

private:
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabledImage_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// A node that holds items and dispatches touches to them. Its content size is
// zero, its position (0, 0) and its anchor (0, 0): an item's position is its
// place relative to the menu's position.
class Menu : public Node {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    const char* kind() const override { return "Menu"; }
    void addItem(MenuItem* item) { addChild(item); }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void onEnter() override;

protected:
    Menu() = default;
    bool init() override;

private:
    MenuItem* itemForTouch(Vec2 worldLocation) const;
    bool enabled_ = true;
    RefPtr<MenuItem> selectedItem_;  // held: a callback may remove it mid-touch
    bool listenerAdded_ = false;
};

}  // namespace eng
