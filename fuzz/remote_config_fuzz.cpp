// Remote configuration values as the host pushes them, one per line:
//   "KIND VALUE"   the callback with that kind and text (any bytes)
//   "KIND"         the callback with a null text
// A fresh store takes the sequence; after every call the saved values must be
// what the rules make of the sequence so far: only application identifiers
// are kept, and names lose their control characters and are bounded. (That texts of any bytes
// survive the store file is the store target's business.)
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "app/engine_thread_queue.h"
#include "app/host_natives.h"
#include "engine/engine.h"
#include "engine/store.h"
#include "fuzz/fuzz_engine.h"

using tarvex::fuzz::check;

namespace {

// What the saved state must be: the new app's identifier and name, the two
// news flags and the notice counter, each absent until first written.
class Expected {
public:
    void apply(int kind, const char* value) {
        if (kind != 1 && kind != 2) return;
        std::string text = value ? value : "";
        if (kind == 2) text = shownName(text);
        if (kind == 1 && !isIdentifier(text)) return;
        const std::string current = kind == 1 ? id() : name();
        if (text.empty() || text == current) return;
        if (kind == 2) {
            values_["new_app_name"] = text;
            return;
        }
        values_["new_app_id"] = text;
        if (current == "-") return;  // the first identifier is no news
        values_["new_app_web"] = true;
        values_["new_app_store"] = true;
        values_["popup_new_app"] = std::int32_t(0);
    }
    const std::map<std::string, eng::Store::Value>& values() const { return values_; }

private:
    // At least two segments of letters, digits and underscores; 255 bytes.
    static bool isIdentifier(const std::string& text) {
        if (text.empty() || text.size() > 255) return false;
        std::size_t parts = 0;
        for (std::size_t from = 0; from <= text.size(); ++parts) {
            const std::size_t dot = std::min(text.find('.', from), text.size());
            if (dot == from) return false;
            for (std::size_t i = from; i < dot; ++i) {
                const char c = text[i];
                if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
            }
            from = dot + 1;
        }
        return parts >= 2;
    }

    // The name less its control characters (C0, DEL, C1), cut after 40
    // characters, and again until no control is left: a dropped control can
    // join the stray bytes around it into one. A byte that starts no
    // well-formed sequence is one character.
    static std::string shownName(const std::string& text) {
        std::string name = dropControls(text);
        for (std::string again = dropControls(name); again != name; again = dropControls(name))
            name = again;
        return name;
    }
    static std::string dropControls(const std::string& text) {
        std::string out;
        int characters = 0;
        std::size_t i = 0;
        while (i < text.size() && characters < 40) {
            const auto b = static_cast<unsigned char>(text[i]);
            std::size_t n = b >= 0xF0 && b < 0xF8   ? 4
                            : b >= 0xE0 && b < 0xF0 ? 3
                            : b >= 0xC0 && b < 0xE0 ? 2
                                                    : 1;
            for (std::size_t k = 1; k < n; ++k) {
                if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) >> 6) != 2) {
                    n = 1;
                    break;
                }
            }
            const bool c0 = n == 1 && (b < 0x20 || b == 0x7F);
            const bool c1 = n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
            if (!c0 && !c1) {
                out.append(text, i, n);
                ++characters;
            }
            i += n;
        }
        return out;
    }

    std::string id() const { return text("new_app_id", "-"); }
    std::string name() const { return text("new_app_name", ""); }
    std::string text(const std::string& key, const char* def) const {
        auto it = values_.find(key);
        return it == values_.end() ? def : std::get<std::string>(it->second);
    }
    std::map<std::string, eng::Store::Value> values_;
};

int kindOf(std::string_view word) {
    int kind = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), kind);
    // Words that are no number still reach the game, as a kind it ignores.
    return ec == std::errc() && end == word.data() + word.size() ? kind : 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvex::fuzz::engine();
    eng::Store& store = eng::Store::get();
    store.open("");

    Expected expected;
    std::string_view text = tarvex::fuzz::asText(data, size);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t space = line.find(' ');
        const int kind = kindOf(line.substr(0, space));
        // The host hands over a C string: it ends at the first zero byte.
        const std::string value(space == line.npos ? "" : line.substr(space + 1));
        const char* arg = space == line.npos ? nullptr : value.c_str();
        tarvex::natives::processRemoteConfig(kind, arg);
        expected.apply(kind, arg);
        check(store.entries() == expected.values(), "the saved values break the rules");
    }
    // The engine's side of the hand-over, as the next frame would run it;
    // undrained, the queue would grow with every input.
    tarvex::EngineThreadQueue::get().drain();
    return 0;
}
