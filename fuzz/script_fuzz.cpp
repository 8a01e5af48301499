// The desktop player's headless scripts: any text either fails with a line
// naming the bad line or gives events, and each event written back as a line
// reads as the same event; the script's length covers every event.
#include <cstdint>
#include <limits>
#include <string>

#include "desktop/script.h"
#include "fuzz/fuzz_engine.h"

using tarvex::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = tarvex::desktop::parseScript(tarvex::fuzz::asText(data, size));
    if (!parsed) {
        check(parsed.error().starts_with("line "), "a script error does not name its line");
        return 0;
    }
    // The player runs lastFrame() + 1 frames by default.
    const int last = parsed->lastFrame();
    check(last < std::numeric_limits<int>::max(), "the frame count of a script overflows");
    int previous = 0;
    for (const tarvex::desktop::ScriptEvent& event : parsed->events) {
        check(event.frame >= previous, "script events are not in frame order");
        previous = event.frame;
        check(event.frame <= last, "an event lies past the script's last frame");
        const std::string line = tarvex::desktop::formatEvent(event);
        const auto again = tarvex::desktop::parseScript(line);
        check(again.isOk() && again->events.size() == 1, "a written event does not read back");
        check(tarvex::desktop::formatEvent(again->events.front()) == line,
              "a written event reads back as another event");
    }
    return 0;
}
