#include <algorithm>
#include <deque>
#include <vector>

#include "engine/input.h"
#include "engine/node.h"

namespace eng {

Touch* Touch::create(int id, Vec2 location) {
    auto* touch = new Touch();
    touch->id_ = id;
    touch->location_ = touch->previous_ = touch->start_ = location;
    touch->autorelease();
    return touch;
}

TouchListener* TouchListener::create() {
    auto* listener = new TouchListener();
    listener->autorelease();
    return listener;
}

KeyListener* KeyListener::create() {
    auto* listener = new KeyListener();
    listener->autorelease();
    return listener;
}

struct InputDispatcher::Impl {
    struct Claim {
        int id;
        // Holds a reference of its own, beside the one from registration.
        TouchListener* listener;
    };
    struct Active {
        int id;
        Touch* touch;
    };

    // Registration order; every entry holds one reference.
    std::vector<TouchListener*> touchListeners;
    std::vector<KeyListener*> keyListeners;
    std::vector<Claim> claims;
    std::vector<Active> active;
    // Ended touches, each with the one reference the dispatcher held: one
    // nobody else kept is handed out again, so a tap makes no new object.
    static constexpr std::size_t kSpareTouches = 4;
    std::vector<Touch*> spare;

    // Touch listeners front to back, rebuilt when the graph or the set of
    // listeners changed since the last touch.
    std::vector<TouchListener*> ordered;
    std::vector<const Node*> roots;
    // Starts at a value that does not match listenersVersion's twin check below, so the first
    // touch builds the order.
    std::uint64_t orderedGraph = ~0ull;
    std::uint64_t orderedListeners = ~0ull;
    std::uint64_t listenersVersion = 0;

    // Callbacks run on copies of the lists, since they may add or remove
    // listeners; one reusable copy per nesting depth.
    std::deque<std::vector<Ref*>> scratch;
    std::size_t depth = 0;

    // Hands out the buffer for the current nesting depth. A deque keeps references to its elements
    // valid when one is added at the end, so an outer dispatch can go on using its list while a
    // nested one gets a new buffer.
    std::vector<Ref*>& acquire() {
        if (scratch.size() <= depth) scratch.emplace_back();
        std::vector<Ref*>& v = scratch[depth++];
        v.clear();
        return v;
    }
    // Must be called in the reverse order of acquire(), because it just steps depth back. The
    // depth drops last, so a dispatch started by a release() cannot take this buffer while it is
    // still being walked.
    void releaseScratch(std::vector<Ref*>& v) {
        for (Ref* r : v) r->release();
        v.clear();
        --depth;
    }

    // Leaves enabled_ out on purpose of the callers: touchBegan() tests it separately, while
    // claimers are served without it.
    static bool live(const TouchListener* l) {
        return l->registered_ && l->node_ && l->node_->isRunning();
    }

    // A touch for a new finger, holding one reference for the dispatcher.
    Touch* newTouch(int id, Vec2 location) {
        // The most recently ended first: the one a finger just let go of.
        for (std::size_t i = spare.size(); i-- > 0;) {
            Touch* touch = spare[i];
            // Held elsewhere (a widget kept it, or it waits in the release
            // pool): it stays as it is.
            if (touch->referenceCount() != 1) continue;
            spare.erase(spare.begin() + std::ptrdiff_t(i));
            touch->id_ = id;
            touch->location_ = touch->previous_ = touch->start_ = location;
            return touch;
        }
        Touch* touch = Touch::create(id, location);
        touch->retain();
        return touch;
    }

    // The pointer leads into active and goes stale when that vector changes, so callers take the
    // touch out of it before running callbacks.
    Active* findActive(int id) {
        for (Active& a : active)
            if (a.id == id) return &a;
        return nullptr;
    }

