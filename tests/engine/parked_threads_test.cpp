#include "engine/parked_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace eng {
namespace {

using namespace std::chrono_literals;

// Jobs that each wait for all the others to start: they finish only when
// every one has a thread of its own, however few were parked.
TEST(ParkedThreads, JobsBeyondTheParkedOnesStillRunAtOnce) {
    ParkedThreads threads;
    threads.reserve(1);
    constexpr int kJobs = 5;
    std::mutex mutex;
    std::condition_variable started;
    int running = 0;
    std::atomic<int> metAll{0};
    std::vector<std::future<void>> jobs;
    for (int i = 0; i < kJobs; ++i) {
        jobs.push_back(threads.run([&] {
            std::unique_lock lock(mutex);
            ++running;
            started.notify_all();
            if (started.wait_for(lock, 10s, [&] { return running == kJobs; })) ++metAll;
        }));
    }
    for (std::future<void>& j : jobs) j.wait();
    EXPECT_EQ(metAll, kJobs);
}

// A parked thread is reused: a job given after another has finished runs on
// the thread already there.
TEST(ParkedThreads, FinishedJobsFreeTheirThreadForTheNext) {
    ParkedThreads threads;
    std::thread::id first;
    threads.run([&] { first = std::this_thread::get_id(); }).get();
    std::thread::id second;
    threads.run([&] { second = std::this_thread::get_id(); }).get();
    EXPECT_EQ(first, second);
    EXPECT_NE(first, std::this_thread::get_id());
}

// Going away, they finish what was given, even a job not started yet.
TEST(ParkedThreads, DestroyingThemFinishesEveryJobGiven) {
    std::atomic<int> done{0};
    {
        ParkedThreads threads;
        for (int i = 0; i < 4; ++i) {
            (void)threads.run([&] {
                std::this_thread::sleep_for(20ms);
                ++done;
            });
        }
    }
    EXPECT_EQ(done, 4);
}

}  // namespace
}  // namespace eng
