#pragma once
// Conversions between the game's UTF-8 and the host's UTF-16 strings. Both
// carry every code point, those outside the Basic Multilingual Plane as
// surrogate pairs. Malformed input (stray bytes, overlong or truncated
// sequences, encoded or lone surrogates) becomes U+FFFD, one per maximal
// ill-formed part, as Unicode recommends.
#include <string>
#include <string_view>

namespace tarvex {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace tarvex
