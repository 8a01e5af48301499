/*
 * Picks between installed and built file locations, and finds the program's folder.
 */
#include "desktop/install_layout.h"

#include <filesystem>

namespace tarvex::desktop {

PlayerFiles playerFiles(const std::string& exeDir, const PlayerFiles& built) {
    namespace fs = std::filesystem;
    if (exeDir.empty()) return built;
    // For /usr/bin this is /usr/share/tarvex.
    const fs::path share = fs::path(exeDir).parent_path() / "share" / "tarvex";
    std::error_code ec;
    // The assets folder alone decides for all three paths; an error while looking counts as
    // absent.
    if (!fs::is_directory(share / "assets", ec)) return built;
    return {(share / "assets").string(), (share / "gallery").string(),
            (share / "demo.script").string()};
}

std::string programDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace tarvex::desktop
