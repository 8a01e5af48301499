#pragma once
// `--memory-log FILE`: the process's resident memory at known frames of a
// headless session, one JSON line each, so a long session shows whether it
// grows: {"frame": 600, "rss_kb": 41234, "anon_kb": 30112, "heap_kb": 21350,
// "peak_kb": 42001}.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace tarvex::desktop {

struct MemoryFigures {
    long residentKb = 0;  // VmRSS
    // RssAnon: the resident part of the heap and other private memory. The
    // file-backed rest of VmRSS (code, fonts, the store's shared memory) comes
    // and goes as the kernel reclaims page cache.
    long anonymousKb = 0;
    long peakKb = 0;  // VmHWM: the resident high-water mark
    // What the program holds from malloc right now, by the allocator's own
    // count. Freed memory the allocator keeps for reuse (or cannot hand back
    // because a live block sits above it) stays in RssAnon for a while, so
    // only this figure tells growth from a transient peak. -1 when the C
    // library cannot say.
    long heapKb = -1;
};

// Reads VmRSS, RssAnon and VmHWM from a /proc/<pid>/status text; nothing
// when any is missing.
std::optional<MemoryFigures> parseProcStatus(const std::string& text);
// The process's own figures, heapKb included.
std::optional<MemoryFigures> currentMemory();

class MemoryLog {
public:
    // Ten seconds of game time.
    static constexpr std::uint64_t kEveryFrames = 600;

    MemoryLog() = default;
    ~MemoryLog();
    MemoryLog(const MemoryLog&) = delete;
    MemoryLog& operator=(const MemoryLog&) = delete;

    // Creates (truncates) the file; false with the reason when it cannot.
    bool open(const std::string& path, std::string* error);
    // After a frame has run: a line for frame 0, every kEveryFrames-th and
    // the session's last (while the game is still up).
    void afterFrame(std::uint64_t frame, bool last);

private:
    void write(std::uint64_t frame);

    std::FILE* file_ = nullptr;
};

}  // namespace tarvex::desktop
