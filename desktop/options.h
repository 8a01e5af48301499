#pragma once
// The command line of `tarvex` (see desktop/README.md).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/parsed.h"
#include "engine/application.h"

namespace tarvex::desktop {

struct Options {
    bool headless = false;
    bool mute = false;
    bool help = false;
    bool version = false;
    bool demo = false;  // the headless demo that runs when there is no display
    std::optional<int> frames;
    std::optional<std::uint64_t> seed;
    std::optional<std::int64_t> clock;
    std::optional<eng::Language> language;
    int frameWidth = 1080;
    int frameHeight = 1920;
    std::string assetDir;
    std::string dataDir;
    std::string hostFile;
    std::string storeSeedFile;
    std::string scriptFile;
    std::string dumpDir;
    std::string recordFile;
    std::string galleryDir;
    std::string memoryLogFile;
    std::optional<std::string> country;
    std::optional<std::string> timeZone;
    std::vector<std::string> missing;
    std::vector<std::pair<std::string, nlohmann::json>> answers;
};

// args excludes the program name.
Parsed<Options> parseOptions(const std::vector<std::string>& args);
std::string usageText();

// "1080x1920" -> (1080, 1920); false for anything else or sides outside 16..8192.
bool parseFrameSize(const std::string& text, int& width, int& height);

}  // namespace tarvex::desktop
