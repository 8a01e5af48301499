#include "desktop/heap_warmup.h"

#include <algorithm>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvex::desktop {
namespace {

constexpr std::size_t kPageBytes = 4096;
#if defined(__GLIBC__)
// Above the warmed block, so that it is carved from the heap's top.
constexpr int kMmapThresholdBytes = 64 << 20;
// Freed memory at the heap's top is handed back only beyond this.
constexpr int kTrimThresholdBytes = 256 << 20;
#endif

}  // namespace

bool keepFreedMemoryInHeap() {
#if defined(__GLIBC__)
    return mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes) == 1 &&
           mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes) == 1;
#else
    return false;
#endif
}

std::size_t warmHeap(std::size_t bytes, const std::atomic<bool>& stop) {
    bytes = std::min(bytes, kWarmHeapMostBytes);
    auto* block = static_cast<volatile unsigned char*>(std::malloc(bytes));
    if (!block) return 0;
    std::size_t touched = 0;
    // One write a page faults it in; the kernel hands it over zeroed.
    for (; touched < bytes && !stop.load(std::memory_order_relaxed); touched += kPageBytes) {
        block[touched] = 0;
    }
    std::free(const_cast<unsigned char*>(block));
    return std::min(touched, bytes);
}

}  // namespace tarvex::desktop
