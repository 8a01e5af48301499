#include "app/engine_thread_queue.h"

#include <utility>

#include "engine/director.h"

namespace tarvex {

EngineThreadQueue& EngineThreadQueue::get() {
    static EngineThreadQueue queue;
    return queue;
}

void EngineThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
}

void EngineThreadQueue::drain() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard lock(mutex_);
        now.swap(work_);
    }
    // Outside the lock: the work may post, and host threads must not wait
    // for a screen to update.
    for (auto& work : now) work();
}

void EngineThreadQueue::discard() {
    std::lock_guard lock(mutex_);
    work_.clear();
}

std::size_t EngineThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return work_.size();
}

void EngineThreadQueue::attach(eng::Director& director) {
    director.setBeforeInput([this] { drain(); });
}

}  // namespace tarvex
