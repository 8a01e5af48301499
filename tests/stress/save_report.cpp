#include "tests/stress/save_report.h"

#include <variant>

namespace tarvex::stress {

std::string encodeValue(const std::optional<eng::Store::Value>& value) {
    if (!value) return "none";
    if (const bool* b = std::get_if<bool>(&*value)) return *b ? "b:1" : "b:0";
    if (const auto* i = std::get_if<std::int32_t>(&*value)) return "i:" + std::to_string(*i);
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
    if (line == "ready") {
        out.kind = ReportLine::Kind::Ready;
        return out;
    }
    const std::size_t space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    if (word == "will") {
        out.kind = ReportLine::Kind::Will;
    } else if (word == "done") {
        out.kind = ReportLine::Kind::Done;
    } else {
        return out;
    }
    std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(' '), rest.size());
        const std::string_view pair = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos)
            out.values[std::string(pair.substr(0, eq))] = std::string(pair.substr(eq + 1));
    }
    return out;
}

}  // namespace tarvex::stress
