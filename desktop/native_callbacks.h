#pragma once
// The nine callbacks the host makes into the game, as scripts name them
// ("callback processRemoteConfig 1 com.example.next"), and their delivery.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "desktop/parsed.h"

namespace tarvex::desktop {

using CallbackArg = std::variant<int, bool, std::string>;

struct CallbackCall {
    std::string name;
    std::vector<CallbackArg> args;
    bool operator==(const CallbackCall&) const = default;
};

// Reads a callback's name and arguments from the text after "callback".
// A text argument that is last takes the rest of the line; it may be written
// as a JSON string ("\"Sky Hop\"", "\"\"") to keep spaces or be empty, in
// which \xHH also stands for the byte HH ("\"Sky\\xffHop\"").
Parsed<CallbackCall> parseCallback(std::string_view text);
// The inverse of parseCallback, for any bytes: a text that is not UTF-8 is
// written quoted, each byte outside well-formed UTF-8 as \xHH.
std::string formatCallback(const CallbackCall& call);

// Calls the game's native function on the calling thread. Returns the answer
// of the callbacks that have one (getNoMoreLogin, hasConsent, ...).
std::optional<bool> invokeCallback(const CallbackCall& call);

}  // namespace tarvex::desktop
