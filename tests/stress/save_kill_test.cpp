// The game killed with SIGKILL at random moments while it saves: shop
// purchases, result screens crediting the run, rewarded-video offers and
// payments, other host callbacks. After every kill the file must pass
// SQLite's integrity check, and the next launch must open it and hold every
// write that had returned; a write cut off by the kill may have landed or
// not, but each save group's share of it (save_groups.h) wholly or not at
// all. The kill moments come from one seed, printed at the start
// (TARVEX_KILL_SEED replays another): which write a kill aims at is fixed by
// the seed, where inside it lands depends on the machine's timing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "services/save_groups.h"
#include "tests/stress/child_process.h"
#include "tests/stress/save_report.h"

namespace tarvex::stress {
namespace {

namespace fs = std::filesystem;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int kCycles = 250;
constexpr unsigned kDefaultSeed = 20240917;
// One kill in ten lands while the game starts and opens its store.
constexpr int kKillsDuringStartPercent = 10;
constexpr int kMaxStartKillUs = 30'000;
// Otherwise the kill aims at one of the first writes of the run, and lands
// up to this long after that write has started.
constexpr int kMaxAimedWrite = 12;
// Half the kills land within this of the start, where a short write is
// still running.
constexpr int kMaxKillDelayUs = 4'000;
constexpr int kMaxQuickKillDelayUs = 300;
constexpr auto kChildPatience = milliseconds(10'000);
// Each group of the game's writes must have been cut off this often.
constexpr int kMinCutsPerGroup = 5;
struct WriteGroup {
    const char* name;
    std::vector<std::string> writes;
};
const WriteGroup kWriteGroups[] = {
    {"purchase", {"shop-open", "buy"}},
    {"result screen", {"result", "result-tip", "video-offer"}},
    {"host callback",
     {"video-paid", "video-again", "remote-config", "interstitial-shown", "no-more-login",
      "notification-asked"}},
};

unsigned seedFromEnvironment() {
    const char* text = std::getenv("TARVEX_KILL_SEED");
    return text ? unsigned(std::strtoul(text, nullptr, 10)) : kDefaultSeed;
}

// Read-only and without a checkpoint on close: the file stays as the kill
// left it, for the next launch to recover.
std::string integrityCheck(const fs::path& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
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

// What the file must hold, from the reports of the killed runs.
class Ledger {
public:
    // A run's reports, up to its kill.
    void record(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            const ReportLine report = parseReportLine(line);
            if (report.kind == ReportLine::Kind::Will) {
                inFlight_ = report;
            } else if (report.kind == ReportLine::Kind::Done) {
                for (const auto& [key, value] : report.values) {
                    EXPECT_TRUE(inFlight_.values.contains(key))
                        << report.what << " wrote " << key << "=" << value
                        << " without announcing it";
                    durable_[key] = value;
                }
                // The game's own code must have left what was announced,
                // or a cut-off write could not be judged.
                for (const auto& [key, value] : inFlight_.values) {
                    if (value != kAnyValue) {
                        EXPECT_EQ(valueOf(key), value) << report.what << " left " << key;
                    }
                }
                inFlight_ = {};
                ++returned_;
            }
        }
        if (inFlight_.kind == ReportLine::Kind::Will) {
            ++cuts_[inFlight_.what];
            pending_ = inFlight_;
        }
        inFlight_ = {};
    }

    // What the next launch found: the last returned write of every key, and
    // for the write the kill cut off, its old or its new value, the same for
    // every key of one save group.
    void check(const ReportLine& have) {
        std::map<std::string, bool> landed;  // keys whose new value tells from the old
        for (const auto& [key, value] : pending_.values) {
            const auto found = have.values.find(key);
            const std::string now = found == have.values.end() ? "none" : found->second;
            const std::string old = valueOf(key);
            EXPECT_TRUE(now == old || now == value || value == kAnyValue)
                << key << " holds " << now << " after " << pending_.what << " of " << value
                << " was cut off; it held " << old;
            // Whatever the game picks may be the old value again: only a change
            // tells that such a key landed.
            if (value == kAnyValue ? now != old : value != old) landed[key] = now != old;
        }
        for (const SaveGroupInfo& group : saveGroups()) {
            std::string in, out;
            for (const auto& [key, done] : landed)
                if (group.holds(key)) (done ? in : out) += " " + key;
            EXPECT_TRUE(in.empty() || out.empty())
                << "the kill split the " << group.name << " group of " << pending_.what
                << ": landed" << in << ", lost" << out;
        }
        for (const auto& [key, value] : pending_.values) {
            const auto found = have.values.find(key);
            const std::string now = found == have.values.end() ? "none" : found->second;
            if (now == "none")
                durable_.erase(key);
            else
                durable_[key] = now;
        }
        pending_ = {};
        EXPECT_EQ(have.values, durable_) << "the store lost or invented writes";
    }

    int returned() const { return returned_; }
    int cuts(const std::string& what) const {
        const auto it = cuts_.find(what);
        return it == cuts_.end() ? 0 : it->second;
    }
    int allCuts() const {
        int sum = 0;
        for (const auto& entry : cuts_) sum += entry.second;
        return sum;
    }

private:
    std::string valueOf(const std::string& key) const {
        const auto it = durable_.find(key);
        return it == durable_.end() ? "none" : it->second;
    }

    std::map<std::string, std::string> durable_;
    ReportLine inFlight_, pending_;
    std::map<std::string, int> cuts_;
    int returned_ = 0;
};

class SaveKillTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / ("tarvex-kill-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = dir / "tarvex.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    enum class Kill { AtStart, InAWrite, OnceOpen };

    // One launch of the game, killed as `kill` says: its report lines, and
    // what it found in the store if it got that far.
    std::vector<std::string> launch(int run, Kill kill, std::mt19937& rng,
                                    std::optional<ReportLine>& have) {
        ChildOptions options;
        options.args = {TARVEX_STRESS_CHILD, "save-loop", path.string(), std::to_string(run)};
        ChildProcess child(options);
        EXPECT_TRUE(child.started());
        if (!child.started()) return {};
        const auto spawned = steady_clock::now();
        if (kill == Kill::AtStart) {
            std::this_thread::sleep_for(microseconds(rng() % kMaxStartKillUs));
        } else if (kill == Kill::OnceOpen) {
            while (child.lines().size() < 2 && steady_clock::now() - spawned < kChildPatience)
                child.readUntil(steady_clock::now() + milliseconds(1));
        } else {
            // Up to the start of the aimed write, then a little further.
            const int aim = 1 + int(rng() % kMaxAimedWrite);
            const auto delay =
                microseconds(rng() % (rng() % 2 ? kMaxKillDelayUs : kMaxQuickKillDelayUs));
            int wills = 0;
            std::size_t seen = 0;
            while (wills < aim && steady_clock::now() - spawned < kChildPatience) {
                child.readUntil(steady_clock::now() + milliseconds(1));
                for (; seen < child.lines().size(); ++seen) {
                    const ReportLine report = parseReportLine(child.lines()[seen]);
                    EXPECT_NE(report.kind, ReportLine::Kind::Broken) << child.lines()[seen];
                    if (report.kind == ReportLine::Kind::Will) ++wills;
                }
            }
            // Several lines can arrive at once: the kill then lands a little later.
            EXPECT_GE(wills, aim) << "the game stopped saving";
            std::this_thread::sleep_for(delay);
        }
        child.kill();
        const int status = child.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the game ended by itself: " << describeStatus(status);
        for (const std::string& line : child.errorLines()) ADD_FAILURE() << "logged: " << line;
        const std::vector<std::string>& lines = child.lines();
        if (lines.size() >= 2 && lines[0] == "ready") have = parseReportLine(lines[1]);
        return lines;
    }

    fs::path dir, path;
};

TEST_F(SaveKillTest, EveryReturnedWriteSurvivesAKill) {
    const unsigned seed = seedFromEnvironment();
    std::printf("kill seed %u (TARVEX_KILL_SEED=%u replays it)\n", seed, seed);
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 rng(seed);
    Ledger ledger;
    int startKills = 0;

    // One more launch after the last kill, to check what that kill left.
    for (int cycle = 0; cycle <= kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle) + " of seed " + std::to_string(seed));
        Kill kill = Kill::OnceOpen;
        if (cycle < kCycles)
            kill = int(rng() % 100) < kKillsDuringStartPercent ? Kill::AtStart : Kill::InAWrite;
        std::optional<ReportLine> have;
        const std::vector<std::string> lines = launch(cycle, kill, rng, have);
        if (have) {
            ledger.check(*have);
        } else {
            ++startKills;
            ASSERT_EQ(kill, Kill::AtStart) << "the game never opened its store";
        }
        ledger.record(lines);
        ASSERT_EQ(integrityCheck(path), "ok");
        if (HasFailure()) return;
    }

    RecordProperty("cycles", kCycles);
    RecordProperty("returned_writes", ledger.returned());
    RecordProperty("kills_during_a_write", ledger.allCuts());
    RecordProperty("kills_during_start", startKills);
    std::string perKind;
    for (const WriteGroup& group : kWriteGroups)
        for (const std::string& what : group.writes)
            perKind += " " + what + "=" + std::to_string(ledger.cuts(what));
    std::printf(
        "%d kills: %d returned writes checked, %d kills cut a write off (%s), "
        "%d hit the start\n",
        kCycles, ledger.returned(), ledger.allCuts(), perKind.c_str() + 1, startKills);
    // The kills must have met every group of writes, or nothing was shown.
    for (const WriteGroup& group : kWriteGroups) {
        int cuts = 0;
        for (const std::string& what : group.writes) cuts += ledger.cuts(what);
        EXPECT_GE(cuts, kMinCutsPerGroup) << group.name << " writes were seldom cut off";
    }
    EXPECT_GT(ledger.returned(), kCycles);
}

}  // namespace
}  // namespace tarvex::stress
