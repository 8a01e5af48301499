/*
 * Checks how many bytes warmHeap reports touching, and that a large block allocated afterwards
 * already sits in resident pages. The second check depends on its order: the allocator is told to
 * keep freed memory, the heap is warmed, and only then is the block allocated.
 */
#include "desktop/heap_warmup.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tarvex::desktop::test {
namespace {

TEST(WarmHeap, TouchesWhatIsAskedUpToItsCapAndNothingOnceStopped) {
    struct Case {
        std::size_t asked;
        bool stopped;
        std::size_t touched;
    } cases[] = {
        {std::size_t(1) << 20, false, std::size_t(1) << 20},
        {kWarmHeapMostBytes * 2, false, kWarmHeapMostBytes},
        {std::size_t(1) << 20, true, 0},
    };
    for (const Case& c : cases) {
        const std::atomic<bool> stop{c.stopped};
        EXPECT_EQ(warmHeap(c.asked, stop), c.touched) << c.asked << (c.stopped ? " stopped" : "");
    }
}

// What the first frame's renderer then allocates lies on pages already
// faulted in, not fresh ones.
TEST(WarmHeap, ABlockAllocatedAfterwardsIsAlreadyInMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator ignores the heap's settings";
#endif
    if (!keepFreedMemoryInHeap()) GTEST_SKIP() << "the allocator cannot keep freed memory";
    constexpr std::size_t kBlockBytes = std::size_t(8) << 20;  // a 1080 x 1920 frame target
    const std::atomic<bool> stop{false};
    ASSERT_EQ(warmHeap(kWarmHeapMostBytes, stop), kWarmHeapMostBytes);
    // The block is never written to: a write would fault its pages in and the test would prove
    // nothing.
    void* block = std::malloc(kBlockBytes);
    ASSERT_NE(block, nullptr);
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    // Whole pages inside the block.
    const auto first = (reinterpret_cast<std::uintptr_t>(block) + page - 1) / page * page;
    // With 4096-byte pages and a block starting 16 bytes into one, 4080 bytes are skipped and 2047
    // whole pages remain of 2048.
    const std::size_t pages =
        (reinterpret_cast<std::uintptr_t>(block) + kBlockBytes - first) / page;
    std::vector<unsigned char> resident(pages);
    ASSERT_EQ(mincore(reinterpret_cast<void*>(first), pages * page, resident.data()), 0);
    std::size_t in = 0;
    // Only the lowest bit of each mincore byte tells residency; the others are reserved.
    for (unsigned char r : resident) in += r & 1;
    std::free(block);
    EXPECT_EQ(in, pages);
}

}  // namespace
}  // namespace tarvex::desktop::test
