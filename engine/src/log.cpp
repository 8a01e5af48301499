/*
 * Writes log lines to stderr and keeps the latest ones in memory for recentLogLines(), with one
 * mutex guarding the lines and the stderr switch.
 */
#include "engine/log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace eng {
namespace {

constexpr std::size_t kKeptLines = 256;

struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool toStderr = true;
};

// The store logs from host threads, so every access takes the lock.
LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void logLine(const std::string& line) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.toStderr) std::fprintf(stderr, "[tarvex] %s\n", line.c_str());
    s.lines.push_back(line);
    // Each call adds one line, so dropping one is enough to hold the limit.
    if (s.lines.size() > kKeptLines) s.lines.pop_front();
}

std::vector<std::string> recentLogLines() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Returned as a copy, so the caller can read it without the lock.
    return {s.lines.begin(), s.lines.end()};
}

void clearLogLines() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

void setLogToStderr(bool on) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

}  // namespace eng
