#pragma once
// The strings files ("Localized_en", "Localized_ja"): one entry a line,
//   "key" = "value";
// read by the fixed line rules below, quirks included, because existing
// translations are written against them.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "engine/application.h"

namespace tarvex {

using StringMap = std::map<std::string, std::string>;

// Parses strings-file text (already cut at its first zero byte).
StringMap readStrings(std::string_view text);

// The strings file of a device language.
const char* stringsFileName(eng::Language language);

// A string table that loads itself from the packaged strings file of the
// device language on the first lookup that finds it empty, and keeps trying
// while it stays empty. Once filled it never changes, so the texts it hands
// out stay valid as long as the table lives.
class StringTable {
public:
    // The value of `key`, or `key` itself when the table has no such entry.
    const char* lookup(const char* key);
    std::size_t size() const { return entries_.size(); }

private:
    void load();
    StringMap entries_;
};

}  // namespace tarvex
