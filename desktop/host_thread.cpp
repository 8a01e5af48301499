/*
 * Runs functions one at a time on a thread of its own while the caller waits.
 */
#include "desktop/host_thread.h"

#include <future>

namespace tarvex::desktop {

// thread_ is the last member, so the mutex and the queue exist before loop() uses them.
HostThread::HostThread() : thread_([this] { loop(); }) {}

HostThread::~HostThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void HostThread::runAndWait(std::function<void()> fn) {
    std::packaged_task<void()> task(std::move(fn));
    std::future<void> done = task.get_future();
    {
        std::lock_guard lock(mutex_);
        // Holding the task by reference works because done.get() keeps this stack frame alive
        // until it has run.
        jobs_.emplace_back([&task] { task(); });
    }
    wake_.notify_one();
    done.get();
}

void HostThread::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Jobs still queued at the stop are run first.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace tarvex::desktop
