/*
 * Checks host method names and the answers set for them against the host method table, and reads
 * both from JSON text. Parsing goes entry by entry through the same two checks and stops at the
 * first error, so a caller gets either a complete config or a message, not a part of one. Loading
 * adds the file read and the path in front of parse errors.
 */
#include "desktop/host_config.h"

#include "app/host_methods.h"
#include "desktop/input_file.h"
#include "desktop/json_text.h"

namespace tarvex::desktop {
namespace {

// The result points into the table itself; an unknown name gives nullptr.
const HostMethod* findMethod(std::string_view name) {
    for (const HostMethod& m : kHostMethods) {
        if (name == m.name) return &m;
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> methodError(const std::string& name) {
    if (findMethod(name)) return std::nullopt;
    return "\"" + name + "\" is not a host method";
}

// The name is looked up first, since the expected kind of answer comes from the method's
// signature. The result is null for a good answer and a message otherwise.
std::optional<std::string> answerError(const std::string& name, const nlohmann::json& value) {
    const HostMethod* m = findMethod(name);
    if (!m) return methodError(name);
    switch (hostResult(m->signature)) {
        case HostType::Bool:
            if (value.is_boolean()) return std::nullopt;
            // For this one method an object may answer per app. Each value in it must be a
            // boolean, and an empty object passes.
            if (name == "isAlreadyInstalled" && value.is_object()) {
                for (const auto& [app, installed] : value.items()) {
                    if (!installed.is_boolean()) {
                        return "isAlreadyInstalled: the answer for \"" + app +
                               "\" must be true or false";
                    }
                }
                return std::nullopt;
            }
            return name + " answers true or false" +
                   (name == "isAlreadyInstalled"
                        ? std::string(", or an object of app -> true/false")
                        : std::string());
        case HostType::Float:
            // Whole numbers count too: 3 and 3.5 pass, while the text "3" does not.
            if (value.is_number()) return std::nullopt;
            return name + " answers a number";
        case HostType::Text:
            if (value.is_string() || value.is_null()) return std::nullopt;
            return name + " answers a text or null";
        default:
            return name + " returns nothing, so it takes no answer";
    }
}

Parsed<HostConfig> parseHostConfig(std::string_view text) {
    const auto parsed = parseJsonText(text);
    if (!parsed) return Parsed<HostConfig>::fail("host config: " + parsed.error());
    const nlohmann::json& j = parsed.value();
    // Both keys are optional, so {} is valid and leaves the config empty.
    if (!j.is_object()) return Parsed<HostConfig>::fail("host config: expected a JSON object");
    HostConfig config;
    for (const auto& [key, value] : j.items()) {
        if (key == "missing") {
            if (!value.is_array()) {
                return Parsed<HostConfig>::fail("host config: \"missing\" must be a list of names");
            }
            for (const auto& n : value) {
                if (!n.is_string()) {
                    return Parsed<HostConfig>::fail("host config: \"missing\" holds a non-text");
                }
                if (auto e = methodError(n.get<std::string>())) {
                    return Parsed<HostConfig>::fail("host config: missing: " + *e);
                }
                // A name listed twice is stored once, as this is a set.
                config.missing.insert(n.get<std::string>());
            }
        } else if (key == "answers") {
            if (!value.is_object()) {
                return Parsed<HostConfig>::fail("host config: \"answers\" must be an object");
            }
            for (const auto& [name, answer] : value.items()) {
                if (auto e = answerError(name, answer)) {
                    return Parsed<HostConfig>::fail("host config: answers: " + *e);
                }
                config.answers[name] = answer;
            }
        } else {
            return Parsed<HostConfig>::fail("host config: unknown key \"" + key +
                                            "\" (expected \"missing\" and \"answers\")");
        }
    }
    return Parsed<HostConfig>::ok(std::move(config));
}

Parsed<HostConfig> loadHostConfig(const std::string& path) {
    const auto text = readInputFile(path, "host config");
    if (!text) return Parsed<HostConfig>::fail(text.error());
    auto parsed = parseHostConfig(text.value());
    // A parse error does not name its file, so the path goes in front here. A read error above
    // already holds it.
    if (!parsed) return Parsed<HostConfig>::fail(path + ": " + parsed.error());
    return parsed;
}

}  // namespace tarvex::desktop
