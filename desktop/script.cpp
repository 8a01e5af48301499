/*
 * Turns script text into a list of events ordered by frame, and writes events back as script
 * lines. loadScript reads the file and hands its text to parseScript, which strips comments, reads
 * the "at FRAME" prefix and leaves the rest of the line to parseEvent. The first bad line ends the
 * parse, and its error gains the line number and then the path on the way out. formatEvent is the
 * reverse direction, so a change to the syntax of an event has to be made in both places.
 */
#include "desktop/script.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "desktop/host_config.h"
#include "desktop/input_file.h"
#include "desktop/json_text.h"
#include "desktop/words.h"

namespace tarvex::desktop {
namespace {

// A tap releases on the next frame and the player runs one frame past the
// last: both must still count in an int.
constexpr int kLastFrame = std::numeric_limits<int>::max() - 2;

// Shown only in the "unknown event" message. It is kept by hand, so a word added to parseEvent
// must be added here too.
constexpr const char* kEventList =
    "tap, down, move, up, key, background, foreground, host, callback, clock, rng, dump";

// A '#' outside a double-quoted JSON string starts a comment.
std::string_view stripComment(std::string_view line) {
    // Quotes are tracked so that a '#' inside a JSON text survives: host name "a#b" # note loses
    // only the note. Within quotes a backslash skips the next character, so an escaped quote does
    // not end the text.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '#' && !quoted) {
            return line.substr(0, i);
        }
    }
    return line;
}

// The whole word must be a number: "12x" fails because the parse stops before the end.
// std::from_chars takes no leading '+', so one is removed first, and a lone "+" then fails as
// empty. A value too large for T also fails. T decides what is accepted: a fraction for float,
// whole numbers for the integer types.
template <class T>
bool parseNumber(std::string_view word, T& out) {
    if (word.empty()) return false;
    if (word.front() == '+') word.remove_prefix(1);
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

// Returns an error text, empty when the event parsed.
std::string parseEvent(std::string_view rest, ScriptEvent& ev) {
    using Kind = ScriptEvent::Kind;
    const std::string_view word = nextWord(rest);
    auto noArguments = [&](Kind k) -> std::string {
        ev.kind = k;
        if (!trim(rest).empty()) return std::string(word) + " takes no arguments";
        return {};
    };
    auto point = [&](Kind k) -> std::string {
        ev.kind = k;
        float x = 0, y = 0;
        // Each word read shortens rest, so X must be read before Y; separate declarators guarantee
        // that order, which arguments of one call would not. Whatever is left in rest afterwards
        // is an error.
        const std::string_view xs = nextWord(rest), ys = nextWord(rest);
        if (!parseNumber(xs, x) || !parseNumber(ys, y) || !trim(rest).empty()) {
            return std::string(word) + " needs X Y in design units, e.g. \"" + std::string(word) +
                   " 320 100\"";
        }
        ev.pos = eng::Vec2(x, y);
        return {};
    };
    if (word == "tap") return point(Kind::Tap);
    if (word == "down") return point(Kind::Down);
    if (word == "move") return point(Kind::Move);
    if (word == "up") return point(Kind::Up);
    if (word == "background") return noArguments(Kind::Background);
    if (word == "foreground") return noArguments(Kind::Foreground);
    if (word == "dump") return noArguments(Kind::Dump);
    if (word == "key") {
        ev.kind = Kind::KeyBack;
        const std::string_view key = nextWord(rest);
        if (key != "back" || !trim(rest).empty()) return "key needs a key name: \"key back\"";
        return {};
    }
    if (word == "host") {
        ev.kind = Kind::Host;
        ev.name = std::string(nextWord(rest));
        // The value is the whole remainder of the line, not one word, so that JSON with spaces in
        // it can be given.
        const std::string_view valueText = trim(rest);
        if (ev.name.empty() || valueText.empty()) {
            return "host needs NAME VALUE, e.g. \"host canShowRewardAd false\"";
        }
        auto value = parseJsonText(valueText);
        if (!value) {
            return "host " + ev.name + ": the value is " +
                   (isUtf8(valueText) ? std::string("not JSON (texts need quotes: \"US\")")
                                      : value.error());
        }
        ev.value = std::move(value).value();
        if (auto e = answerError(ev.name, ev.value)) return "host: " + *e;
        return {};
    }
    if (word == "callback") {
        ev.kind = Kind::Callback;
        auto call = parseCallback(rest);
        if (!call) return call.error();
        ev.callback = std::move(call).value();
        return {};
    }
    if (word == "clock") {
        ev.kind = Kind::Clock;
        const std::string_view amount = nextWord(rest);
        // The sign is compulsory because the amount is relative to the current clock: "clock 120"
        // is refused, "clock +120" and "clock -120" are taken. The test for an empty word comes
        // first, since front() needs a character.
        if ((amount.empty() || (amount.front() != '+' && amount.front() != '-')) ||
            !parseNumber(amount, ev.seconds) || !trim(rest).empty()) {
            return "clock needs a signed number of seconds, e.g. \"clock +120\"";
        }
        if (ev.seconds < -kMaxClockSeconds || ev.seconds > kMaxClockSeconds) {
            return "clock: a jump of " + std::string(amount) + " s is beyond " +
                   std::to_string(kMaxClockSeconds) + " s either way";
        }
        return {};
    }
    if (word == "rng") {
        ev.kind = Kind::Rng;
        while (!trim(rest).empty()) {
            const std::string_view v = nextWord(rest);
            std::uint32_t draw = 0;
            // "rng 7 42" gives the draws 7 and 42, in that order. 4294967296 is refused, being one
            // more than 32 bits can hold.
            if (v.front() == '-' || !parseNumber(v, draw)) {
                return "rng: \"" + std::string(v) + "\" is not a 32-bit unsigned number";
            }
            ev.draws.push_back(draw);
        }
        if (ev.draws.empty()) return "rng needs at least one value";
        return {};
    }
    if (word.empty()) return "\"at FRAME\" needs an event after it";
    return "unknown event \"" + std::string(word) + "\" (events: " + kEventList + ")";
}

}  // namespace

