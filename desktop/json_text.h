#pragma once
// Texts that may hold any bytes, in the JSON the player writes and reads and
// in the script language. Strings files, host answers, remote values,
// callbacks and the command line promise no UTF-8, so:
//   - the JSON the player writes (dumps, host logs) shows a byte that is not
//     part of well-formed UTF-8 as U+FFFD, and never fails;
//   - a script's quoted text is a JSON string in which `\xHH` also stands for
//     the byte HH, so a recording carries any text exactly;
//   - the JSON the player reads is refused with where and why it is bad.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "desktop/parsed.h"

namespace tarvex::desktop {

// The JSON text of j (indent < 0: one line); never throws.
std::string jsonText(const nlohmann::json& j, int indent = -1);
std::string jsonText(const nlohmann::ordered_json& j, int indent = -1);

// The length of the well-formed UTF-8 sequence that starts at s[i]: 1 to 4,
// or 0 when none does (a stray, overlong, surrogate or cut-off sequence).
std::size_t utf8SequenceAt(std::string_view s, std::size_t i);
// The offset of the first byte that is not part of well-formed UTF-8, or npos.
std::size_t firstNonUtf8Byte(std::string_view s);
inline bool isUtf8(std::string_view s) {
    return firstNonUtf8Byte(s) == std::string_view::npos;
}

// A script's quoted text. Well-formed UTF-8 is written as JSON writes it (a
// UTF-8 text gives exactly nlohmann's dump), every other byte as \xHH.
std::string quoteScriptText(std::string_view bytes);
// The bytes of a quoted text; `quoted` is all of it, quotes included. Its
// characters are JSON's (escapes \" \\ \/ \b \f \n \r \t \uXXXX) plus \xHH.
Parsed<std::string> unquoteScriptText(std::string_view quoted);

// JSON from a file or a flag: not UTF-8, or not JSON, says where.
Parsed<nlohmann::json> parseJsonText(std::string_view text);

}  // namespace tarvex::desktop
