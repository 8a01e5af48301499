#pragma once
// The lines a saving game process writes for the test that kills it:
//   "ready"                      the store is open
//   "will KEY=VALUE ..."         a write starts; what it will leave
//   "done KEY=VALUE ..."         it has returned; what the store now holds
// VALUE is "b:0", "b:1", "i:-12", "s:<hex bytes>" or "none".
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store.h"

namespace tarvex::stress {

std::string encodeValue(const std::optional<eng::Store::Value>& value);

struct ReportLine {
    enum class Kind { Ready, Will, Done, Other } kind = Kind::Other;
    std::map<std::string, std::string> values;  // key -> encoded value
};

ReportLine parseReportLine(std::string_view line);

}  // namespace tarvex::stress
