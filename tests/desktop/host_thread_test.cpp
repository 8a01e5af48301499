/*
 * Checks that HostThread runs callbacks on a thread of its own and that runAndWait returns only
 * after they finish.
 */
#include "desktop/host_thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace tarvex::desktop {
namespace {

TEST(HostThread, RunsOnItsOwnThreadAndReturnsWhenDone) {
    HostThread host;
    std::thread::id ranOn;
    std::atomic<int> value{0};
    host.runAndWait([&] {
        ranOn = std::this_thread::get_id();
        // The pause gives a runAndWait that didn't wait time to return early, and the check below
        // would then read 0.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        value = 7;
    });
    EXPECT_EQ(value.load(), 7) << "the caller waits for the callback to return";
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(ranOn, host.id());
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) host.runAndWait([&order, i] { order.push_back(i); });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace tarvex::desktop
