#pragma once
// `--store-seed FILE`: a JSON object of saved keys and values (booleans,
// 32-bit integers, texts) written into the store before launch. The same
// shape is what `store.json` dumps, so a dump can seed a later session. A text
// may also be given by its bytes, {"hex": "536b79ff"}: a recording's seed
// writes so the texts that are not UTF-8, which a dump shows with U+FFFD.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "desktop/parsed.h"
#include "engine/store.h"

namespace tarvex::desktop {

using StoreSeed = std::map<std::string, eng::Store::Value>;

Parsed<StoreSeed> parseStoreSeed(std::string_view text);
Parsed<StoreSeed> storeSeedFromJson(const nlohmann::json& j);
Parsed<StoreSeed> loadStoreSeed(const std::string& path);
void applyStoreSeed(const StoreSeed& seed, eng::Store& store);

// Every entry as a JSON object (booleans, numbers, texts); written with
// jsonText, a text that is not UTF-8 shows U+FFFD. Of keys that would show
// alike, a UTF-8 key is kept over those that are not, else the first.
nlohmann::json storeToJson(const std::map<std::string, eng::Store::Value>& entries);
// The same, with each text that is not UTF-8 by its bytes ({"hex": ...}), so
// that the seed gives back exactly the store it was made from.
nlohmann::json storeToSeedJson(const std::map<std::string, eng::Store::Value>& entries);

}  // namespace tarvex::desktop
