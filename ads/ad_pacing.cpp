#include <cstdint>

#include "engine/seams.h"
#include "services/helper.h"
#include "services/saved_state.h"

using namespace tarvex;

namespace {

constexpr std::int64_t kInterstitialIntervalSeconds = 120;

}  // namespace

void Helper::interstitialAdShown() {
    writeInt(key::kLastInterstitialShown, narrowTime(eng::nowSeconds()));
}

bool Helper::canShowInterstitialAdByTime() {
    const std::int64_t last = readInt(key::kLastInterstitialShown, 0);
    const std::int64_t now = eng::nowSeconds();
    // A clock set back before the last showing would otherwise block
    // interstitials until it caught up again.
    return now >= last + kInterstitialIntervalSeconds || now < last;
}
