#pragma once
#include <string>
#include <string_view>

namespace eng {

// Decodes UTF-8; malformed bytes become U+FFFD one byte at a time, so any
// input gives a usable string.
std::u32string decodeUtf8(std::string_view text);
// The same into `out`, reusing its storage.
void decodeUtf8(std::string_view text, std::u32string& out);

}  // namespace eng
