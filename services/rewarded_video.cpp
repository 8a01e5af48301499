#include <algorithm>

#include "app/app_platform.h"
#include "engine/seams.h"
#include "services/helper.h"
#include "services/save_groups.h"
#include "services/saved_bounds.h"
#include "services/saved_state.h"
#include "services/text_format.h"

using namespace tarvex;

namespace {

constexpr int kCoinCap = 999999999;
constexpr char kRewardEvent[] = "tarvex_rw";
// Only slot 1 is in use: the counter settles there.
constexpr int kMovieSlots = 1;

}  // namespace

void Helper::saveMovieCoin(int coins) {
    writeInt(key::kMovieCoin, coins);
}

void Helper::saveGotMovieReward(bool got) {
    writeBool(key::kGotMovieReward, got);
}

bool Helper::getGotMovieReward() {
    return readBool(key::kGotMovieReward, false);
}

void Helper::offerMovieReward(int coins) {
    SaveBatch batch(SaveGroup::RewardOffer);
    saveMovieCoin(coins);
    saveGotMovieReward(false);
}

void Helper::movieSucceeded() {
    {
        // Reports can arrive on several host threads at once, and the engine
        // thread's purchases and credits change the purse too: the check that
        // the offer is pending and the payment are one step of the batch.
        SaveBatch batch(SaveGroup::RewardPayment);
        // The press clears "got_movie_reward"; once this offer has paid, a
        // repeated report for it must not pay "movie_coin" a second time.
        if (getGotMovieReward()) return;
        const long long sum = static_cast<long long>(getCurrentCoin()) +
                              readIntInRange(key::kMovieCoin, 0, 0, kCoinCap);
        writeInt(key::kCoin, static_cast<int>(std::min<long long>(sum, kCoinCap)));
        saveGotMovieReward(true);
        movieFinished();
    }
    AppPlatform::logEventCustom(kRewardEvent);
}

void Helper::movieFinished() {
    // A single slot is in use: the count settles at 1.
    const int old = readIntInRange(key::kMovieCount, 0, 0, kMovieSlots);
    const int count = old >= 1 ? 1 : old + 1;
    writeInt(key::kMovieCount, count);
    saveMovieTime(count, static_cast<long>(eng::nowSeconds()));
}

void Helper::saveMovieTime(int slot, long time) {
    writeInt(formatText("%s%d", key::kMovieTimePrefix, slot), narrowTime(time));
}
