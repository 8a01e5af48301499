#pragma once
// Word splitting shared by the script reader and the callback parser: blanks
// are spaces and tabs; a trailing carriage return (a CRLF file) is dropped.
#include <string_view>

namespace tarvex::desktop {

inline std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits off the next blank-separated word.
inline std::string_view nextWord(std::string_view& rest) {
    rest = trim(rest);
    const std::size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    return word;
}

}  // namespace tarvex::desktop
