#include <algorithm>
#include <cstdint>

#include "services/helper.h"
#include "services/saved_bounds.h"
#include "services/saved_state.h"
#include "services/text_format.h"

using namespace tarvex;

namespace {

constexpr int kCoinCap = 999999999;
constexpr int kPlayBonusCoins = 100;
// The catalogue column that names an app's played flag.
constexpr std::size_t kLaunchKeyColumn = 3;

// The check value's constants. Any fixed choice works as long as writing and
// checking share it; changing one makes every stored record read as 0.
constexpr std::uint32_t kHashValueMultiplier = 37;
constexpr std::int32_t kHashModulus = 89;
constexpr std::uint32_t kHashKindMultiplier = 7919;
constexpr std::int32_t kHashDivisorBase = 13;  // divisor = base + step * kind
constexpr std::int32_t kHashDivisorStep = 4;
constexpr std::uint32_t kHashAddend = 104729;

constexpr int kDistanceRecord = 0;

// Kind 0 is the best distance; every other kind is the most coins of a run.
int recordIndex(int kind) {
    return kind == kDistanceRecord ? 0 : 1;
}
const char* recordKey(int kind) {
    return recordIndex(kind) == 0 ? key::kHighScore : key::kHighCoin;
}
const char* hashKey(int kind) {
    return recordIndex(kind) == 0 ? key::kHighScoreHash : key::kHighCoinHash;
}

}  // namespace

int Helper::getCurrentCoin() {
    return readIntInRange(key::kCoin, 0, 0, kCoinCap);
}

void Helper::saveCurrentCoin(int coins) {
    writeInt(key::kCoin, std::min(coins, kCoinCap));
}

int Helper::getPlayBonusCoin() {
    return kPlayBonusCoins;
}

int Helper::calcHash(int value, int kind) {
    // Wrapping 32-bit arithmetic, done unsigned so that overflow is defined.
    // The kind enters as its record index, which keeps the divisor positive
    // for every int a caller might pass.
    const int k = recordIndex(kind);
    const std::int32_t divisor = kHashDivisorBase + kHashDivisorStep * k;
    std::uint32_t sum = static_cast<std::uint32_t>(value) * kHashValueMultiplier;
    sum += static_cast<std::uint32_t>(value % kHashModulus);
    sum += static_cast<std::uint32_t>(k) * kHashKindMultiplier;
    sum += static_cast<std::uint32_t>(value / divisor);
    sum += kHashAddend;
    return static_cast<std::int32_t>(sum);
}

int Helper::getSavedHighScore(int kind) {
    const int record = readInt(recordKey(kind), 0);
    if (record <= 0) return record;
    return getSavedHighScoreHash(kind) == calcHash(record, kind) ? record : 0;
}

void Helper::saveHighScore(int value, int kind) {
    writeInt(recordKey(kind), value);
}

int Helper::getSavedHighScoreHash(int kind) {
    return readInt(hashKey(kind), 0);
}

void Helper::saveHighScoreHash(int hash, int kind) {
    writeInt(hashKey(kind), hash);
}

bool Helper::isPlayed(std::string appId) {
    return readBool(formatText("%s%s", key::kPlayedPrefix, appId.c_str()), false);
}

void Helper::setPlayed(std::string appId) {
    writeBool(formatText("%s%s", key::kPlayedPrefix, appId.c_str()), true);
}

int Helper::howManyCanGetBounus() {
    const auto catalogue = getIconInfos();
    return static_cast<int>(std::count_if(catalogue.begin(), catalogue.end(), [](const auto& row) {
        return !isPlayed(row[kLaunchKeyColumn]);
    }));
}
