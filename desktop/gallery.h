#pragma once
// `--gallery DIR`: every entry of the gallery folder rendered at each of its
// phone shapes and languages, one PNG (and scene JSON) each, with an
// index.html that shows them. Entries are JSON files (desktop/gallery/*.json):
//   {"name": "title-returning", "title": "Title screen, returning player",
//    "store": {...}, "host": {"missing": [...], "answers": {...}},
//    "script": ["at 0 tap 320 100", ...] or "title.script",
//    "frames": 240, "shapes": ["1080x1920", "1080x2340"], "langs": ["en", "ja"],
//    "seed": 1, "clock": 1700000000}
// Only "name" and "frames" or "script" are required.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "desktop/headless.h"
#include "desktop/host_config.h"
#include "desktop/options.h"
#include "desktop/parsed.h"
#include "desktop/script.h"
#include "desktop/session.h"
#include "desktop/store_seed.h"

namespace tarvex::desktop {

struct GalleryShape {
    int width = 1080;
    int height = 1920;
};

struct GalleryEntry {
    std::string name;
    std::string title;
    StoreSeed store;
    HostConfig host;
    Script script;
    int frames = 1;
    std::vector<GalleryShape> shapes;
    std::vector<eng::Language> languages;
    std::uint64_t seed = 1;
    std::int64_t clock = 1700000000;
};

// baseDir: where a "script" given as a file name is found.
Parsed<GalleryEntry> parseGalleryEntry(const nlohmann::json& j, const std::string& baseDir);
// Every *.json of the folder, by file name; the first bad entry fails it all.
Parsed<std::vector<GalleryEntry>> loadGallery(const std::string& dir);

// "title-returning-1080x1920-en"
std::string galleryImageStem(const GalleryEntry& e, const GalleryShape& s, eng::Language l);
std::string galleryIndexHtml(const std::vector<GalleryEntry>& entries);

// Host answers that keep gallery pictures the same on every machine; an
// entry's own answers win.
HostConfig galleryHostConfig(const HostConfig& entry);

// The headless session of one picture, without its dump handler.
HeadlessJob galleryJob(const GalleryEntry& e, const GalleryShape& shape, eng::Language lang,
                       const std::string& assetDir);

int runGalleryCommand(const Options& options, const AppFactory& makeApp,
                      const std::string& defaultAssetDir, const std::string& entriesDir);

}  // namespace tarvex::desktop
