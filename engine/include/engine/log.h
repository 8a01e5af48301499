#pragma once
// One-line diagnostics of the engine (bad files, recovered stores). Lines go
// to stderr unless silenced, and the last ones are kept for tests.
#include <string>
#include <vector>

namespace eng {

void logLine(const std::string& line);
// Recent lines, oldest first (at most 256).
std::vector<std::string> recentLogLines();
void clearLogLines();
void setLogToStderr(bool on);

}  // namespace eng
