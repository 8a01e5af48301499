// The hand-over from host threads to the engine's thread: order, the moment
// of the drain within a frame, and posts from several threads at once.
#include "app/engine_thread_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "harness/harness.h"

namespace tarvex {
namespace {

TEST(EngineThreadQueue, RunsWorkOnceInArrivalOrderAndLaterPostsNextTime) {
    EngineThreadQueue queue;
    std::vector<int> ran;
    for (int i = 0; i < 5; ++i) queue.post([&ran, i] { ran.push_back(i); });
    queue.post([&] {
        // Posted while draining: waits for the next drain.
        queue.post([&ran] { ran.push_back(100); });
    });
    EXPECT_EQ(queue.pending(), 6u);
    queue.drain();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(queue.pending(), 1u);
    queue.drain();
    queue.drain();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 100}));

    queue.post([&ran] { ran.push_back(-1); });
    queue.discard();
    queue.drain();
    EXPECT_EQ(ran.back(), 100);
}

// Posts race drains: nothing is lost or run twice, and each thread's work
// runs in the order that thread posted it.
TEST(EngineThreadQueue, PostsFromSeveralThreadsWhileTheEngineDrains) {
    constexpr int kThreads = 4, kPosts = 2000;
    EngineThreadQueue queue;
    std::vector<std::vector<int>> ran(kThreads);  // touched by the draining thread only
    std::atomic<int> running{kThreads};
    std::vector<std::thread> hosts;
    for (int t = 0; t < kThreads; ++t) {
        hosts.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) queue.post([&ran, t, i] { ran[t].push_back(i); });
            --running;
        });
    }
    while (running > 0) queue.drain();
    for (std::thread& host : hosts) host.join();
    queue.drain();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(ran[t].size(), std::size_t(kPosts)) << "thread " << t;
        for (int i = 0; i < kPosts; ++i) ASSERT_EQ(ran[t][i], i) << "thread " << t;
    }
}

// Work posted before a frame starts is applied before that frame's input,
// on the engine's thread; while the loop is stopped it waits.
TEST(EngineThreadQueue, AttachedItIsDrainedBeforeTheFramesInput) {
    tvx::test::Harness h;
    EngineThreadQueue queue;
    queue.attach(h.director());
    h.run(eng::Scene::create());
    std::vector<std::string> log;
    auto* node = eng::Node::create();
    h.scene()->addChild(node);
    auto* touches = eng::TouchListener::create();
    touches->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        log.push_back("touch");
        return false;
    };
    h.director().input().addListener(touches, node);
    const std::thread::id engineThread = std::this_thread::get_id();

    std::thread([&] {
        queue.post([&] {
            log.push_back(std::this_thread::get_id() == engineThread
                              ? "work on the engine thread"
                              : "work off the engine thread");
        });
    }).join();
    h.director().touchDown(0, eng::Vec2(1, 1));
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"work on the engine thread", "touch"}));

    log.clear();
    h.director().stopAnimation();
    queue.post([&] { log.push_back("work"); });
    h.step(3);
    EXPECT_TRUE(log.empty());
    h.director().startAnimation();
    h.step();
    EXPECT_EQ(log, std::vector<std::string>{"work"});
    h.director().setBeforeInput(nullptr);
}

}  // namespace
}  // namespace tarvex