int Script::lastFrame() const {
    int last = -1;
    for (const ScriptEvent& e : events) {
        // A tap at frame 10 counts as 11 because its finger lifts one frame later. Every event is
        // looked at, not just the last in order: a tap followed by a dump, both at frame 10, still
        // gives 11.
        last = std::max(last, e.kind == ScriptEvent::Kind::Tap ? e.frame + 1 : e.frame);
    }
    return last;
}

Parsed<Script> parseScript(std::string_view text) {
    Script script;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t nl = text.find('\n');
        // On a last line without a newline nl is npos, and substr then takes all that remains; the
        // next statement empties text, which ends the loop.
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        std::string_view rest = trim(stripComment(line));
        if (rest.empty()) continue;
        auto fail = [&](const std::string& why) {
            return Parsed<Script>::fail("line " + std::to_string(lineNumber) + ": " + why);
        };
        if (nextWord(rest) != "at") return fail("expected \"at FRAME EVENT\"");
        ScriptEvent ev;
        ev.line = lineNumber;
        const std::string_view frame = nextWord(rest);
        // parseNumber would let a '+' through, but signs belong to the relative clock amounts, so
        // "+5" is refused here. "-5" does parse and is caught by the test for a negative frame.
        if (frame.empty() || frame.front() == '+' || !parseNumber(frame, ev.frame) ||
            ev.frame < 0) {
            return fail("\"" + std::string(frame) + "\" is not a frame number (0, 1, 2, ...)");
        }
        // 2147483646 still fits in an int but is refused here, one past kLastFrame. From
        // 2147483648 on the number no longer parses, and the error above is given instead.
        if (ev.frame > kLastFrame) {
            return fail("frame " + std::to_string(ev.frame) + " is past the last one, " +
                        std::to_string(kLastFrame));
        }
        if (std::string why = parseEvent(rest, ev); !why.empty()) return fail(why);
        script.events.push_back(std::move(ev));
    }
    // The sort must be stable, because events of one frame apply in written order. Lines for
    // frames 5, 2 and 5 come out as 2, then the two 5s as they were written.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return Parsed<Script>::ok(std::move(script));
}

Parsed<Script> loadScript(const std::string& path) {
    auto text = readInputFile(path, "script");
    if (!text) return Parsed<Script>::fail(text.error());
    auto parsed = parseScript(text.value());
    if (!parsed) return Parsed<Script>::fail(path + ": " + parsed.error());
    return parsed;
}

std::string formatFloat(float v) {
    char buf[32];
    // Without a precision argument, std::to_chars writes the shortest digits that read back as the
    // same float, whatever the locale. It adds no terminating zero, so the string is built from
    // the range up to end.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string formatEvent(const ScriptEvent& e) {
    using Kind = ScriptEvent::Kind;
    std::string out = "at " + std::to_string(e.frame) + " ";
    auto point = [&](const char* word) {
        return out + word + " " + formatFloat(e.pos.x) + " " + formatFloat(e.pos.y);
    };
    switch (e.kind) {
        case Kind::Tap:
            return point("tap");
        case Kind::Down:
            return point("down");
        case Kind::Move:
            return point("move");
        case Kind::Up:
            return point("up");
        case Kind::KeyBack:
            return out + "key back";
        case Kind::Background:
            return out + "background";
        case Kind::Foreground:
            return out + "foreground";
        case Kind::Host:
            return out + "host " + e.name + " " + jsonText(e.value);
        case Kind::Callback:
            return out + "callback " + formatCallback(e.callback);
        case Kind::Clock:
            // parseEvent insists on a sign. std::to_string writes the '-' itself, so only zero and
            // positive amounts need the '+': 0 becomes "clock +0".
            out += e.seconds >= 0 ? "clock +" : "clock ";
            return out + std::to_string(e.seconds);
        case Kind::Rng: {
            out += "rng";
            for (std::uint32_t d : e.draws) {
                out += ' ';
                out += std::to_string(d);
            }
            return out;
        }
        case Kind::Dump:
            return out + "dump";
    }
    return out;
}

}  // namespace tarvex::desktop
