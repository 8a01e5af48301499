#pragma once
// Which host methods the desktop host lacks and what the present ones answer,
// read from `--host FILE`, the `--missing`/`--answer` flags and the script's
// `host` lines:
//   {"missing": ["showFooterAd"], "answers": {"canShowRewardAd": true,
//    "getUserCountry": "US", "isAlreadyInstalled": {"com.example.app": true}}}
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "desktop/parsed.h"

namespace tarvex::desktop {

struct HostConfig {
    std::set<std::string> missing;
    std::map<std::string, nlohmann::json> answers;
};

// The text of `--host FILE`.
Parsed<HostConfig> parseHostConfig(std::string_view text);
Parsed<HostConfig> loadHostConfig(const std::string& path);

// Null when `value` is a valid answer of method `name`, else why not: the
// method must exist and return something, and the value must be of its kind
// (true/false, a number, a text or null; isAlreadyInstalled also takes an
// object of app identifier -> true/false).
std::optional<std::string> answerError(const std::string& name, const nlohmann::json& value);
// Null when `name` is a method of the host table.
std::optional<std::string> methodError(const std::string& name);

}  // namespace tarvex::desktop
