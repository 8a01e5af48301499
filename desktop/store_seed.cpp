#include "desktop/store_seed.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

namespace tarvex::desktop {

Parsed<StoreSeed> storeSeedFromJson(const nlohmann::json& j) {
    if (!j.is_object()) return Parsed<StoreSeed>::fail("store seed: expected a JSON object");
    StoreSeed seed;
    for (const auto& [key, v] : j.items()) {
        const std::string where = "store seed: \"" + key + "\": ";
        if (v.is_boolean()) {
            seed[key] = v.get<bool>();
        } else if (v.is_number_integer()) {
            const auto n = v.get<std::int64_t>();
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
        } else if (v.is_number_float()) {
            return Parsed<StoreSeed>::fail(where + "the store keeps whole numbers only");
        } else {
            return Parsed<StoreSeed>::fail(where + "expected true/false, an integer or a text");
        }
    }
    return Parsed<StoreSeed>::ok(std::move(seed));
}

Parsed<StoreSeed> parseStoreSeed(std::string_view jsonText) {
    const nlohmann::json j = nlohmann::json::parse(jsonText, nullptr, false);
    if (j.is_discarded()) return Parsed<StoreSeed>::fail("store seed: not valid JSON");
    return storeSeedFromJson(j);
}

Parsed<StoreSeed> loadStoreSeed(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Parsed<StoreSeed>::fail("cannot read store seed " + path);
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = parseStoreSeed(text.str());
    if (!parsed) return Parsed<StoreSeed>::fail(path + ": " + parsed.error());
    return parsed;
}

void applyStoreSeed(const StoreSeed& seed, eng::Store& store) {
    // One transaction: a seed cut off half way would start a session no
    // seed describes.
    eng::Store::Batch batch(store);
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

nlohmann::json storeToJson(const std::map<std::string, eng::Store::Value>& entries) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : entries) {
        // Clang before 16 cannot capture a structured binding itself.
        std::visit([&out, &name = key](const auto& v) { out[name] = v; }, value);
    }
    return out;
}

}  // namespace tarvex::desktop
