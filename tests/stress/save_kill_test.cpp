// The game killed with SIGKILL at random moments while it saves: purchases,
// result-screen records, host callbacks. After every kill the store must open
// as the next launch opens it, pass SQLite's integrity check, and hold every
// write that had returned; a write cut off by the kill may have landed or not.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "engine/store.h"
#include "tests/stress/child_process.h"
#include "tests/stress/save_report.h"

namespace tarvex::stress {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int kCycles = 250;
constexpr unsigned kSeed = 20240917;
// Most kills land while writes run; one in ten while the store is opening.
constexpr int kKillsDuringStartPercent = 10;
constexpr int kMaxRunMs = 25;

std::string integrityCheck(const fs::path& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
            verdict.clear();
            while (sqlite3_step(st) == SQLITE_ROW)
                verdict += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return verdict;
}

class SaveKillTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / ("tarvex-kill-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = dir / "tarvex.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir, path;
};

TEST_F(SaveKillTest, EveryReturnedWriteSurvivesAKill) {
    std::mt19937 rng(kSeed);
    // What the file must hold: the last returned value of every key.
    std::map<std::string, std::string> durable;
    int returned = 0, cutOff = 0, duringStart = 0;

    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle) + " of seed " + std::to_string(kSeed));
        ChildOptions options;
        options.args = {TARVEX_STRESS_CHILD, "save-loop", path.string(), std::to_string(cycle)};
        ChildProcess child(options);
        ASSERT_TRUE(child.started());
        const bool killAtStart = int(rng() % 100) < kKillsDuringStartPercent;
        const auto spawned = steady_clock::now();
        if (!killAtStart) {
            // From the moment the store is open.
            while (child.lines().empty() && steady_clock::now() - spawned < milliseconds(5000))
                child.readUntil(steady_clock::now() + milliseconds(1));
            ASSERT_FALSE(child.lines().empty()) << "the game never opened its store";
            ASSERT_EQ(child.lines().front(), "ready");
        }
        child.readUntil(steady_clock::now() + milliseconds(rng() % (kMaxRunMs + 1)));
        child.kill();
        const int status = child.wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the game ended by itself: " << describeStatus(status);
        if (child.lines().empty() || child.lines().front() != "ready") ++duringStart;

        std::map<std::string, std::string> inFlight;
        for (const std::string& line : child.lines()) {
            const ReportLine report = parseReportLine(line);
            if (report.kind == ReportLine::Kind::Will) {
                inFlight = report.values;
            } else if (report.kind == ReportLine::Kind::Done) {
                for (const auto& [key, value] : report.values) durable[key] = value;
                inFlight.clear();
                ++returned;
            }
        }
        if (!inFlight.empty()) ++cutOff;

        // The next launch.
        eng::Store store;
        ASSERT_TRUE(store.open(path.string())) << "the store does not open after a kill";
        ASSERT_FALSE(store.recoveredFromCorruption()) << "the store was found unusable";
        ASSERT_EQ(integrityCheck(path), "ok");
        for (const auto& [key, value] : inFlight) {
            const std::string found = encodeValue(store.find(key));
            const auto before = durable.find(key);
            const std::string old = before == durable.end() ? "none" : before->second;
            EXPECT_TRUE(found == old || found == value)
                << key << " holds " << found << " after a write of " << value
                << " was cut off; it held " << old;
            durable[key] = found;
        }
        for (const auto& [key, value] : durable)
            ASSERT_EQ(encodeValue(store.find(key)), value) << key << " lost a returned write";
    }

    RecordProperty("cycles", kCycles);
    RecordProperty("returned_writes", returned);
    RecordProperty("kills_during_a_write", cutOff);
    RecordProperty("kills_during_start", duringStart);
    std::printf(
        "%d kills: %d returned writes checked, %d kills cut a write off, %d hit the start\n",
        kCycles, returned, cutOff, duringStart);
    // The kills must have met the writes, or nothing was shown.
    EXPECT_GT(returned, kCycles);
    EXPECT_GT(cutOff, kCycles / 4);
}

}  // namespace
}  // namespace tarvex::stress
