#pragma once
// `--store-seed FILE`: a JSON object of saved keys and values (booleans,
// 32-bit integers, texts) written into the store before launch. The same
// shape is what `store.json` dumps, so a dump can seed a later session.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "desktop/parsed.h"
#include "engine/store.h"

namespace tarvex::desktop {

using StoreSeed = std::map<std::string, eng::Store::Value>;

Parsed<StoreSeed> parseStoreSeed(std::string_view jsonText);
Parsed<StoreSeed> storeSeedFromJson(const nlohmann::json& j);
Parsed<StoreSeed> loadStoreSeed(const std::string& path);
void applyStoreSeed(const StoreSeed& seed, eng::Store& store);

// Every entry as a JSON object (booleans, numbers, texts).
nlohmann::json storeToJson(const std::map<std::string, eng::Store::Value>& entries);

}  // namespace tarvex::desktop
