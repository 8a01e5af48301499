#pragma once
// What a test or a replay fixes about a phone session, given to the start
// native as one text of space-separated key=value words:
//
//   "seed=1 clock=1700000000 step=0.016666668"
//
// seed   the random source's seed (unsigned 64-bit); default: from the time
// clock  the wall clock at the first frame, whole seconds since the epoch;
//        it then gains a second per second of stepped game time. Default:
//        the system's clock
// step   a fixed frame time in seconds, (0, 1]; default: the real time since
//        the last frame, capped
//
// A phone passes an empty text. Unknown keys, repeated keys and values that
// do not read whole are refused, so a mistyped replay does not run with
// defaults unnoticed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvex::phone {

struct SessionSettings {
    std::optional<std::uint64_t> seed;
    std::optional<std::int64_t> clock;
    std::optional<float> fixedStep;
};

// Nullopt with the reason in *error when the text cannot be read.
std::optional<SessionSettings> parseSessionSettings(std::string_view text, std::string* error);

}  // namespace tarvex::phone
