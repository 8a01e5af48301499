#pragma once
// printf-style formatting into a std::string, for the fixed formats the saved
// keys and file paths are built with ("%s%d", "ogg/%s.ogg", ...).
#include <string>

namespace tarvex {

[[gnu::format(printf, 1, 2)]] std::string formatText(const char* format, ...);

}  // namespace tarvex
