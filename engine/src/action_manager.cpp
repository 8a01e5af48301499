#include <algorithm>

#include "engine/actions.h"
#include "engine/node.h"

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
    entries_.push_back({action, target});
    action->startWithTarget(target);
}

void ActionManager::drop(std::size_t index) {
    Action* action = entries_[index].action;
    entries_[index].action = nullptr;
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
constexpr std::size_t kPrefetchAhead = 4;  // entries
}  // namespace

void ActionManager::tick(float dt) {
    ticking_ = true;
    // Actions added by this tick's callbacks lie past `n` and start next tick.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Actions and their targets are scattered over the heap: fetch the
        // ones a few entries ahead while this one steps.
        if (i + kPrefetchAhead < n) {
            __builtin_prefetch(entries_[i + kPrefetchAhead].action);
            __builtin_prefetch(entries_[i + kPrefetchAhead].target);
        }
        // Copy: the vector may grow (and move) while the action steps.
        const Entry e = entries_[i];
        if (!e.action || !e.target->isRunning()) continue;
        // Both may lose their last reference inside step() (a CallFunc that
        // removes its node); hold them until the step has returned.
        e.action->retain();
        e.target->retain();
        e.action->step(dt);
        if (entries_[i].action == e.action && !e.action->endless_ && e.action->isDone()) drop(i);
        e.target->release();
        e.action->release();
    }
    ticking_ = false;
    compact();
}

}  // namespace eng
