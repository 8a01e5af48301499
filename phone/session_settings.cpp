/*
 * Reads the start text word by word, left to right, and stops at the first word it cannot accept.
 * A word is cut at its first '=', the key picks the field and the value must convert whole. The
 * result's optionals also serve as the marks for keys already seen, so an empty text gives a
 * result with nothing set.
 */
#include "phone/session_settings.h"

#include <charconv>

namespace tarvex::phone {
namespace {

constexpr float kLongestStepSeconds = 1.f;

template <class T>
bool readWhole(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    // from_chars skips no leading space and takes no plus sign. "12x" converts but stops at the x,
    // short of end, and an overflow sets ec, so both are refused.
    const auto [stop, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && stop == end;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::optional<SessionSettings> parseSessionSettings(std::string_view text, std::string* error) {
    SessionSettings s;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::optional<SessionSettings>();
    };
    while (true) {
        while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
        if (text.empty()) break;
        std::size_t n = 0;
        while (n < text.size() && !isSpace(text[n])) ++n;
        const std::string_view word = text.substr(0, n);
        text.remove_prefix(n);

        const std::size_t eq = word.find('=');
        if (eq == std::string_view::npos)
            return fail("\"" + std::string(word) + "\" is not key=value");
        const std::string_view key = word.substr(0, eq), value = word.substr(eq + 1);
        const std::string quoted = "\"" + std::string(word) + "\"";
        if (key == "seed") {
            std::uint64_t v = 0;
            if (s.seed) return fail("seed given twice");
            if (!readWhole(value, v)) return fail(quoted + ": the seed is an unsigned integer");
            s.seed = v;
        } else if (key == "clock") {
            std::int64_t v = 0;
            if (s.clock) return fail("clock given twice");
            if (!readWhole(value, v) || v < 0)
                return fail(quoted + ": the clock is whole seconds since the epoch");
            s.clock = v;
        } else if (key == "step") {
            float v = 0.f;
            if (s.fixedStep) return fail("step given twice");
            // The range test is negated as a whole so that NaN, which from_chars can read, is
            // refused too: both comparisons with it are false.
            if (!readWhole(value, v) || !(v > 0.f && v <= kLongestStepSeconds))
                return fail(quoted + ": the step is seconds, more than 0 and at most 1");
            s.fixedStep = v;
        } else {
            return fail("unknown setting " + quoted + " (known: seed, clock, step)");
        }
    }
    return s;
}

}  // namespace tarvex::phone
