/*
 * Provides buttons made of up to three images and a menu that turns touches into button presses. A
 * menu registers one touch listener when it enters the scene; the listener finds the item under
 * the finger, holds it in selectedItem_ and moves the highlight as the finger moves. Lifting the
 * finger over the highlighted item runs its callback. Callbacks may remove the item or the menu,
 * so both are kept alive while one runs.
 */
#include "engine/menu.h"

#include "engine/director.h"
#include "engine/input.h"
#include "widget_util.h"

namespace eng {

MenuItem* MenuItem::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItem* MenuItem::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItem();
    item->initWithImages(normal, selected, disabled, std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItem::initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = std::move(callback);
    // Images sit at the item's bottom-left corner, below anything the game
    // adds to the item (labels, badges).
    for (Node* image : {normal, selected, disabled}) {
        // Any image may be null; updateImagesVisibility() then falls back to the normal one.
        if (!image) continue;
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        addChild(image, -1);
    }
    normal_ = normal;
    selectedImage_ = selected;
    disabledImage_ = disabled;
    // The item takes its size, and so its touch area, from the normal image alone.
    if (normal) setContentSize(normal->getContentSize());
    updateImagesVisibility();
    return true;
}

void MenuItem::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    // Disabling drops the highlight, so the item does not come back highlighted when it is enabled
    // again.
    if (!e) selected_ = false;
    updateImagesVisibility();
}

void MenuItem::selected() {
    selected_ = true;
    updateImagesVisibility();
}

void MenuItem::unselected() {
    selected_ = false;
    updateImagesVisibility();
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item (and its menu): keep both alive.
    RefPtr<MenuItem> keep(this);
    // Calling a copy lets the callback replace callback_ without destroying the function that is
    // running.
    Callback cb = callback_;
    cb(this);
}

void MenuItem::updateImagesVisibility() {
    // Disabled takes precedence over selected.
    Node* shown = normal_;
    if (!enabled_ && disabledImage_)
        shown = disabledImage_;
    else if (selected_ && selectedImage_)
        shown = selectedImage_;
    for (Node* image : {normal_, selectedImage_, disabledImage_})
        if (image) image->setVisible(image == shown);
}

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    menu->init();
    for (MenuItem* item : items)
        if (item) menu->addItem(item);
    menu->autorelease();
    return menu;
}

bool Menu::init() {
    setAnchorPoint(Vec2(0, 0));
    setPosition(Vec2(0, 0));
    // Touches are tested against the items' own rectangles, so the menu needs no area of its own.
    setContentSize(Size(0, 0));
    return true;
}

MenuItem* Menu::itemForTouch(Vec2 worldLocation) const {
    const Vec2 local = convertToNodeSpace(worldLocation);
    const auto& children = getChildren();
    // Front to back: the item drawn last is on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // The item's rectangle is in the menu's space, while the clipping test takes the world
        // position.
        if (item->rect().contains(local) && insideClippers(item, worldLocation)) return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Node::onEnter();
    if (listenerAdded_) return;
    listenerAdded_ = true;
    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        // While one touch holds an item, further touches are turned away, so only one item is
        // pressed at a time.
        if (!enabled_ || selectedItem_ || !visibleInTree(this)) return false;
        MenuItem* item = itemForTouch(touch->getLocation());
        if (!item) return false;
        selectedItem_.reset(item);
        item->selected();
        return true;
    };
    listener->onTouchMoved = [this](Touch* touch, Event*) {
        MenuItem* under = itemForTouch(touch->getLocation());
        // Also covers sliding over empty space, where both are null. Sliding onto another item
        // moves the highlight there.
        if (under == selectedItem_.get()) return;
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_.reset(under);
        if (under) under->selected();
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        // Taken out of selectedItem_ before the callback runs, so the menu is already free for a
        // new touch, and the local reference keeps the item alive.
        RefPtr<MenuItem> item = std::move(selectedItem_);
        selectedItem_.reset();
        if (!item) return;
        item->unselected();
        // Checked again at the final position, as the finger may have left the item, or the item
        // may have been hidden or disabled.
        if (itemForTouch(touch->getLocation()) == item.get()) {
            RefPtr<Menu> keep(this);
            item->activate();
        }
    };
    listener->onTouchCancelled = [this](Touch*, Event*) {
        RefPtr<MenuItem> item = std::move(selectedItem_);
        selectedItem_.reset();
        if (item) item->unselected();
    };
    Director::get().input().addListener(listener, this);
}

}  // namespace eng
