#include "engine/parked_threads.h"

namespace eng {

ParkedThreads& ParkedThreads::get() {
    static ParkedThreads threads;
    return threads;
}

void ParkedThreads::reserve(std::size_t threads) {
    std::lock_guard lock(mutex_);
    // Counted idle from the start, so that a job given meanwhile takes one.
    for (; idle_ < threads + jobs_.size(); ++idle_) threads_.emplace_back([this] { park(); });
}

std::future<void> ParkedThreads::run(std::function<void()> work) {
    Job job{std::move(work), {}};
    std::future<void> done = job.done.get_future();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (idle_ < jobs_.size()) {
            ++idle_;
            threads_.emplace_back([this] { park(); });
        }
    }
    changed_.notify_one();
    return done;
}

void ParkedThreads::park() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        --idle_;
        lock.unlock();
        job.work();
        lock.lock();
        // Idle before the job is reported done, so that a job given once
        // this one is waited for takes this thread rather than a new one.
        ++idle_;
        lock.unlock();
        job.done.set_value();
        lock.lock();
    }
}

ParkedThreads::~ParkedThreads() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        threads.swap(threads_);
    }
    changed_.notify_all();
    for (std::thread& t : threads) t.join();
}

}  // namespace eng
