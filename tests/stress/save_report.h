#pragma once
// The lines a saving game process writes for the test that kills it:
//   "ready"                      the store is open, on disk
//   "broken WHY"                 it is not (the test fails)
//   "have KEY=VALUE ..."         everything the store holds after opening
//   "will WHAT KEY=VALUE ..."    the game's write WHAT starts; what it will leave
//   "done WHAT KEY=VALUE ..."    it has returned; every key it changed
//   "boundary WHAT KEY=VALUE ..." and "commit N KEY=VALUE ...": group_scenarios.h
// VALUE is "b:0", "b:1", "i:-12", "s:<hex bytes>" or "none"; in a "will"
// line also "*": whatever value the game picks.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store.h"

namespace tarvex::stress {

inline constexpr char kAnyValue[] = "*";

std::string encodeValue(const std::optional<eng::Store::Value>& value);

struct ReportLine {
    enum class Kind {
        Ready,
        Broken,
        Have,
        Will,
        Done,
        Boundary,
        Commit,
        End,
        Other
    } kind = Kind::Other;
    std::string what;  // Will, Done: the write's name; Boundary: the step's; Commit: its number
    std::map<std::string, std::string> values;  // key -> encoded value
};

ReportLine parseReportLine(std::string_view line);

}  // namespace tarvex::stress
