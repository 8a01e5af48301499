#pragma once
// `--record FILE`: the session's applied events as a script that replays it.
// The store as it was at launch goes beside it (FILE.store.json) when it held
// anything, and the header names the flags a replay needs.
#include <string>
#include <vector>

#include "desktop/script.h"

namespace tarvex::desktop {

class Session;

std::string recordText(const std::vector<ScriptEvent>& events, const std::string& header);
bool writeRecord(const std::string& path, const Session& session, std::uint64_t frames,
                 std::string* error);

}  // namespace tarvex::desktop
