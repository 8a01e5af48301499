/*
 * Turns JSON into a map of typed store values, and a store's entries back into JSON. Loading goes
 * from file to text to JSON to map; a stage that fails returns its message, and the store is
 * touched only by applyStoreSeed, once a whole map exists. Writing starts from storeToJson, and
 * storeToSeedJson then replaces the texts that JSON cannot hold as they are. Both directions use
 * the same hex form for those.
 */
#include "desktop/store_seed.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>

#include "desktop/input_file.h"
#include "desktop/json_text.h"

namespace tarvex::desktop {
namespace {

constexpr char kHexKey[] = "hex";
constexpr char kHexDigits[] = "0123456789abcdef";

// {"hex": "536b79ff"} -> "Sky\xff"; nullopt for anything else.
std::optional<std::string> hexText(const nlohmann::json& v) {
    // An object with a second member is refused rather than having the extra one ignored.
    if (!v.is_object() || v.size() != 1 || !v.contains(kHexKey) || !v[kHexKey].is_string()) {
        return std::nullopt;
    }
    const std::string& hex = v[kHexKey].get_ref<const std::string&>();
    // The loop below reads two digits at a time, so an even length is also what keeps its reads
    // inside the text.
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned byte = 0;
        const auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, byte, 16);
        // from_chars reports success on "5g", having read just the 5, so the end it reached must
        // be checked as well.
        if (ec != std::errc() || end != hex.data() + i + 2) return std::nullopt;
        bytes += char(byte);
    }
    return bytes;
}

}  // namespace

// The first value that does not fit ends the parse, with its key in the message, so the caller
// gets the whole seed or none of it.
Parsed<StoreSeed> storeSeedFromJson(const nlohmann::json& j) {
    if (!j.is_object()) return Parsed<StoreSeed>::fail("store seed: expected a JSON object");
    StoreSeed seed;
    for (const auto& [key, v] : j.items()) {
        const std::string where = "store seed: \"" + key + "\": ";
        if (v.is_boolean()) {
            seed[key] = v.get<bool>();
        } else if (v.is_number_integer()) {
            const auto n = v.get<std::int64_t>();
            // Tested as unsigned first: 18446744073709551615 read as a signed 64-bit number would
            // be -1 and pass the range test below.
            if (v.is_number_unsigned() &&
                v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int32_t>::max())) {
                return Parsed<StoreSeed>::fail(where + "does not fit in a 32-bit integer");
            }
            if (n < std::numeric_limits<std::int32_t>::min() ||
                n > std::numeric_limits<std::int32_t>::max()) {
                return Parsed<StoreSeed>::fail(where + "does not fit in a 32-bit integer");
            }
            seed[key] = static_cast<std::int32_t>(n);
        } else if (v.is_string()) {
            seed[key] = v.get<std::string>();
        } else if (auto bytes = hexText(v)) {
            seed[key] = std::move(*bytes);
        } else if (v.is_number_float()) {
            // A number written 3.0 is a float to the JSON reader, so it ends here too.
            return Parsed<StoreSeed>::fail(where + "the store keeps whole numbers only");
        } else {
            return Parsed<StoreSeed>::fail(
                where +
                "expected true/false, an integer or a text (a text by its bytes: "
                "{\"hex\": \"536b79\"})");
        }
    }
    return Parsed<StoreSeed>::ok(std::move(seed));
}

Parsed<StoreSeed> parseStoreSeed(std::string_view text) {
    const auto j = parseJsonText(text);
    if (!j) return Parsed<StoreSeed>::fail("store seed: " + j.error());
    return storeSeedFromJson(j.value());
}

Parsed<StoreSeed> loadStoreSeed(const std::string& path) {
    const auto text = readInputFile(path, "store seed");
    if (!text) return Parsed<StoreSeed>::fail(text.error());
    auto parsed = parseStoreSeed(text.value());
    if (!parsed) return Parsed<StoreSeed>::fail(path + ": " + parsed.error());
    return parsed;
}

void applyStoreSeed(const StoreSeed& seed, eng::Store& store) {
    // One transaction: a seed cut off half way would start a session no
    // seed describes.
    eng::Store::Batch batch(store);
    // Keys the seed does not name are left alone. The batch lives until the function returns, so
    // it spans every write of this loop.
    for (const auto& [key, value] : seed) {
        if (const bool* b = std::get_if<bool>(&value)) {
            store.setBoolForKey(key, *b);
        } else if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) {
            store.setIntegerForKey(key, *i);
        } else {
            store.setStringForKey(key, std::get<std::string>(value));
        }
    }
}

nlohmann::json storeToSeedJson(const std::map<std::string, eng::Store::Value>& entries) {
    nlohmann::json out = storeToJson(entries);
    for (const auto& [key, value] : entries) {
        const std::string* text = std::get_if<std::string>(&value);
        if (!text || isUtf8(*text)) continue;
        std::string hex;
        for (const char c : *text) {
            // Through unsigned char because a plain char may be negative, and so would the index
            // be. The byte 0xff gives 15 and 15, hence "ff".
            hex += kHexDigits[static_cast<unsigned char>(c) >> 4];
            hex += kHexDigits[static_cast<unsigned char>(c) & 15];
        }
        // The doubled braces make an object with one member, the shape hexText accepts.
        out[key] = {{kHexKey, hex}};
    }
    return out;
}

nlohmann::json storeToJson(const std::map<std::string, eng::Store::Value>& entries) {
    // An empty store must give {} and not null, which storeSeedFromJson would refuse.
    nlohmann::json out = nlohmann::json::object();
    auto put = [&out](const std::string& key, const eng::Store::Value& value) {
        std::visit([&out, &key](const auto& v) { out[key] = v; }, value);
    };
    // A key that is not UTF-8 shows with U+FFFD in place of its bad bytes,
    // so it may show as another key: the file would then hold one name
    // twice, and a reader keep whichever came last. The store's own keys
    // (the game names them in UTF-8) are shown, and of the others only the
    // first to show as a name not yet taken.
    std::set<std::string> shownKeys;
    // The UTF-8 keys go first, so that their names are taken before any damaged key can claim one.
    for (const auto& [key, value] : entries) {
        if (!isUtf8(key)) continue;
        put(key, value);
        shownKeys.insert(key);
    }
    for (const auto& [key, value] : entries) {
        if (isUtf8(key)) continue;
        // Writing the key and reading it back gives the name a reader of the file will see. Keys
        // "a\xfe" and "a\xff" both come out as "a" with U+FFFD, so the first in map order is kept
        // and the second skipped.
        const std::string shown = nlohmann::json::parse(jsonText(nlohmann::json(key)));
        if (shownKeys.insert(shown).second) put(key, value);
    }
    return out;
}

}  // namespace tarvex::desktop
