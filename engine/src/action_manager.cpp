#include <algorithm>

#include "engine/actions.h"
#include "engine/node.h"
#include "part_stepper.h"

namespace eng {

// Removal during a tick only clears the entry's action (the vector may not
// shift under the loop); holes are compacted once the tick is over.

ActionManager::~ActionManager() {
    for (Entry& e : entries_)
        if (e.action) e.action->release();
}

void ActionManager::add(Action* action, Node* target) {
    assert(action && target);
    action->retain();
    FiniteAction* body = nullptr;
    if (action->shape_ == Action::Shape::Repeat)
        body = static_cast<RepeatForever*>(action)->inner_;
    else if (action->shape_ == Action::Shape::Move || action->shape_ == Action::Shape::Sequence)
        body = static_cast<FiniteAction*>(action);
    entries_.push_back({action, target, body});
    action->startWithTarget(target);
}

void ActionManager::drop(std::size_t index) {
    Action* action = entries_[index].action;
    entries_[index].action = nullptr;
    entries_[index].body = nullptr;
    hasHoles_ = true;
    action->stop();
    action->release();
}

void ActionManager::compact() {
    if (ticking_ || !hasHoles_) return;
    std::erase_if(entries_, [](const Entry& e) { return e.action == nullptr; });
    hasHoles_ = false;
}

void ActionManager::remove(Action* action) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].action == action) {
            drop(i);
            break;
        }
    }
    compact();
}

void ActionManager::removeAllFromTarget(const Node* target) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].action && entries_[i].target == target) drop(i);
    compact();
}

void ActionManager::removeByTag(int tag, const Node* target) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.action && e.target == target && e.action->getTag() == tag) {
            drop(i);
            break;
        }
    }
    compact();
}

Action* ActionManager::getByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_)
        if (e.action && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

std::size_t ActionManager::countForTarget(const Node* target) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(),
                      [&](const Entry& e) { return e.action && e.target == target; }));
}

std::size_t ActionManager::count() const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const Entry& e) { return e.action != nullptr; }));
}

namespace {
// Entries ahead of the one stepping whose objects are fetched, one level of
// their chain (the action's body, then a sequence's running part) per
// stage, each stage reading only what the one before fetched.
constexpr std::size_t kFetchAction = 16;
constexpr std::size_t kFetchPart = 8;
constexpr std::size_t kCacheLine = 64;  // bytes

// An action object is rarely aligned to a cache line: it spans two.
// Inlined, as are the stages below: a call of a function that only
// prefetches has no effect the compiler sees, and is dropped.
[[gnu::always_inline]] inline void fetchObject(const void* p) {
    __builtin_prefetch(p);
    __builtin_prefetch(static_cast<const char*>(p) + kCacheLine);
}

}  // namespace

// Actions and their targets are scattered over the heap, and a sequence's
// running part is a pointer away from the sequence.
[[gnu::always_inline]] inline void ActionManager::prefetchAhead(std::size_t i,
                                                                std::size_t n) const {
    if (i + kFetchAction < n) {
        const Entry& e = entries_[i + kFetchAction];
        fetchObject(e.body ? e.body : e.action);
        __builtin_prefetch(e.target);
    }
    if (i + kFetchPart < n) {
        const Entry& e = entries_[i + kFetchPart];
        if (e.action && e.body && e.body->shape_ == Action::Shape::Sequence) {
            if (const Action* part = static_cast<const Sequence*>(e.body)->current_)
                fetchObject(part);
        }
    }
}

namespace {
// A repeat (most long-lived actions) is stepped without the vtable.
[[gnu::always_inline]] inline void stepAction(Action* action, bool repeat, float dt) {
    if (repeat)
        static_cast<RepeatForever*>(action)->RepeatForever::step(dt);
    else
        action->step(dt);
}
}  // namespace

void ActionManager::tick(float dt) {
    ticking_ = true;
    // Actions added by this tick's callbacks lie past `n` and start next tick.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        prefetchAhead(i, n);
        // Copy: the vector may grow (and move) while the action steps.
        const Entry e = entries_[i];
        if (!e.action || !e.target->isRunning()) continue;
        if (e.body && PartStepper::stepMidMove(e.body, dt)) continue;
        const bool repeat = e.action->shape_ == Action::Shape::Repeat;
        if (!e.action->callsOut_) {
            stepAction(e.action, repeat, dt);
            if (!repeat && e.action->isDone()) drop(i);
            continue;
        }
        // Both may lose their last reference inside step() (a CallFunc that
        // removes its node); hold them until the step has returned.
        e.action->retain();
        e.target->retain();
        stepAction(e.action, repeat, dt);
        if (entries_[i].action == e.action && !repeat && e.action->isDone()) drop(i);
        e.target->release();
        e.action->release();
    }
    ticking_ = false;
    compact();
}

}  // namespace eng
