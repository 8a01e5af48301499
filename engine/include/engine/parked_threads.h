#pragma once
// Threads started ahead of their work and parked between jobs. Starting a
// thread takes the dynamic loader's lock (to set up its thread-local
// storage), and a dlopen on another thread holds that lock while it maps and
// relocates its libraries: a thread started while the GL driver loads waits
// tens of milliseconds. Threads parked before that loading begins cost only
// a wake-up.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class ParkedThreads {
public:
    // The process's own, which the texture cache decodes on.
    static ParkedThreads& get();
    ParkedThreads() = default;
    ParkedThreads(const ParkedThreads&) = delete;
    ParkedThreads& operator=(const ParkedThreads&) = delete;
    // Parks threads until at least `threads` are idle.
    void reserve(std::size_t threads);
    // Runs `work` on a parked thread at once, starting one when none is
    // idle: jobs never wait for one another, as with a thread of their own
    // (and, as from one, an exception escaping a job ends the process).
    std::future<void> run(std::function<void()> work);
    // Finishes the jobs given, then ends the threads.
    ~ParkedThreads();

private:
    void park();
    std::mutex mutex_;
    std::condition_variable changed_;
    struct Job {
        std::function<void()> work;
        std::promise<void> done;
    };
    std::deque<Job> jobs_;              // guarded by mutex_
    std::size_t idle_ = 0;              // guarded by mutex_
    bool stopping_ = false;             // guarded by mutex_
    std::vector<std::thread> threads_;  // guarded by mutex_
};

}  // namespace eng
