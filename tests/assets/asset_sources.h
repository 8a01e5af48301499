// Shared helpers of the asset tests: where the packaged files and their
// sources are, and readers for the manifest, the catalogue and game sources.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tarvex_assets {

namespace fs = std::filesystem;

inline fs::path asset_dir() {
    return TARVEX_ASSET_DIR;
}  // the packaged files
inline fs::path asset_sources() {
    return TARVEX_ASSET_SOURCE_DIR;
}  // assets/ in the repo
inline fs::path repo_root() {
    return TARVEX_SOURCE_DIR;
}

inline std::string read_file(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline std::vector<std::string> split_ws(const std::string& line) {
    std::istringstream s(line);
    std::vector<std::string> out;
    for (std::string w; s >> w;) out.push_back(w);
    return out;
}

struct CatalogueRow {
    std::string icon, name_key, package, launch_key, store_id, group;
};

inline std::vector<CatalogueRow> read_catalogue() {
    std::vector<CatalogueRow> rows;
    std::istringstream in(read_file(asset_sources() / "catalogue.tsv"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        auto c = split_ws(line);
        if (c.size() < 6) continue;
        rows.push_back({c[0], c[1], c[2], c[3], c[4], c[5]});
    }
    return rows;
}

struct ManifestRow {
    int w = 0, h = 0;
    std::string source, sheet;  // sheet "-" = an image file of its own
};

// name -> row, with "link_*.png" expanded to every catalogue icon
inline std::map<std::string, ManifestRow> read_manifest() {
    std::map<std::string, ManifestRow> rows;
    std::istringstream in(read_file(asset_sources() / "art" / "manifest.tsv"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        auto c = split_ws(line);
        if (c.size() != 5) continue;
        ManifestRow r{std::stoi(c[1]), std::stoi(c[2]), c[3], c[4]};
        if (c[0] == "link_*.png") {
            for (const auto& row : read_catalogue()) rows[row.icon] = r;
        } else {
            rows[c[0]] = r;
        }
    }
    return rows;
}

// Every C++ source of the game (the folders the game's code lives in).
inline std::vector<fs::path> game_sources() {
    std::vector<fs::path> out;
    for (const char* dir : {"app", "run", "services", "screens", "ads", "privacy"}) {
        fs::path d = repo_root() / dir;
        if (!fs::is_directory(d)) continue;
        for (const auto& e : fs::recursive_directory_iterator(d)) {
            if (!e.is_regular_file()) continue;
            auto ext = e.path().extension().string();
            if (ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc")
                out.push_back(e.path());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Every match of group 1 of `pattern` in the game's sources.
inline std::set<std::string> scan_sources(const std::regex& pattern) {
    std::set<std::string> found;
    for (const auto& p : game_sources()) {
        std::string text = read_file(p);
        for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
            found.insert((*it)[1].str());
    }
    return found;
}

}  // namespace tarvex_assets
