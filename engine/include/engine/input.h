#pragma once
// Touch and key input. Touches are delivered one at a time: a listener claims
// a touch by answering true to `onTouchBegan`; moves, ends and cancels of that
// touch then go to the claimer only. Listeners registered with a node are
// asked in front-to-back drawing order of their nodes (the node drawn last is
// asked first); a claiming listener that swallows stops the others from being
// asked. Listeners on hidden nodes are still asked (widgets check their own
// visibility). Listeners of nodes that are not running are skipped. While a
// scene transition runs, no input is dispatched.
#include <functional>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace eng {

class Node;

class Touch : public Ref {
public:
    static Touch* create(int id, Vec2 location);
    int getId() const { return id_; }
    // Design units, origin bottom left of the visible area.
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    friend class InputDispatcher;  // reuses ended touches
    Touch() = default;
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

enum class KeyCode { None = 0, Back = 6, Space, Up, Down, P, Escape, Other };

class Event;  // reserved for a future payload; callbacks receive null

class TouchListener : public Ref {
public:
    static TouchListener* create();
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* node() const { return node_; }

private:
    friend class InputDispatcher;
    TouchListener() = default;
    bool swallow_ = false;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
};

class KeyListener : public Ref {
public:
    static KeyListener* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* node() const { return node_; }

private:
    friend class InputDispatcher;
    KeyListener() = default;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
};

// Owned by the director. Game code registers listeners; front ends and the
// test harness feed raw input through the director.
class InputDispatcher {
public:
    // The listener lives as long as the node does (removed with the node's
    // cleanup). One listener belongs to one node.
    void addListener(TouchListener* listener, Node* node);
    void addListener(KeyListener* listener, Node* node);
    void removeListener(Ref* listener);
    void removeListenersForNode(Node* node);
    std::size_t touchListenerCount() const;

    // Dispatch, called by the director at the start of a frame.
    void touchBegan(int id, Vec2 designLocation);
    void touchMoved(int id, Vec2 designLocation);
    void touchEnded(int id, Vec2 designLocation);
    void touchCancelled(int id, Vec2 designLocation);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

    InputDispatcher();
    ~InputDispatcher();
    InputDispatcher(const InputDispatcher&) = delete;
    InputDispatcher& operator=(const InputDispatcher&) = delete;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace eng