    void dropTouch(int id) {
        for (std::size_t i = 0; i < claims.size();) {
            if (claims[i].id == id) {
                claims[i].listener->release();
                claims.erase(claims.begin() + std::ptrdiff_t(i));
            } else {
                ++i;
            }
        }
        for (std::size_t i = 0; i < active.size(); ++i) {
            if (active[i].id == id) {
                if (spare.size() < kSpareTouches) {
                    spare.push_back(active[i].touch);
                } else {
                    active[i].touch->release();
                }
                active.erase(active.begin() + std::ptrdiff_t(i));
                break;
            }
        }
    }

    // Appends in claim order, which is front to back, and retains each listener so that it
    // outlives the callbacks.
    void collectClaimers(int id, std::vector<Ref*>& out) {
        for (const Claim& c : claims) {
            if (c.id != id) continue;
            c.listener->retain();
            out.push_back(c.listener);
        }
    }

    void rebuildOrder() {
        // ordered holds no references and may list removed listeners; each add or remove raises
        // listenersVersion, so it is rebuilt here before its next use.
        if (orderedGraph == Node::graphVersion() && orderedListeners == listenersVersion) return;
        ordered.clear();
        roots.clear();
        for (const TouchListener* l : touchListeners) {
            const Node* root = l->node_;
            while (root->getParent()) root = root->getParent();
            // Listeners may sit in separate trees; each root is visited once, in the order its
            // first listener was registered.
            if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
        }
        for (const Node* root : roots) visitFrontToBack(root);
        orderedGraph = Node::graphVersion();
        orderedListeners = listenersVersion;
    }

