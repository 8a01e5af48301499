// The purse's owners: the only functions that change "coin", apart from the
// rewarded video's payment (rewarded_video.cpp). Each reads the purse and
// writes it back in one batch with the values that belong with it, so a host
// thread's payment cannot land between the read and the write, and a kill
// leaves the whole change or none of it.
#include <algorithm>
#include <cstdint>

#include "services/helper.h"
#include "services/save_groups.h"
#include "services/saved_state.h"

using namespace tarvex;

namespace {

constexpr int kDistanceRecord = 0;
constexpr int kCoinRecord = 1;
// The tips counter runs 0, 1, 2, 3 and stays at 3, the count from which the
// movement tip is due; -1 (declined for good) is above 2 as unsigned and stays.
constexpr unsigned kLastCountedRun = 2;

// The purse plus `coins`, summed wide; saveCurrentCoin caps it.
void addToPurse(int coins) {
    const long long sum = static_cast<long long>(Helper::getCurrentCoin()) + coins;
    Helper::saveCurrentCoin(static_cast<int>(std::min<long long>(sum, INT32_MAX)));
}

// Saves a beaten record with its check value; answers whether it was beaten.
bool keepRecord(int kind, int value, int& best) {
    const int old = Helper::getSavedHighScore(kind);
    best = std::max(value, old);
    if (value <= old) return false;
    Helper::saveHighScore(value, kind);
    Helper::saveHighScoreHash(Helper::calcHash(value, kind), kind);
    return true;
}

}  // namespace

bool Helper::canBuyPowerUp(int item) {
    const int rank = getRank(item);
    return rank < getItemMaxRank(item) && getCurrentCoin() >= getItemPrice(item, rank);
}

bool Helper::purchasePowerUp(int item) {
    SaveBatch batch(SaveGroup::Purchase);
    if (!canBuyPowerUp(item)) return false;
    const int rank = getRank(item);
    setRank(item, rank + 1);
    saveCurrentCoin(getCurrentCoin() - getItemPrice(item, rank));
    return true;
}

Helper::RunCredit Helper::creditRun(int metres, int coins) {
    SaveBatch batch(SaveGroup::RunCredit);
    RunCredit credit;
    credit.purseBefore = getCurrentCoin();
    addToPurse(coins);
    credit.distanceRecord = keepRecord(kDistanceRecord, metres, credit.bestDistance);
    credit.coinRecord = keepRecord(kCoinRecord, coins, credit.bestCoins);
    const int count = getGameOverCount();
    if (static_cast<unsigned>(count) <= kLastCountedRun) saveGameOverCount(count + 1);
    return credit;
}

bool Helper::payPlayBonus(std::string appId) {
    SaveBatch batch(SaveGroup::PlayBonus);
    if (isPlayed(appId)) return false;
    addToPurse(getPlayBonusCoin());
    setPlayed(appId);
    return true;
}
