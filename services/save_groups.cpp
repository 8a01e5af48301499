#include "services/save_groups.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "services/helper.h"
#include "services/saved_state.h"

namespace tarvex {
namespace {

// Must match the item count of the power-up catalogue: an item beyond it would have a rank key
// that the purchase group does not list.
constexpr int kPowerUpCount = 8;

std::vector<std::string> rankKeys() {
    std::vector<std::string> keys;
    for (int item = 0; item < kPowerUpCount; ++item) keys.push_back(Helper::getRankString(item));
    return keys;
}

std::vector<std::string> with(std::vector<std::string> keys, const std::string& more) {
    keys.push_back(more);
    return keys;
}

std::vector<SaveGroupInfo> makeTable() {
    return {
        {SaveGroup::Purchase, "purchase", with(rankKeys(), key::kCoin), {}},
        {SaveGroup::RunCredit,
         "run credit",
         {key::kCoin, key::kHighScore, key::kHighScoreHash, key::kHighCoin, key::kHighCoinHash,
          key::kGameOverCount},
         {}},
        {SaveGroup::RewardOffer, "reward offer", {key::kMovieCoin, key::kGotMovieReward}, {}},
        {SaveGroup::RewardPayment,
         "reward payment",
         {key::kCoin, key::kGotMovieReward, key::kMovieCount},
         {key::kMovieTimePrefix}},
        {SaveGroup::PlayBonus, "other-games bonus", {key::kCoin}, {key::kPlayedPrefix}},
        {SaveGroup::NewApp,
         "new app",
         {key::kNewAppId, key::kNewAppName, key::kNewAppWeb, key::kNewAppStore, key::kPopupNewApp},
         {}},
        {SaveGroup::ConsentCarryOver,
         "consent carry-over",
         {key::kPassGdprNotice, key::kConsentTime},
         {}},
        {SaveGroup::PrivacyRegion, "privacy region", {key::kIsUsaUser, key::kIsCcpaUser}, {}},
        {SaveGroup::Music, "music", {key::kCurrentBgm, key::kCurrentSoundId}, {}},
    };
}

// The groups whose batches this thread has open, innermost last. Trivially
// destructible on purpose: a thread_local with a destructor registers it on
// the thread's first use, under the dynamic loader's lock, and the first
// batch of a start would then wait for a GL driver loading on another thread.
// Batches nest three deep at most (a purchase, the purse's, the casher's
// music); the capacity leaves room.
constexpr std::size_t kMaxOpenGroups = 8;
struct OpenGroups {
    std::array<SaveGroup, kMaxOpenGroups> groups;
    std::size_t count = 0;
};
thread_local OpenGroups tOpenGroups;

}  // namespace

bool SaveGroupInfo::holds(const std::string& key) const {
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return true;
    // Covers composed keys, such as "movie_time_1" under "movie_time_".
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&key](const std::string& prefix) { return key.starts_with(prefix); });
}

const std::vector<SaveGroupInfo>& saveGroups() {
    static const std::vector<SaveGroupInfo> table = makeTable();
    return table;
}

const SaveGroupInfo& saveGroupInfo(SaveGroup group) {
    const auto& table = saveGroups();
    // The result is dereferenced without a test for the end, so each SaveGroup value needs its row
    // in makeTable.
    return *std::find_if(table.begin(), table.end(),
                         [group](const SaveGroupInfo& info) { return info.group == group; });
}

SaveBatch::SaveBatch(SaveGroup group) {
    OpenGroups& open = tOpenGroups;
    assert(open.count < kMaxOpenGroups && "SaveBatch nested deeper than kMaxOpenGroups");
    if (open.count < kMaxOpenGroups) open.groups[open.count] = group;
    ++open.count;
}

SaveBatch::~SaveBatch() {
    --tOpenGroups.count;
}

bool mayWriteInOpenGroups(const std::string& key) {
    const OpenGroups& open = tOpenGroups;
    if (open.count == 0) return true;
    // Deeper than recorded: the groups beyond are unknown, so nothing is refused.
    if (open.count > kMaxOpenGroups) return true;
    return std::any_of(open.groups.begin(), open.groups.begin() + open.count,
                       [&key](SaveGroup group) { return saveGroupInfo(group).holds(key); });
}

}  // namespace tarvex
