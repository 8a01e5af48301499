// A store file replaced by garbage, cut short, or made read-only: the game
// starts anyway, says so in exactly one log line, and plays on. The game runs
// in a child process, so a crash fails the case instead of the test program,
// and so that a read-only file can be read-only even when the tests run as
// root (the child gives up root first).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "engine/store.h"
#include "tests/stress/child_process.h"
#include "tests/stress/save_report.h"

namespace tarvex::stress {
namespace {

namespace fs = std::filesystem;

// The unprivileged user and group of Linux systems.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// A store the game wrote: enough keys to fill several pages.
void writeGameStore(const fs::path& path) {
    eng::Store store;
    ASSERT_TRUE(store.open(path.string()));
    store.setIntegerForKey("coin", 777);
    for (int i = 0; i < 300; ++i)
        store.setBoolForKey("play_com.velmorak.app" + std::to_string(i), i % 2 == 0);
    store.close();
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Played {
    int status = 0;
    std::vector<std::string> screens, missed, storeLogLines;
    std::string store;
    std::map<std::string, std::string> values;
    std::string value(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? "none" : it->second;
    }
};

Played play(const fs::path& store, std::optional<uid_t> uid = {}, std::optional<gid_t> gid = {}) {
    ChildOptions options;
    options.args = {
        TARVEX_STRESS_CHILD, "play", TARVEX_ASSET_DIR, store.string(), "AllYes", "3", "30"};
    options.uid = uid;
    options.gid = gid;
    ChildProcess child(options);
    Played out;
    out.status = child.wait();
    // Every line the engine logged, from its standard error.
    for (const std::string& line : child.errorLines())
        if (line.find("store:") != std::string::npos ||
            line.find(store.string()) != std::string::npos)
            out.storeLogLines.push_back(line);
    for (const std::string& line : child.lines()) {
        if (line.starts_with("screen ")) out.screens.push_back(line.substr(7));
        if (line.starts_with("missed ")) out.missed.push_back(line.substr(7));
        if (line.starts_with("store ")) out.store = line.substr(6);
        if (line.starts_with("value ")) {
            const std::size_t eq = line.find('=');
            out.values[line.substr(6, eq - 6)] = line.substr(eq + 1);
        }
    }
    return out;
}

// The whole tour, not only the first screens.
bool playedEverything(const Played& p) {
    return !p.screens.empty() && p.missed.empty();
}

class StoreFileFaultTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / ("tarvex-store-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = dir / "tarvex.db";
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    fs::path dir, path;
};

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedStoreTest : public StoreFileFaultTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, TheGameStartsAfreshAndSaysSoOnce) {
    GetParam().apply(path);
    const std::string damaged = readAll(path);

    const Played p = play(path);
    ASSERT_EQ(describeStatus(p.status), "exit 0");
    EXPECT_TRUE(playedEverything(p)) << testing::PrintToString(p.missed);
    EXPECT_EQ(p.storeLogLines.size(), 1u) << testing::PrintToString(p.storeLogLines);
    EXPECT_EQ(p.store, "on-disk recovered 1");
    // The damaged file is kept aside as it was; the new one takes the game's
    // writes.
    EXPECT_EQ(readAll(dir / "tarvex.db.corrupt-1"), damaged);
    eng::Store reopened;
    ASSERT_TRUE(reopened.open(path.string()));
    EXPECT_FALSE(reopened.recoveredFromCorruption());
    EXPECT_FALSE(p.values.empty());
    for (const auto& [key, value] : p.values)
        EXPECT_EQ(encodeValue(reopened.find(key)), value) << key;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest,
                         testing::Values(Damage{"Garbage",
                                                [](const fs::path& path) {
                                                    std::mt19937 rng(5);
                                                    std::string bytes(8192, '\0');
                                                    for (char& c : bytes) c = char(rng());
                                                    std::ofstream(path, std::ios::binary) << bytes;
                                                }},
                                         Damage{"Truncated",
                                                [](const fs::path& path) {
                                                    writeGameStore(path);
                                                    fs::resize_file(path,
                                                                    fs::file_size(path) / 2 + 100);
                                                }}),
                         [](const auto& p) { return std::string(p.param.name); });

// Read-only file, in a folder the game may or may not write to (SQLite's
// side files of a WAL store go beside it).
class ReadOnlyStoreTest : public StoreFileFaultTest, public testing::WithParamInterface<bool> {};

TEST_P(ReadOnlyStoreTest, IsReadAndLeftAlone) {
    const bool folderWritable = GetParam();
    writeGameStore(path);
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(path, readOnly);
    fs::permissions(dir, folderWritable ? fs::perms::all : readOnly | exec);
    const std::string before = readAll(path);
    // Root writes through any permission: the game then runs as nobody.
    const bool root = ::geteuid() == 0;
    const Played p = root ? play(path, kNobody, kNoGroup) : play(path);
    if (root && WIFEXITED(p.status) && WEXITSTATUS(p.status) == 126)
        GTEST_SKIP() << "cannot give up root, so no file is read-only to this test";
    ASSERT_EQ(describeStatus(p.status), "exit 0");
    EXPECT_TRUE(playedEverything(p)) << testing::PrintToString(p.missed);
    ASSERT_EQ(p.storeLogLines.size(), 1u) << testing::PrintToString(p.storeLogLines);
    EXPECT_NE(p.storeLogLines.front().find("read-only"), std::string::npos)
        << p.storeLogLines.front();
    EXPECT_EQ(p.store, "memory-only recovered 0");
    // What was saved is there to play with (keys the tour leaves alone), and
    // what the tour changed stays in memory.
    EXPECT_EQ(p.value("play_com.velmorak.app2"), "b:1");
    EXPECT_EQ(p.value("play_com.velmorak.app3"), "b:0");
    EXPECT_NE(p.value("coin"), "i:777") << "the tour's purchases and runs were not kept";
    EXPECT_EQ(readAll(path), before);
    EXPECT_FALSE(fs::exists(dir / "tarvex.db.corrupt-1"));
}

INSTANTIATE_TEST_SUITE_P(Folders, ReadOnlyStoreTest, testing::Bool(), [](const auto& p) {
    return p.param ? "WritableFolder" : "ReadOnlyFolder";
});

}  // namespace
}  // namespace tarvex::stress
