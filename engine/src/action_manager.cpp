#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/actions.h"
#include "engine/node.h"
#include "part_stepper.h"

namespace eng {

// Removal during a tick only clears the entry's action (the vector may not
// shift under the loop); holes are compacted once the tick is over, or,
// between ticks, once they are as many as the live entries, so that a
// scene's teardown, node after node, stays linear.

namespace {
constexpr std::size_t kMinTargetSlots = 64;
constexpr std::uint32_t kNoEntry = ~std::uint32_t{0};
constexpr unsigned kNodeAlignmentBits = 6;  // log2 of Node::kCacheLine
static_assert(std::size_t{1} << kNodeAlignmentBits == Node::kCacheLine);

std::size_t hashOf(const Node* target) {
    // Fibonacci hashing of the address; its low bits are alignment.
    return std::size_t((std::uintptr_t(target) >> kNodeAlignmentBits) * 0x9E3779B97F4A7C15ull);
}
}  // namespace

ActionManager::~ActionManager() {
    for (Entry& e : entries_)
        if (e.action) e.action->release();
}

const ActionManager::Targeted* ActionManager::findTarget(const Node* target) const {
    if (targets_.empty()) return nullptr;
    const std::size_t mask = targets_.size() - 1;
    for (std::size_t i = hashOf(target) & mask;; i = (i + 1) & mask) {
        if (targets_[i].target == target) return &targets_[i];
        if (!targets_[i].target) return nullptr;
    }
}

ActionManager::Targeted* ActionManager::findTarget(const Node* target) {
    return const_cast<Targeted*>(std::as_const(*this).findTarget(target));
}

void ActionManager::placeTarget(const Targeted& t) {
    const std::size_t mask = targets_.size() - 1;
    std::size_t i = hashOf(t.target) & mask;
    while (targets_[i].target) i = (i + 1) & mask;
    targets_[i] = t;
}

void ActionManager::rehashTargets(std::size_t capacity) {
    std::vector<Targeted> old(capacity, Targeted{nullptr, kNoEntry, 0});
    old.swap(targets_);
    for (const Targeted& t : old)
        if (t.target) placeTarget(t);
}

void ActionManager::countIn(const Node* target, std::size_t index) {
    if (Targeted* slot = findTarget(target)) {
        ++slot->count;
        return;
    }
    if (2 * (targetCount_ + 1) > targets_.size())
        rehashTargets(std::max(kMinTargetSlots, 2 * targets_.size()));
    placeTarget({target, std::uint32_t(index), 1});
    ++targetCount_;
}

void ActionManager::countOut(Targeted* slot) {
    if (--slot->count > 0) return;
    // Backward-shift deletion: later slots of the same probe run move up,
    // so that no search stops at the hole.
    const std::size_t mask = targets_.size() - 1;
    std::size_t hole = std::size_t(slot - targets_.data());
    for (std::size_t i = (hole + 1) & mask; targets_[i].target; i = (i + 1) & mask) {
        const std::size_t home = hashOf(targets_[i].target) & mask;
        // Movable unless its home lies cyclically within (hole, i].
        if (((i - home) & mask) >= ((i - hole) & mask)) {
            targets_[hole] = targets_[i];
            hole = i;
        }
    }
    targets_[hole] = {nullptr, kNoEntry, 0};
    --targetCount_;
}

void ActionManager::add(Action* action, Node* target) {
    assert(action && target);
    action->retain();
    FiniteAction* body = nullptr;
    if (action->shape_ == Action::Shape::Repeat)
        body = static_cast<RepeatForever*>(action)->inner_;
    else if (action->shape_ == Action::Shape::Move || action->shape_ == Action::Shape::Sequence)
        body = static_cast<FiniteAction*>(action);
    countIn(target, entries_.size());
    entries_.push_back({action, target, body, nullptr});
    action->startWithTarget(target);
    entries_.back().move = PartStepper::moveOf(body);
}

void ActionManager::drop(std::size_t index) {
    Entry& e = entries_[index];
    Action* action = e.action;
    countOut(findTarget(e.target));
    e.action = nullptr;
    e.body = nullptr;
    e.move = nullptr;
    ++holes_;
    action->stop();
    action->release();
}

void ActionManager::compact() {
    if (ticking_ || holes_ == 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.action == nullptr; });
    holes_ = 0;
    for (Targeted& t : targets_) t.first = kNoEntry;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Targeted* slot = findTarget(entries_[i].target);
        if (slot->first == kNoEntry) slot->first = std::uint32_t(i);
    }
}

void ActionManager::compactIfHalfHoles() {
    if (2 * holes_ >= entries_.size()) compact();
}

void ActionManager::remove(Action* action) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].action == action) {
            drop(i);
            break;
        }
    }
    compactIfHalfHoles();
}

// Calls visit(index) for each live entry of `target`, in order, until it
// returns true. The count and first index are copied first: dropping the
// last entry frees the target's slot.
template <class Visit>
void ActionManager::forEachEntryOf(const Node* target, Visit visit) const {
    const Targeted* slot = findTarget(target);
    if (!slot) return;
    std::uint32_t left = slot->count;
    for (std::size_t i = slot->first; left > 0 && i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.action || e.target != target) continue;
        --left;
        if (visit(i)) return;
    }
}

