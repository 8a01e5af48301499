/*
 * Encodes store values as single words and splits report lines back into a kind, a name and
 * key/value pairs; the values stay encoded, so both ends compare them as plain text.
 */
#include "tests/stress/save_report.h"

#include <algorithm>
#include <variant>

namespace tarvex::stress {

std::string encodeValue(const std::optional<eng::Store::Value>& value) {
    if (!value) return "none";
    if (const bool* b = std::get_if<bool>(&*value)) return *b ? "b:1" : "b:0";
    if (const auto* i = std::get_if<std::int32_t>(&*value)) return "i:" + std::to_string(*i);
    // Hex keeps spaces, newlines and "=" in saved text from breaking the line: "App 3" becomes
    // "s:4170702033". The unsigned char matters, since a negative one would index before the
    // table.
    static const char* kHex = "0123456789abcdef";
    std::string out = "s:";
    for (unsigned char c : std::get<std::string>(*value)) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

ReportLine parseReportLine(std::string_view line) {
    ReportLine out;
    // Takes the next word off the front of `line`, which shrinks with each call; after the last
    // word it is empty, which ends the loop below.
    auto next = [&line] {
        const std::size_t end = std::min(line.find(' '), line.size());
        const std::string_view word = line.substr(0, end);
        line.remove_prefix(std::min(end + 1, line.size()));
        return word;
    };
    const std::string_view word = next();
    if (word == "ready") {
        out.kind = ReportLine::Kind::Ready;
        return out;
    }
    if (word == "broken") {
        out.kind = ReportLine::Kind::Broken;
        // The whole rest, as a reason may contain spaces.
        out.what = std::string(line);
        return out;
    }
    if (word == "end") {
        out.kind = ReportLine::Kind::End;
        return out;
    }
    if (word == "have") {
        out.kind = ReportLine::Kind::Have;
    } else if (word == "will" || word == "done" || word == "boundary" || word == "commit") {
        out.kind = word == "will"       ? ReportLine::Kind::Will
                   : word == "done"     ? ReportLine::Kind::Done
                   : word == "boundary" ? ReportLine::Kind::Boundary
                                        : ReportLine::Kind::Commit;
        out.what = std::string(next());
    } else {
        // An unknown first word leaves the kind Other and no values.
        return out;
    }
    while (!line.empty()) {
        const std::string_view pair = next();
        // Words without "=" are skipped; a repeated key keeps its last value.
        const std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos)
            out.values[std::string(pair.substr(0, eq))] = std::string(pair.substr(eq + 1));
    }
    return out;
}

}  // namespace tarvex::stress
