// The strings-file reader, on its own and through the string table that
// loads the packaged file. Beyond "no crash", checks what holds for any text:
// lines are independent, the trims leave no quote at either end, escapes
// leave no backslash-n, and a plain entry written in the usual form reads
// back as itself.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/application.h"
#include "engine/engine.h"
#include "fuzz/fuzz_engine.h"
#include "services/strings_reader.h"

using tarvex::StringMap;
using tarvex::fuzz::check;

namespace {

bool hasCommentMarker(std::string_view s) {
    return s.find("/*") != s.npos || s.find("//") != s.npos || s.find("*/") != s.npos;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Safe to write as `"key" = "value";` with nothing lost.
bool isPlain(const std::string& key, const std::string& value) {
    for (const std::string* s : {&key, &value}) {
        if (s->find_first_of("\"\n\\") != s->npos) return false;
        if (!s->empty() && (isBlank(s->front()) || isBlank(s->back()))) return false;
    }
    return !key.empty() && key.find('=') == key.npos &&
           !hasCommentMarker("\"" + key + "\" = \"" + value + "\";");
}

void checkEntries(const StringMap& table) {
    for (const auto& [key, value] : table) {
        check(key.find('\n') == key.npos, "a key holds a line feed");
        check(key.empty() || (key.front() != '"' && key.back() != '"'),
              "a key keeps a quote at one end");
        check(value.empty() || (value.front() != '"' && value.back() != '"'),
              "a value keeps a quote at one end");
        check(value.find("\\n") == value.npos, "a value keeps a backslash-n");
    }
}

// Lines are read one by one with the first occurrence of a key winning, so a
// text cut at any line feed reads as its first part, then its second.
void checkLinesAreIndependent(std::string_view text, std::uint8_t where, const StringMap& whole) {
    const std::size_t from = text.size() * where / 256;
    const std::size_t cut = text.find('\n', from);
    if (cut == text.npos) return;
    StringMap joined = tarvex::readStrings(text.substr(0, cut));
    for (auto& entry : tarvex::readStrings(text.substr(cut + 1))) joined.insert(entry);
    check(joined == whole, "reading a text in two parts gives another table");
}

void checkPlainEntriesRoundTrip(const StringMap& table) {
    for (const auto& [key, value] : table) {
        if (!isPlain(key, value)) continue;
        const StringMap again = tarvex::readStrings("\"" + key + "\" = \"" + value + "\";");
        check(again.size() == 1 && again.begin()->first == key && again.begin()->second == value,
              "a plain entry written in the usual form reads back as something else");
    }
}

// The packaged file as the game reads it: cut at its first zero byte.
void checkTableLoadsTheFile(std::string_view bytes, const StringMap& expected) {
    tarvex::fuzz::writeFile(
        tarvex::fuzz::scratchDir() / "assets" / tarvex::stringsFileName(eng::Language::English),
        bytes);
    tarvex::StringTable table;
    static const char kAbsent[] = "\x01 no such key";
    const char* answer = table.lookup(kAbsent);
    check(table.size() == expected.size(), "the table holds another number of entries");
    if (!expected.contains(kAbsent))
        check(answer == kAbsent, "an absent key is not answered by itself");
    for (const auto& [key, value] : expected) {
        check(value == table.lookup(key.c_str()), "the table answers another value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvex::fuzz::engine();
    eng::setCurrentLanguage(eng::Language::English);
    const std::string_view bytes = tarvex::fuzz::asText(data, size);
    const std::string_view text = bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));

    const StringMap table = tarvex::readStrings(text);
    checkEntries(table);
    checkLinesAreIndependent(text, size > 0 ? data[0] : 0, table);
    checkPlainEntriesRoundTrip(table);
    // The loader adds only the cut at the first zero byte and the retry while
    // empty; short texts and texts with a zero byte exercise both, and skipping
    // the file for the rest keeps the run fast.
    if (bytes.size() < 256 || text.size() < bytes.size()) checkTableLoadsTheFile(bytes, table);
    return 0;
}
