#pragma once
// The renderer's first frame takes tens of megabytes from the heap (the
// frame target's storage, the textures', the shader compiler's and the
// rasteriser's work space), and the kernel faults each page in as the
// driver first writes it. Touched while the main thread would only wait for
// the renderer's opening, and kept by the heap once freed, those pages are
// in place by the time the driver asks for them.
#include <atomic>
#include <cstddef>

namespace tarvex::desktop {

// Blocks up to kWarmHeapMostBytes come from the heap rather than from
// mappings of their own, and the heap keeps what is freed. False where the
// allocator cannot be told so (then warming the heap would gain nothing).
bool keepFreedMemoryInHeap();

// Touches up to `bytes` (at most kWarmHeapMostBytes) of the heap a page at a
// time until `stop` is set, then frees them into it. Returns the bytes
// touched.
std::size_t warmHeap(std::size_t bytes, const std::atomic<bool>& stop);

inline constexpr std::size_t kWarmHeapMostBytes = std::size_t(32) << 20;

}  // namespace tarvex::desktop
