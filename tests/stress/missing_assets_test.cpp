// Packaged files gone missing: every image, every sprite sheet, every sound,
// the strings files, or the whole folder. The game still runs every screen.
// Each case plays in a fresh child process, since the string table is loaded
// once per process.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/stress/child_process.h"

namespace tarvex::stress {
namespace {

namespace fs = std::filesystem;

struct Missing {
    const char* name;
    // Whether a packaged file (relative name) is left out.
    std::function<bool(const std::string&)> leftOut;
};

void PrintTo(const Missing& m, std::ostream* os) {
    *os << m.name;
}

bool endsWith(const std::string& s, const char* tail) {
    return s.ends_with(tail);
}

class MissingAssetsTest : public testing::TestWithParam<Missing> {
protected:
    void SetUp() override {
        root = fs::path(testing::TempDir()) /
               ("tarvex-assets-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(root);
        fs::create_directories(root);
        // The packaged folder, as links, less what the case leaves out.
        const fs::path packaged(TARVEX_ASSET_DIR);
        for (const auto& entry : fs::recursive_directory_iterator(packaged)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = fs::relative(entry.path(), packaged).string();
            if (GetParam().leftOut(name)) continue;
            fs::create_directories((root / name).parent_path());
            fs::create_symlink(entry.path(), root / name);
            ++kept;
        }
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    int kept = 0;
};

TEST_P(MissingAssetsTest, EveryScreenStillRuns) {
    ChildOptions options;
    options.args = {TARVEX_STRESS_CHILD, "play", root.string(), "-", "AllYes", "9", "150"};
    ChildProcess child(options);
    const int status = child.wait();
    ASSERT_EQ(describeStatus(status), "exit 0");
    std::vector<std::string> screens, missed;
    int logLines = 0;
    for (const std::string& line : child.lines()) {
        if (line.starts_with("screen ")) screens.push_back(line.substr(7));
        if (line.starts_with("missed ")) missed.push_back(line.substr(7));
        if (line.starts_with("log ")) ++logLines;
    }
    EXPECT_FALSE(screens.empty()) << "no screen ran";
    EXPECT_EQ(missed, std::vector<std::string>{}) << "stops never reached";
    RecordProperty("files_kept", kept);
    RecordProperty("log_lines", logLines);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, MissingAssetsTest,
    testing::Values(
        Missing{"NoImages", [](const std::string& n) { return endsWith(n, ".png"); }},
        Missing{"NoSpriteSheets", [](const std::string& n) { return endsWith(n, ".plist"); }},
        Missing{"NoSounds", [](const std::string& n) { return endsWith(n, ".ogg"); }},
        Missing{"NoStringsFiles", [](const std::string& n) { return n.starts_with("Localized_"); }},
        Missing{"NoFonts", [](const std::string& n) { return n.starts_with("fonts/"); }},
        Missing{"EmptyFolder", [](const std::string&) { return true; }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tarvex::stress
