// The game stopped right after each durable commit in turn, through short
// sessions that pass every save group (group_scenarios.h): a session runs in
// a child that kills itself with SIGKILL right after its Nth commit, for
// every N the whole session makes; the next launch must find exactly what
// that commit left, every group of the table (save_groups.h) as it stood
// between two steps of the session, never half of a change, and what the
// player sees must add up: a record still shows and matches its check value,
// a rank rose exactly when its price was paid, a run's coins and records
// came together, a paid offer shows in the purse.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "services/helper.h"
#include "services/save_groups.h"
#include "services/saved_state.h"
#include "tests/stress/child_process.h"
#include "tests/stress/group_scenarios.h"
#include "tests/stress/save_report.h"

namespace tarvex::stress {
namespace {

namespace fs = std::filesystem;
using Encoded = std::map<std::string, std::string>;  // key -> encodeValue

struct Session {
    std::vector<std::pair<std::string, Encoded>> boundaries;
    std::vector<Encoded> commits;  // what the store held after each commit
    bool ended = false;
    int status = 0;
    std::vector<std::string> errors;
};

Encoded encode(const Entries& entries) {
    Encoded out;
    for (const auto& [key, value] : entries) out[key] = encodeValue(value);
    return out;
}

Encoded only(const Encoded& values, const SaveGroupInfo& group) {
    Encoded out;
    for (const auto& [key, value] : values)
        if (group.holds(key)) out.emplace(key, value);
    return out;
}

std::string show(const Encoded& values) {
    std::string out;
    for (const auto& [key, value] : values) out += " " + key + "=" + value;
    return out.empty() ? " (nothing)" : out;
}

void seedStore(const fs::path& path, const Entries& seed) {
    eng::Store store;
    ASSERT_TRUE(store.open(path.string()));
    eng::Store::Batch batch(store);
    for (const auto& [key, value] : seed) {
        if (const bool* b = std::get_if<bool>(&value))
            store.setBoolForKey(key, *b);
        else if (const auto* i = std::get_if<std::int32_t>(&value))
            store.setIntegerForKey(key, *i);
        else
            store.setStringForKey(key, std::get<std::string>(value));
    }
}

Session runSession(const fs::path& path, const GroupScenario& scenario, std::uint64_t killAt) {
    Session session;
    ChildOptions options;
    options.args = {TARVEX_STRESS_CHILD, "group-session", path.string(), scenario.name,
                    std::to_string(killAt)};
    ChildProcess child(options);
    EXPECT_TRUE(child.started());
    if (!child.started()) return session;
    session.status = child.wait();
    for (const std::string& line : child.lines()) {
        const ReportLine report = parseReportLine(line);
        if (report.kind == ReportLine::Kind::Boundary) {
            session.boundaries.emplace_back(report.what, report.values);
        } else if (report.kind == ReportLine::Kind::Commit) {
            session.commits.push_back(report.values);
        } else if (report.kind == ReportLine::Kind::End) {
            session.ended = true;
        } else {
            ADD_FAILURE() << "the session said: " << line;
        }
    }
    session.errors = child.errorLines();
    return session;
}

// What the player would notice after a relaunch, by session. The store of
// the relaunched game is current.
using PlayerCheck = std::function<void(const Entries& seed)>;

int seeded(const Entries& seed, const char* key) {
    const auto it = seed.find(key);
    return it == seed.end() ? 0 : std::get<std::int32_t>(it->second);
}

const std::map<std::string, PlayerCheck>& playerChecks() {
    static const std::map<std::string, PlayerCheck> checks = {
        {"purchase",
         [](const Entries& seed) {
             int paid = 0;
             for (int item = 0; item < 8; ++item)
                 for (int rank = 0; rank < Helper::getRank(item); ++rank)
                     paid += Helper::getItemPrice(item, rank);
             EXPECT_EQ(Helper::getCurrentCoin(), seeded(seed, key::kCoin) - paid)
                 << "the ranks held and the price paid disagree";
         }},
        {"run credit",
         [](const Entries& seed) {
             const bool coins = Helper::getCurrentCoin() == seeded(seed, key::kCoin) + 40;
             EXPECT_EQ(Helper::getSavedHighScore(0) == 800, coins);
             EXPECT_EQ(Helper::getSavedHighScore(1) == 40, coins);
             EXPECT_EQ(Helper::getGameOverCount() == seeded(seed, key::kGameOverCount) + 1, coins);
         }},
        {"reward",
         [](const Entries& seed) {
             const int purse = Helper::getCurrentCoin();
             const int credited = seeded(seed, key::kCoin) + 20;
             if (readInt(key::kMovieCoin, 0) == seeded(seed, key::kMovieCoin)) {
                 // Not offered yet.
                 EXPECT_TRUE(purse == credited || purse == seeded(seed, key::kCoin)) << purse;
             } else {
                 const int bonus = readInt(key::kMovieCoin, 0);
                 EXPECT_EQ(purse, credited + (Helper::getGotMovieReward() ? bonus : 0))
                     << "the paid flag and the purse disagree";
             }
         }},
        {"other-games bonus",
         [](const Entries& seed) {
             const std::string app = Helper::getIconInfos().front()[3];
             EXPECT_EQ(Helper::getCurrentCoin(),
                       seeded(seed, key::kCoin) +
                           (Helper::isPlayed(app) ? Helper::getPlayBonusCoin() : 0));
         }},
        {"remote values",
         [](const Entries&) {
             const bool fresh = Helper::getNewAppId() == "com.velmorak.newest";
             EXPECT_EQ(Helper::shouldCheckNewAppAtStore(), fresh);
             EXPECT_EQ(Helper::shouldCheckNewAppAtWeb(), fresh);
         }},
        {"boot",
         [](const Entries&) {
             EXPECT_NE(Helper::hasPassedGDPRNotice(), Helper::isConsented())
                 << "the older acceptance was lost or kept twice";
             EXPECT_EQ(Helper::isCCPAUser(), readBool(key::kIsUsaUser, false));
         }},
    };
    return checks;
}

// Every record that shows must match its check value: a record that reads
// as 0 is a best run lost.
void expectRecordsShow() {
    const char* keys[2] = {key::kHighScore, key::kHighCoin};
    for (int kind = 0; kind < 2; ++kind) {
        const int stored = readInt(keys[kind], 0);
        EXPECT_EQ(Helper::getSavedHighScore(kind), stored) << keys[kind] << " lost its check value";
    }
}

class SessionDir {
public:
    SessionDir()
        : dir_(fs::path(testing::TempDir()) / ("tarvex-groups-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~SessionDir() { fs::remove_all(dir_); }

    fs::path freshStore(const GroupScenario& scenario, const std::string& tag) const {
        const fs::path path = dir_ / (tag + ".db");
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix);
        seedStore(path, scenario.seed);
        return path;
    }

private:
    fs::path dir_;
};

// The session run to its end, unkilled.
Session reference(const SessionDir& dir, const GroupScenario& scenario) {
    Session session = runSession(dir.freshStore(scenario, "reference"), scenario, 0);
    EXPECT_TRUE(session.ended && WIFEXITED(session.status) && WEXITSTATUS(session.status) == 0)
        << describeStatus(session.status);
    for (const std::string& line : session.errors) ADD_FAILURE() << "logged: " << line;
    EXPECT_EQ(session.boundaries.size(), scenario.steps.size() + 1);
    EXPECT_FALSE(session.commits.empty()) << "the session saved nothing";
    return session;
}

class SaveGroupsKillTest : public testing::TestWithParam<std::size_t> {};

TEST_P(SaveGroupsKillTest, EveryCommitLeavesEveryGroupWhole) {
    const GroupScenario& scenario = groupScenarios()[GetParam()];
    ASSERT_TRUE(playerChecks().contains(scenario.name)) << "no player check for the session";
    SessionDir dir;
    const Session ref = reference(dir, scenario);
    ASSERT_FALSE(HasFailure());

    for (std::size_t kill = 1; kill <= ref.commits.size(); ++kill) {
        SCOPED_TRACE("killed right after commit " + std::to_string(kill) + " of " +
                     std::to_string(ref.commits.size()));
        const fs::path path = dir.freshStore(scenario, "killed");
        const Session killed = runSession(path, scenario, kill);
        ASSERT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL)
            << describeStatus(killed.status);
        ASSERT_EQ(killed.commits.size(), kill);

        // The next launch.
        tvx::test::HarnessOptions options;
        options.storePath = path.string();
        tvx::test::Harness relaunched(options);
        ASSERT_FALSE(relaunched.store().isMemoryOnly());
        const Encoded found = encode(relaunched.store().entries());
        EXPECT_EQ(found, ref.commits[kill - 1])
            << "the relaunch found other values than the commit left:" << show(found);
        for (const SaveGroupInfo& group : saveGroups()) {
            const Encoded mine = only(found, group);
            bool whole = false;
            for (const auto& boundary : ref.boundaries)
                whole = whole || only(boundary.second, group) == mine;
            EXPECT_TRUE(whole) << "the " << group.name << " group is split:" << show(mine);
        }
        expectRecordsShow();
        playerChecks().at(scenario.name)(scenario.seed);
    }
    std::printf("%s: killed after each of %zu commits\n", scenario.name, ref.commits.size());
}

std::string sessionName(const testing::TestParamInfo<std::size_t>& info) {
    std::string name = groupScenarios()[info.param].name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sessions, SaveGroupsKillTest,
                         testing::Range<std::size_t>(0, groupScenarios().size()), sessionName);

// A group that no session changes in two values at once is never tested for
// a split: a new group needs a session that does.
TEST(SaveGroupsCoverage, EveryGroupChangesInTwoValuesInSomeStep) {
    SessionDir dir;
    std::map<std::string, int> steps;  // group name -> steps changing two of its values
    for (const GroupScenario& scenario : groupScenarios()) {
        SCOPED_TRACE(std::string("session ") + scenario.name);
        const Session ref = reference(dir, scenario);
        for (const SaveGroupInfo& group : saveGroups()) {
            for (std::size_t b = 1; b < ref.boundaries.size(); ++b) {
                const Encoded before = only(ref.boundaries[b - 1].second, group);
                int changed = 0;
                for (const auto& [key, value] : only(ref.boundaries[b].second, group)) {
                    const auto old = before.find(key);
                    if (old == before.end() || old->second != value) ++changed;
                }
                if (changed >= 2) ++steps[group.name];
            }
        }
    }
    for (const SaveGroupInfo& group : saveGroups())
        EXPECT_GT(steps[group.name], 0)
            << "no session changes two values of the " << group.name << " group in one step";
}

}  // namespace
}  // namespace tarvex::stress
