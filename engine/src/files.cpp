/*
 * Maps asset names to paths under root_ and reads the files they lead to. Lookups go through
 * fullPath(), which answers with an empty string for a refused name or a missing file; readWhole()
 * turns that into nullopt. Paths are worked out afresh on each call, so a changed root takes
 * effect at once.
 */
#include <filesystem>
#include <fstream>

#include "engine/resources.h"

namespace eng {
namespace {

// Asset names are relative and stay inside the asset folder.
bool acceptableName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    // Checks one path segment per pass: "a/../b" is refused, while "a..b" passes. The <= lets a
    // name ending in a slash run a last pass on an empty segment.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

std::string baseName(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

template <class Buffer>
std::optional<Buffer> readWhole(const std::string& path) {
    if (path.empty()) return std::nullopt;
    // Opening at the end makes tellg() the file size. An empty file yields an empty buffer, not
    // nullopt.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    in.seekg(0);
    Buffer data(std::size_t(size), 0);
    in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()));
    if (!in) return std::nullopt;
    return data;
}

}  // namespace

// Stripping stops at one character, so "/" survives while "assets//" becomes "assets".
void Files::setAssetRoot(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    root_ = std::move(dir);
}

std::string Files::fullPath(const std::string& name) const {
    if (!acceptableName(name)) return {};
    std::string path = root_.empty() ? name : root_ + "/" + name;
    return isRegularFile(path) ? path : std::string();
}

bool Files::exists(const std::string& name) const {
    return !fullPath(name).empty();
}

std::optional<std::vector<std::uint8_t>> Files::readBytes(const std::string& name) const {
    return readWhole<std::vector<std::uint8_t>>(fullPath(name));
}

std::optional<std::string> Files::readText(const std::string& name) const {
    return readWhole<std::string>(fullPath(name));
}

std::string Files::resolveFont(const std::string& fontPath) const {
    if (!fontPath.empty() && fontPath.front() != '/') {
        std::string path = fullPath(fontPath);
        if (!path.empty()) return path;
    } else if (!fontPath.empty()) {
        // An absolute path keeps just its last part: "/system/fonts/A.ttf" is looked up as
        // "fonts/A.ttf". If that fails too, the default font is tried, and the result can still be
        // empty.
        std::string path = fullPath("fonts/" + baseName(fontPath));
        if (!path.empty()) return path;
    }
    return fullPath(kDefaultFont);
}

void Files::setFallbackFonts(std::vector<std::string> names) {
    fallbacks_ = std::move(names);
}

std::vector<std::string> Files::fallbackFontPaths() const {
    std::vector<std::string> out;
    for (const std::string& name : fallbacks_) {
        // Names that don't resolve are skipped; the others keep their order of preference.
        std::string path = fullPath(name);
        if (!path.empty()) out.push_back(std::move(path));
    }
    return out;
}

}  // namespace eng