void ActionManager::removeAllFromTarget(const Node* target) {
    forEachEntryOf(target, [this](std::size_t i) {
        drop(i);
        return false;
    });
    compactIfHalfHoles();
}

void ActionManager::removeByTag(int tag, const Node* target) {
    forEachEntryOf(target, [this, tag](std::size_t i) {
        if (entries_[i].action->getTag() != tag) return false;
        drop(i);
        return true;
    });
    compactIfHalfHoles();
}

Action* ActionManager::getByTag(int tag, const Node* target) const {
    Action* found = nullptr;
    forEachEntryOf(target, [this, tag, &found](std::size_t i) {
        if (entries_[i].action->getTag() != tag) return false;
        found = entries_[i].action;
        return true;
    });
    return found;
}

std::size_t ActionManager::countForTarget(const Node* target) const {
    const Targeted* slot = findTarget(target);
    return slot ? slot->count : 0;
}

std::size_t ActionManager::count() const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const Entry& e) { return e.action != nullptr; }));
}

namespace {
// Entries ahead of the one stepping whose objects are fetched: far enough
// for lines that come from beyond L2 (10,000 sprites: each entry's three
// objects lie outside it), where 16 left the step waiting on them.
constexpr std::size_t kFetchAction = 32;
// What a step reads of its node: the running flag, then the position.
constexpr std::size_t kNodeRunningAt = 69;

// Inlined, as are the stages below: a call of a function that only
// prefetches has no effect the compiler sees, and is dropped. What a step
// reads of a move or a sequence lies in its first line.
[[gnu::always_inline]] inline void fetchPart(const void* p) {
    __builtin_prefetch(p);
}

}  // namespace

// Actions and their targets are scattered over the heap, and a sequence's
// running part is a pointer away from the sequence.
[[gnu::always_inline]] inline void ActionManager::prefetchEntry(const Entry& e) {
    fetchPart(e.body ? static_cast<const void*>(e.body) : e.action);
    if (e.move && e.move != e.body) fetchPart(e.move);
    __builtin_prefetch(reinterpret_cast<const char*>(e.target) + kNodeRunningAt);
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

// Almost every frame's step, inline in the loop: a move mid-path, or a
// repeated animation's frame (its body is the Animate, which never calls
// out, and its move stays null). An entry with a move or a body is live (a
// removal clears them). False: the entry is for stepEntry().
[[gnu::always_inline]] inline bool ActionManager::stepsInLoop(const Entry& e, double d, float dt) {
    if (e.move) return !e.target->isRunning() || PartStepper::stepMidMove(e.body, e.move, d);
    return e.body && e.target->isRunning() && PartStepper::stepMidAnimate(e.body, dt);
}

// Every other step, by the action's own step().
[[gnu::always_inline]] inline void ActionManager::stepEntry(std::size_t i, float dt) {
    // Copy: the vector may grow (and move) while the action steps. Field by
    // field, so that each stays in a register rather than a copy on the
    // stack that the next loads wait for.
    const Entry e{entries_[i].action, entries_[i].target, entries_[i].body, entries_[i].move};
    if (!e.action || !e.target->isRunning()) return;
    const bool repeat = e.action->shape_ == Action::Shape::Repeat;
    if (!e.action->callsOut_) {
        stepAction(e.action, repeat, dt);
        if (!repeat && e.action->isDone())
            drop(i);
        else
            entries_[i].move = PartStepper::moveOf(e.body);
        return;
    }
    // Both may lose their last reference inside step() (a CallFunc that
    // removes its node); hold them until the step has returned.
    e.action->retain();
    e.target->retain();
    stepAction(e.action, repeat, dt);
    if (entries_[i].action == e.action) {
        if (!repeat && e.action->isDone())
            drop(i);
        else
            entries_[i].move = PartStepper::moveOf(e.body);
    }
    e.target->release();
    e.action->release();
}

void ActionManager::tick(float dt) {
    ticking_ = true;
    const double d = double(dt);
    // Actions added by this tick's callbacks lie past `n` and start next tick.
    const std::size_t n = entries_.size();
    const std::size_t fetched = n > kFetchAction ? n - kFetchAction : 0;
    // Held in a register across the shortcut's stores, which cannot move
    // the vector; reloaded after any other step, which can.
    const Entry* entries = entries_.data();
    std::size_t i = 0;
    for (; i < fetched; ++i) {
        prefetchEntry(entries[i + kFetchAction]);
        if (stepsInLoop(entries[i], d, dt)) continue;
        stepEntry(i, dt);
        entries = entries_.data();
    }
    for (; i < n; ++i) {
        if (stepsInLoop(entries[i], d, dt)) continue;
        stepEntry(i, dt);
        entries = entries_.data();
    }
    ticking_ = false;
    compact();
}

}  // namespace eng
