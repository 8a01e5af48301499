#pragma once
// `--memory-log FILE`: the process's resident memory at known frames of a
// headless session, one JSON line each, so a long session shows whether it
// grows: {"frame": 600, "rss_kb": 41234, "anon_kb": 30112, "peak_kb": 42001}.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace tarvex::desktop {

struct MemoryFigures {
    long residentKb = 0;  // VmRSS
    // RssAnon: the heap and other private memory. A leak shows here; the
    // file-backed rest of VmRSS (code, fonts, the store's shared memory) comes
    // and goes as the kernel reclaims page cache, so it says nothing about
    // growth.
    long anonymousKb = 0;
    long peakKb = 0;  // VmHWM: the resident high-water mark
};

// Reads VmRSS, RssAnon and VmHWM from a /proc/<pid>/status text; nothing
// when any is missing.
std::optional<MemoryFigures> parseProcStatus(const std::string& text);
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