    // The exact reverse of drawing order: children with z >= 0 last to
    // first, then the node itself, then the children with z < 0.
    void visitFrontToBack(const Node* node) {
        // Relies on children being sorted by rising z. With z values -1, 0 and 2 the visit goes 2,
        // 0, the node itself, then -1.
        const auto& children = node->getChildren();
        std::size_t i = children.size();
        while (i > 0 && children[i - 1]->getLocalZOrder() >= 0) visitFrontToBack(children[--i]);
        // Spares nodes that never had a listener the scan of the whole list. Listeners on the same
        // node keep their registration order.
        if (node->usedInput_)
            for (TouchListener* l : touchListeners)
                if (l->node_ == node) ordered.push_back(l);
        while (i > 0) visitFrontToBack(children[--i]);
    }
};

InputDispatcher::InputDispatcher() : impl_(new Impl) {
    // Room for a few fingers and a screen's worth of listeners up front, so
    // that the first touches of a session (a run's first tap and flick) do
    // not grow the lists mid-frame.
    constexpr std::size_t kFingers = 4;
    constexpr std::size_t kListeners = 32;
    constexpr std::size_t kNestedCallbacks = 2;
    impl_->spare.reserve(Impl::kSpareTouches);
    // Touches made now for a run's first taps and flicks to reuse. Three, not
    // two: an ended touch can still be held (by a widget, or the release
    // pool) when the next finger comes down.
    constexpr int kTouchesMadeAhead = 3;
    for (int i = 0; i < kTouchesMadeAhead; ++i) {
        Touch* touch = new Touch();
        impl_->spare.push_back(touch);
    }
    impl_->claims.reserve(kFingers * 4);
    impl_->active.reserve(kFingers);
    impl_->ordered.reserve(kListeners);
    impl_->roots.reserve(kListeners);
    for (std::size_t i = 0; i < kNestedCallbacks; ++i)
        impl_->scratch.emplace_back().reserve(kListeners);
}

InputDispatcher::~InputDispatcher() {
    for (auto& c : impl_->claims) c.listener->release();
    for (auto& a : impl_->active) a.touch->release();
    for (Touch* t : impl_->spare) t->release();
    for (TouchListener* l : impl_->touchListeners) {
        l->registered_ = false;
        l->release();
    }
    for (KeyListener* l : impl_->keyListeners) {
        l->registered_ = false;
        l->release();
    }
    delete impl_;
}

void InputDispatcher::addListener(TouchListener* listener, Node* node) {
    assert(listener && node && "addListener needs a listener and its node");
    assert(!listener->registered_ && "a touch listener belongs to one node only");
    // Repeats the asserts for builds that compile them out; there a bad call does nothing.
    if (!listener || !node || listener->registered_) return;
    listener->retain();
    listener->node_ = node;
    listener->registered_ = true;
    node->usedInput_ = true;
    impl_->touchListeners.push_back(listener);
    ++impl_->listenersVersion;
}

void InputDispatcher::addListener(KeyListener* listener, Node* node) {
    assert(listener && node && "addListener needs a listener and its node");
    assert(!listener->registered_ && "a key listener belongs to one node only");
    if (!listener || !node || listener->registered_) return;
    listener->retain();
    listener->node_ = node;
    listener->registered_ = true;
    node->usedInput_ = true;
    impl_->keyListeners.push_back(listener);
    ++impl_->listenersVersion;
}

// Finds the listener by address among touch listeners, then key listeners; an unknown or null
// pointer changes nothing. During a dispatch the retained copy keeps the object alive, and the
// cleared registered_ stops further calls to it.
void InputDispatcher::removeListener(Ref* listener) {
    auto& touches = impl_->touchListeners;
    if (auto it = std::find(touches.begin(), touches.end(), listener); it != touches.end()) {
        TouchListener* l = *it;
        touches.erase(it);
        for (std::size_t i = 0; i < impl_->claims.size();) {
            if (impl_->claims[i].listener == l) {
                // Cannot destroy the listener, because the registration reference is still held.
                l->release();
                impl_->claims.erase(impl_->claims.begin() + std::ptrdiff_t(i));
            } else {
                ++i;
            }
        }
        l->registered_ = false;
        l->node_ = nullptr;
        ++impl_->listenersVersion;
        // Comes last, since it may destroy l.
        l->release();
        return;
    }
    auto& keys = impl_->keyListeners;
    if (auto it = std::find(keys.begin(), keys.end(), listener); it != keys.end()) {
        KeyListener* l = *it;
        keys.erase(it);
        l->registered_ = false;
        l->node_ = nullptr;
        ++impl_->listenersVersion;
        l->release();
    }
}

void InputDispatcher::removeListenersForNode(Node* node) {
    // Runs backwards because removeListener() erases from this same vector, which shifts just the
    // entries already visited.
    for (std::size_t i = impl_->touchListeners.size(); i-- > 0;)
        if (impl_->touchListeners[i]->node_ == node) removeListener(impl_->touchListeners[i]);
    for (std::size_t i = impl_->keyListeners.size(); i-- > 0;)
        if (impl_->keyListeners[i]->node_ == node) removeListener(impl_->keyListeners[i]);
}

std::size_t InputDispatcher::touchListenerCount() const {
    return impl_->touchListeners.size();
}

void InputDispatcher::touchBegan(int id, Vec2 designLocation) {
    // A second down for an id still held means its up was lost.
    if (impl_->findActive(id)) touchCancelled(id, designLocation);
    impl_->rebuildOrder();

    Touch* touch = impl_->newTouch(id, designLocation);
    impl_->active.push_back({id, touch});

    std::vector<Ref*>& asked = impl_->acquire();
    for (TouchListener* l : impl_->ordered) {
        l->retain();
        asked.push_back(l);
    }
    for (Ref* r : asked) {
        auto* l = static_cast<TouchListener*>(r);
        if (!Impl::live(l) || !l->enabled_ || !l->onTouchBegan) continue;
        if (!l->onTouchBegan(touch, nullptr)) continue;
        // The callback may have removed its own listener.
        if (!l->registered_) continue;
        l->retain();
        impl_->claims.push_back({id, l});
        if (l->swallow_) break;
    }
    impl_->releaseScratch(asked);

    const bool claimed = std::any_of(impl_->claims.begin(), impl_->claims.end(),
                                     [id](const Impl::Claim& c) { return c.id == id; });
    if (!claimed) impl_->dropTouch(id);
}

void InputDispatcher::touchMoved(int id, Vec2 designLocation) {
    Impl::Active* a = impl_->findActive(id);
    if (!a) return;
    Touch* touch = a->touch;
    // A callback may end or cancel this very touch, which releases the active entry's reference.
    touch->retain();
    touch->moveTo(designLocation);
    std::vector<Ref*>& claimers = impl_->acquire();
    impl_->collectClaimers(id, claimers);
    // Claimers keep getting the touch even when disabled meanwhile: enabling
    // only decides who may claim, and a widget must see its touch end.
    for (Ref* r : claimers) {
        auto* l = static_cast<TouchListener*>(r);
        if (Impl::live(l) && l->onTouchMoved) l->onTouchMoved(touch, nullptr);
    }
    impl_->releaseScratch(claimers);
    touch->release();
}

void InputDispatcher::touchEnded(int id, Vec2 designLocation) {
    Impl::Active* a = impl_->findActive(id);
    if (!a) return;
    Touch* touch = a->touch;
    touch->retain();
    if (!(touch->getLocation() == designLocation)) touch->moveTo(designLocation);
    std::vector<Ref*>& claimers = impl_->acquire();
    impl_->collectClaimers(id, claimers);
    // The touch is dropped before the callbacks run, so a callback that starts a new touch with
    // this id does not have it wiped out afterwards. The claimers were copied first and still get
    // the end.
    impl_->dropTouch(id);
    for (Ref* r : claimers) {
        auto* l = static_cast<TouchListener*>(r);
        if (Impl::live(l) && l->onTouchEnded) l->onTouchEnded(touch, nullptr);
    }
    impl_->releaseScratch(claimers);
    touch->release();
}

void InputDispatcher::touchCancelled(int id, Vec2 designLocation) {
    Impl::Active* a = impl_->findActive(id);
    if (!a) return;
    Touch* touch = a->touch;
    touch->retain();
    if (!(touch->getLocation() == designLocation)) touch->moveTo(designLocation);
    std::vector<Ref*>& claimers = impl_->acquire();
    impl_->collectClaimers(id, claimers);
    // As in touchEnded(), the state is cleared first. touchBegan() depends on this when it cancels
    // a stale touch and registers the same id again.
    impl_->dropTouch(id);
    for (Ref* r : claimers) {
        auto* l = static_cast<TouchListener*>(r);
        if (Impl::live(l) && l->onTouchCancelled) l->onTouchCancelled(touch, nullptr);
    }
    impl_->releaseScratch(claimers);
    touch->release();
}

namespace {

// Copies the whole list before the first call, so listeners added by a callback wait for the next
// key. The filtering is left to fn, which sees each listener as it is at its turn.
template <class Fn>
void forEachLiveKeyListener(std::vector<KeyListener*>& listeners, std::vector<Ref*>& copy,
                            Fn&& fn) {
    for (KeyListener* l : listeners) {
        l->retain();
        copy.push_back(l);
    }
    for (Ref* r : copy) fn(static_cast<KeyListener*>(r));
}

}  // namespace

// Nothing swallows a key: all eligible listeners hear it, in registration order.
void InputDispatcher::keyPressed(KeyCode key) {
    std::vector<Ref*>& copy = impl_->acquire();
    forEachLiveKeyListener(impl_->keyListeners, copy, [key](KeyListener* l) {
        if (l->registered_ && l->enabled_ && l->node_ && l->node_->isRunning() && l->onKeyPressed)
            l->onKeyPressed(key, nullptr);
    });
    impl_->releaseScratch(copy);
}

// Not paired with the press: a listener enabled in between gets the release alone.
void InputDispatcher::keyReleased(KeyCode key) {
    std::vector<Ref*>& copy = impl_->acquire();
    forEachLiveKeyListener(impl_->keyListeners, copy, [key](KeyListener* l) {
        if (l->registered_ && l->enabled_ && l->node_ && l->node_->isRunning() && l->onKeyReleased)
            l->onKeyReleased(key, nullptr);
    });
    impl_->releaseScratch(copy);
}

}  // namespace eng
