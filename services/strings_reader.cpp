/*
 * Turns the bytes of a packaged strings file into a map from key to text and answers lookups from
 * it. A lookup on an empty table loads the file for the current language, cuts it at the first
 * zero byte and passes the text on line by line to be trimmed, unquoted and expanded. Nothing is
 * reported on failure: a line without "=" is skipped, and an unreadable file leaves the table
 * empty, so keys come back as their own text.
 */
#include "services/strings_reader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/resources.h"

namespace tarvex {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only spaces and tabs: a carriage return is content.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view dropLeading(std::string_view s, char c) {
    while (!s.empty() && s.front() == c) s.remove_prefix(1);
    return s;
}

std::string_view dropTrailing(std::string_view s, char c) {
    while (!s.empty() && s.back() == c) s.remove_suffix(1);
    return s;
}

// Lines holding a comment marker anywhere are skipped whole; there is no
// comment state across lines.
bool isCommentLine(std::string_view line) {
    return line.size() >= 2 &&
           (line.find("/*") != std::string_view::npos ||
            line.find("//") != std::string_view::npos || line.find("*/") != std::string_view::npos);
}

std::string expandLineFeeds(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Only a backslash followed by "n" is replaced, two characters by one line feed. Other
        // escapes and a backslash at the very end are copied as they are.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

void readLine(std::string_view line, StringMap& table) {
    if (isCommentLine(line)) return;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    // The character just before "=" is dropped with the key (normally the
    // space of ` = `); a line starting with "=" keeps the whole line as key.
    std::string_view key = eq == 0 ? line : line.substr(0, eq - 1);
    std::string_view value = line.substr(eq + 1);
    key = trimBlanks(key);
    value = trimBlanks(value);
    key = dropTrailing(dropLeading(key, '"'), '"');
    // The order matters because the semicolon stands outside the closing quote: `"Menu";` becomes
    // `Menu";`, then `Menu"`, then `Menu`.
    value = dropTrailing(dropTrailing(dropLeading(value, '"'), ';'), '"');
    table.emplace(std::string(key), expandLineFeeds(value));  // first occurrence wins
}

}  // namespace

StringMap readStrings(std::string_view text) {
    StringMap table;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        // The last line needs no line feed. Text that ends in one gives a final empty line, which
        // holds no "=" and adds nothing.
        if (end == std::string_view::npos) {
            readLine(text.substr(start), table);
            break;
        }
        readLine(text.substr(start, end - start), table);
        start = end + 1;
    }
    return table;
}

const char* stringsFileName(eng::Language language) {
    return language == eng::Language::Japanese ? "Localized_ja" : "Localized_en";
}

const char* StringTable::lookup(const char* key) {
    if (key == nullptr) return key;
    if (entries_.empty()) load();
    const auto found = entries_.find(key);
    // On a miss the caller gets its own pointer back, valid only as long as the key it passed in.
    return found == entries_.end() ? key : found->second.c_str();
}

void StringTable::load() {
    const auto bytes = eng::Files::get().readBytes(stringsFileName(eng::currentLanguage()));
    if (!bytes) return;
    const auto zero = std::find(bytes->begin(), bytes->end(), std::uint8_t{0});
    const std::string text(bytes->begin(), zero);
    entries_ = readStrings(text);
}

}  // namespace tarvex
