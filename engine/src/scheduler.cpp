#include "engine/scheduler.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace eng {

// Entries are heap-allocated one by one so that a callback scheduling more
// work (which grows the vector) never moves the entry that is running, and a
// callback unscheduling itself never destroys the function it is inside:
// removal only marks the entry, and marked entries are dropped after the tick.
struct Scheduler::Impl {
    struct Entry {
        Ref* target;
        std::string key;
        Fn fn;
        float interval;
        double accumulated = 0.0;
        bool paused;
        bool removed = false;
    };
    std::vector<std::unique_ptr<Entry>> entries;
    bool ticking = false;
    bool hasRemoved = false;

    Entry* find(const Ref* target, const std::string& key) const {
        for (const auto& e : entries)
            if (!e->removed && e->target == target && e->key == key) return e.get();
        return nullptr;
    }

    void markRemoved(Entry& e) {
        e.removed = true;
        hasRemoved = true;
    }

    void compact() {
        if (ticking || !hasRemoved) return;
        std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return e->removed; });
        hasRemoved = false;
    }
};

Scheduler::Scheduler() : impl_(new Impl) {}

Scheduler::~Scheduler() {
    delete impl_;
}

void Scheduler::schedule(Ref* target, const std::string& key, Fn fn, float interval, bool paused) {
    assert(target && fn && "schedule() needs a target and a function");
    if (Impl::Entry* existing = impl_->find(target, key)) {
        existing->interval = interval;
        return;
    }
    auto entry = std::make_unique<Impl::Entry>();
    entry->target = target;
    entry->key = key;
    entry->fn = std::move(fn);
    entry->interval = interval;
    entry->paused = paused;
    impl_->entries.push_back(std::move(entry));
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
    if (Impl::Entry* e = impl_->find(target, key)) impl_->markRemoved(*e);
    impl_->compact();
}

void Scheduler::unscheduleAll(Ref* target) {
    for (auto& e : impl_->entries)
        if (!e->removed && e->target == target) impl_->markRemoved(*e);
    impl_->compact();
}

bool Scheduler::isScheduled(const Ref* target, const std::string& key) const {
    return impl_->find(target, key) != nullptr;
}

void Scheduler::pauseTarget(Ref* target) {
    for (auto& e : impl_->entries)
        if (e->target == target) e->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    for (auto& e : impl_->entries)
        if (e->target == target) e->paused = false;
}

std::size_t Scheduler::count() const {
    return static_cast<std::size_t>(std::count_if(impl_->entries.begin(), impl_->entries.end(),
                                                  [](const auto& e) { return !e->removed; }));
}

void Scheduler::tick(float dt) {
    assert(!impl_->ticking && "Scheduler::tick() is not reentrant");
    // Nothing is marked removed while the list is empty: nothing to compact.
    if (impl_->entries.empty()) return;
    impl_->ticking = true;
    // Entries added by callbacks lie past `n` and start next tick.
    const std::size_t n = impl_->entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        Impl::Entry& e = *impl_->entries[i];
        if (e.removed || e.paused) continue;
        // The target may drop its last reference inside its own callback
        // (removeFromParent); keep it alive until the callback returns.
        Ref* target = e.target;
        target->retain();
        if (e.interval <= 0.f) {
            e.fn(dt);
        } else {
            e.accumulated += double(dt);
            // A long frame can owe several calls; stop as soon as the
            // callback unschedules itself or its target leaves the stage.
            while (!e.removed && !e.paused && e.interval > 0.f &&
                   e.accumulated >= double(e.interval)) {
                e.accumulated -= double(e.interval);
                e.fn(e.interval);
            }
        }
        target->release();
    }
    impl_->ticking = false;
    impl_->compact();
}

}  // namespace eng
