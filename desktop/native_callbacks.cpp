/*
 * Converts callback lines between script text and CallbackCall values, and delivers such calls to
 * the game. parseCallback looks the name up in the specs table and reads one argument for each
 * listed parameter, so a parsed call has the argument count and types that invokeCallback takes
 * for granted. formatCallback writes the text back, quoting where plain text would not survive. A
 * callback's name must stand both in the table and in invokeCallback's chain: with the table alone
 * it would parse, yet calling it would do nothing.
 */
#include "desktop/native_callbacks.h"

#include <array>
#include <charconv>

#include "app/host_natives.h"
#include "desktop/json_text.h"
#include "desktop/words.h"

namespace tarvex::desktop {
namespace {

enum class Param { Int, Bool, Text };

struct CallbackSpec {
    const char* name;
    std::vector<Param> params;
};

// The array size is part of the type, so a new row needs 9 raised to 10 here and in the table.
const std::array<CallbackSpec, 9>& specs() {
    static const std::array<CallbackSpec, 9> table{{
        {"processRemoteConfig", {Param::Int, Param::Text}},
        {"finishMovieAd", {}},
        {"interstitialAdShown", {}},
        {"setNoMoreLogin", {Param::Bool}},
        {"getNoMoreLogin", {}},
        {"isNotificationPermissionRequested", {}},
        {"requestedNotificationPermission", {}},
        {"isCCPAUser", {}},
        {"hasConsent", {}},
    }};
    return table;
}

const CallbackSpec* findSpec(std::string_view name) {
    for (const CallbackSpec& s : specs()) {
        if (name == s.name) return &s;
    }
    return nullptr;
}

// Unquoted, a text must read back as itself from the rest of a line.
bool readsBackUnquoted(std::string_view s) {
    // parseCallback takes a leading quote as the start of a quoted text, and outer spaces would be
    // trimmed; inner spaces may stay, as a last text runs to the end of the line.
    if (s.empty() || s.front() == '"' || s.front() == ' ' || s.back() == ' ') return false;
    for (char c : s) {
        // Without the cast, UTF-8 bytes would be negative where char is signed and count as
        // control characters.
        if (c == '#' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

}  // namespace

Parsed<CallbackCall> parseCallback(std::string_view text) {
    std::string_view rest = text;
    const std::string_view name = nextWord(rest);
    if (name.empty()) return Parsed<CallbackCall>::fail("callback needs a name");
    const CallbackSpec* spec = findSpec(name);
    if (!spec) {
        std::string known;
        for (const CallbackSpec& s : specs())
            known += std::string(known.empty() ? "" : ", ") + s.name;
        return Parsed<CallbackCall>::fail("unknown callback \"" + std::string(name) +
                                          "\" (known: " + known + ")");
    }
    CallbackCall call{std::string(name), {}};
    for (std::size_t i = 0; i < spec->params.size(); ++i) {
        const bool last = i + 1 == spec->params.size();
        switch (spec->params[i]) {
            case Param::Int: {
                const std::string_view word = nextWord(rest);
                int v = 0;
                const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
                // The whole word must be a number that fits an int: "12x", "+5" and "3000000000"
                // are refused.
                if (word.empty() || ec != std::errc() || end != word.data() + word.size()) {
                    return Parsed<CallbackCall>::fail(call.name + " needs an integer as argument " +
                                                      std::to_string(i + 1));
                }
                call.args.emplace_back(v);
                break;
            }
            case Param::Bool: {
                const std::string_view word = nextWord(rest);
                if (word == "true" || word == "1") {
                    call.args.emplace_back(true);
                } else if (word == "false" || word == "0") {
                    call.args.emplace_back(false);
                } else {
                    return Parsed<CallbackCall>::fail(
                        call.name + " needs true or false as argument " + std::to_string(i + 1));
                }
                break;
            }
            case Param::Text: {
                // The last text keeps its inner spaces: "processRemoteConfig 1 Sky Hop" gives 1
                // and "Sky Hop". Emptying rest afterwards keeps the check for extra arguments from
                // seeing the text again.
                std::string_view word = last ? trim(rest) : nextWord(rest);
                if (last) rest = {};
                if (!word.empty() && word.front() == '"') {
                    auto unquoted = unquoteScriptText(word);
                    if (!unquoted) {
                        return Parsed<CallbackCall>::fail(
                            call.name + ": argument " + std::to_string(i + 1) +
                            " is not a valid quoted text: " + unquoted.error());
                    }
                    call.args.emplace_back(std::move(unquoted).value());
                } else if (word.empty()) {
                    // Only a missing text lands here; a written "" starts with a quote and was
                    // taken above.
                    return Parsed<CallbackCall>::fail(call.name + " needs a text as argument " +
                                                      std::to_string(i + 1) +
                                                      " (write \"\" for an empty one)");
                } else if (!readsBackUnquoted(word)) {
                    return Parsed<CallbackCall>::fail(
                        call.name + ": argument " + std::to_string(i + 1) +
                        " holds a '#' or a control character; quote it");
                } else {
                    call.args.emplace_back(std::string(word));
                }
                break;
            }
        }
    }
    // "finishMovieAd now" fails here, with 0 arguments allowed and "now" left over.
    if (!trim(rest).empty()) {
        return Parsed<CallbackCall>::fail(
            call.name + " takes " + std::to_string(spec->params.size()) +
            " argument(s); extra: \"" + std::string(trim(rest)) + "\"");
    }
    return Parsed<CallbackCall>::ok(std::move(call));
}

// The call is not checked against the table. A text a#b comes out as "a#b" in quotes, because
// parseCallback refuses a bare '#'.
std::string formatCallback(const CallbackCall& call) {
    std::string out = call.name;
    for (const CallbackArg& a : call.args) {
        out += ' ';
        if (const int* i = std::get_if<int>(&a)) {
            out += std::to_string(*i);
        } else if (const bool* b = std::get_if<bool>(&a)) {
            out += *b ? "true" : "false";
        } else {
            const std::string& s = std::get<std::string>(a);
            // A text that is not UTF-8 goes quoted, its stray bytes as \xHH.
            out += readsBackUnquoted(s) && isUtf8(s) ? s : quoteScriptText(s);
        }
    }
    return out;
}

// Nothing comes back both for a callback without an answer and for an unknown name. A call built
// by hand must match the table: a missing argument makes at() throw, and one of the wrong type
// makes std::get throw.
std::optional<bool> invokeCallback(const CallbackCall& call) {
    const std::string& n = call.name;
    if (n == "processRemoteConfig") {
        // The pointer belongs to call's string and is good only while that lives and is unchanged.
        natives::processRemoteConfig(std::get<int>(call.args.at(0)),
                                     std::get<std::string>(call.args.at(1)).c_str());
    } else if (n == "finishMovieAd") {
        natives::finishMovieAd();
    } else if (n == "interstitialAdShown") {
        natives::interstitialAdShown();
    } else if (n == "setNoMoreLogin") {
        natives::setNoMoreLogin(std::get<bool>(call.args.at(0)));
    } else if (n == "getNoMoreLogin") {
        return natives::getNoMoreLogin();
    } else if (n == "isNotificationPermissionRequested") {
        return natives::isNotificationPermissionRequested();
    } else if (n == "requestedNotificationPermission") {
        natives::requestedNotificationPermission();
    } else if (n == "isCCPAUser") {
        return natives::isCCPAUser();
    } else if (n == "hasConsent") {
        return natives::hasConsent();
    }
    return std::nullopt;
}

}  // namespace tarvex::desktop
