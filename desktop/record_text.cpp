// The text of a recording, apart from the session that writes it (the fuzz
// targets build it without a player).
#include "desktop/record.h"

namespace tarvex::desktop {

std::string recordText(const std::vector<ScriptEvent>& events, const std::string& header) {
    std::string out;
    std::size_t start = 0;
    while (start < header.size()) {
        const std::size_t nl = header.find('\n', start);
        out += "# " + header.substr(start, nl - start) + "\n";
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    for (const ScriptEvent& e : events) {
        if (e.kind == ScriptEvent::Kind::Dump) continue;
        out += formatEvent(e) + "\n";
    }
    return out;
}

}  // namespace tarvex::desktop
