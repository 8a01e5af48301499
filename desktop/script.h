#pragma once
// The headless script language: one event per line, `at FRAME EVENT`, applied
// at the start of that frame; `#` starts a comment. See desktop/README.md.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/native_callbacks.h"
#include "desktop/parsed.h"
#include "engine/geometry.h"

namespace tarvex::desktop {

// The clock's range, in seconds since the epoch: a `--clock`, and where the
// `clock` lines take it, stay within 0..2^40 (some 34,800 years), which no
// sum of a session's jumps and seconds can carry past the 64 bits it is kept in.
inline constexpr std::int64_t kMaxClockSeconds = std::int64_t(1) << 40;

struct ScriptEvent {
    enum class Kind {
        Tap,
        Down,
        Move,
        Up,
        KeyBack,
        Background,
        Foreground,
        Host,
        Callback,
        Clock,
        Rng,
        Dump
    };
    Kind kind = Kind::Dump;
    int frame = 0;
    eng::Vec2 pos;                     // tap, down, move, up: design units
    std::string name;                  // host: the method
    nlohmann::json value;              // host: its new answer
    CallbackCall callback;             // callback
    std::int64_t seconds = 0;          // clock: relative change
    std::vector<std::uint32_t> draws;  // rng
    int line = 0;                      // where it was written (0: made by the player)
};

struct Script {
    // In the order they apply: by frame, then as written.
    std::vector<ScriptEvent> events;
    // The last frame an event touches (a tap's release counts), or -1.
    int lastFrame() const;
};

// Fails on the first bad line with "line N: what is wrong".
Parsed<Script> parseScript(std::string_view text);
Parsed<Script> loadScript(const std::string& path);

// One line `at FRAME EVENT` that parses back to the same event.
std::string formatEvent(const ScriptEvent& event);

// The shortest text that reads back as the same float.
std::string formatFloat(float v);

}  // namespace tarvex::desktop
