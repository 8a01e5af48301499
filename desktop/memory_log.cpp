/*
 * Samples the process's memory figures and writes them to a log as JSON lines. afterFrame decides
 * which frames count, write takes a fresh sample through currentMemory, and that reads the
 * kernel's status text with parseProcStatus and adds the heap figure where glibc provides it. A
 * sample that cannot be taken writes no line.
 */
#include "desktop/memory_log.h"

#include <malloc.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tarvex::desktop {
namespace {

// "VmRSS:\t   41234 kB" -> 41234
std::optional<long> field(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(name + ":")) continue;
        const char* start = line.c_str() + name.size() + 1;
        char* end = nullptr;
        // strtol reports overflow only through errno, which it does not clear on success, so it is
        // zeroed first. It skips the tab and spaces and stops before "kB"; end == start means no
        // digits.
        errno = 0;
        const long kb = std::strtol(start, &end, 10);
        if (errno != 0 || end == start || kb < 0) return std::nullopt;
        return kb;
    }
    return std::nullopt;
}

}  // namespace

std::optional<MemoryFigures> parseProcStatus(const std::string& text) {
    const auto rss = field(text, "VmRSS");
    const auto anon = field(text, "RssAnon");
    const auto peak = field(text, "VmHWM");
    if (!rss || !anon || !peak) return std::nullopt;
    return MemoryFigures{*rss, *anon, *peak};
}

std::optional<MemoryFigures> currentMemory() {
    std::ifstream in("/proc/self/status");
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    auto figures = parseProcStatus(text.str());
#ifdef __GLIBC__
    if (figures) {
        const struct mallinfo2 heap = mallinfo2();
        // Bytes in use in the arena plus those in mmapped blocks: 1048576 + 524288 gives 1536 kB.
        figures->heapKb = long((heap.uordblks + heap.hblkhd) / 1024);
    }
#endif
    return figures;
}

MemoryLog::~MemoryLog() {
    if (file_) std::fclose(file_);
}

bool MemoryLog::open(const std::string& path, std::string* error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        *error = "--memory-log " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void MemoryLog::afterFrame(std::uint64_t frame, bool last) {
    // Frame 600 being also the last still gives one line.
    if (last || frame % kEveryFrames == 0) write(frame);
}

void MemoryLog::write(std::uint64_t frame) {
    // Without an open file this does nothing.
    if (!file_) return;
    const auto m = currentMemory();
    if (!m) return;
    // Flushed line by line: a session that crashes still leaves its figures.
    std::fprintf(file_,
                 "{\"frame\": %llu, \"rss_kb\": %ld, \"anon_kb\": %ld, \"heap_kb\": %ld, "
                 "\"peak_kb\": %ld}\n",
                 static_cast<unsigned long long>(frame), m->residentKb, m->anonymousKb, m->heapKb,
                 m->peakKb);
    std::fflush(file_);
}

}  // namespace tarvex::desktop
