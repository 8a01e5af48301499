#pragma once
// host.jsonl: every outgoing host call in order, one JSON object a line.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "desktop/desktop_host.h"

namespace tarvex::desktop {

// One line of host.jsonl: {"frame": F, "op": "...", "args": [...]} plus
// "result" for calls that answer and "missing": true for methods the host lacks.
nlohmann::ordered_json hostCallJson(const HostCall& call);
// The whole of host.jsonl; a text that is not UTF-8 shows U+FFFD.
std::string hostLogText(const std::vector<HostCall>& calls);

}  // namespace tarvex::desktop
