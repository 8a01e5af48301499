#include "tests/stress/save_loop.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "app/host_natives.h"
#include "engine/engine.h"
#include "engine/seams.h"
#include "engine/store.h"
#include "services/helper.h"
#include "tests/stress/save_report.h"

namespace tarvex::stress {
namespace {

constexpr int kCoinCap = 999999999;

using Writes = std::vector<std::pair<std::string, eng::Store::Value>>;

void emit(const std::string& line) {
    const std::string out = line + "\n";
    // One write(2) per line: a pipe takes it whole or not at all.
    if (::write(STDOUT_FILENO, out.data(), out.size()) != ssize_t(out.size())) std::_Exit(3);
}

// Announces what `write` will leave, runs it, reports what the store holds.
void step(const Writes& expected, const std::function<void()>& write) {
    std::string will = "will", done = "done";
    for (const auto& [key, value] : expected) will += " " + key + "=" + encodeValue(value);
    emit(will);
    write();
    for (const auto& entry : expected)
        done += " " + entry.first + "=" + encodeValue(eng::Store::get().find(entry.first));
    emit(done);
}

std::int32_t now() {
    return std::int32_t(eng::nowSeconds());
}

// The shop: one rank of one power-up, paid from the purse. False when the
// purse cannot pay or the item is at its top rank.
bool buy(std::mt19937_64& rng) {
    const int item = int(rng() % 8);
    const int rank = Helper::getRank(item);
    const int coins = Helper::getCurrentCoin();
    const int price = Helper::getItemPrice(item, rank);
    if (rank >= Helper::getItemMaxRank(item) || coins < price) return false;
    step({{Helper::getRankString(item), rank + 1}}, [&] { Helper::setRank(item, rank + 1); });
    step({{"coin", coins - price}}, [&] { Helper::saveCurrentCoin(coins - price); });
    return true;
}

// The result screen: the run's coins into the purse, then the records.
void finishRun(std::mt19937_64& rng) {
    const int metres = int(rng() % 3000);
    const int runCoins = int(rng() % 400);
    const int coins = Helper::getCurrentCoin();
    step({{"coin", std::min(coins + runCoins, kCoinCap)}},
         [&] { Helper::saveCurrentCoin(coins + runCoins); });
    for (int kind = 0; kind < 2; ++kind) {
        const int value = kind == 0 ? metres : runCoins;
        if (value <= Helper::getSavedHighScore(kind)) continue;
        const int hash = Helper::calcHash(value, kind);
        step({{kind == 0 ? "highscore" : "highcoin", value}},
             [&] { Helper::saveHighScore(value, kind); });
        step({{kind == 0 ? "highscore_hash" : "highcoin_hash", hash}},
             [&] { Helper::saveHighScoreHash(hash, kind); });
    }
    const int runs = Helper::getGameOverCount() + 1;
    step({{"game_over_cnt", runs}}, [&] { Helper::saveGameOverCount(runs); });
}

// The video button pressed, then the host's completion callback.
void watchVideo(std::mt19937_64& rng) {
    const int bonus = 50 + int(rng() % 300);
    step({{"movie_coin", bonus}}, [&] { Helper::saveMovieCoin(bonus); });
    step({{"got_movie_reward", false}}, [&] { Helper::saveGotMovieReward(false); });
    const int coins = Helper::getCurrentCoin();
    step({{"coin", std::min(coins + bonus, kCoinCap)},
          {"got_movie_reward", true},
          {"movie_count", 1},
          {"movie_time_1", now()}},
         [] { natives::finishMovieAd(); });
}

void remoteConfig(std::mt19937_64& rng) {
    const int kind = 1 + int(rng() % 2);
    const std::string text = kind == 1 ? "com.velmorak.app" + std::to_string(rng() % 6)
                                       : "App " + std::to_string(rng() % 6);
    Writes expected;
    const std::string current = kind == 1 ? Helper::getNewAppId() : Helper::getNewAppName();
    if (text != current) {
        expected.emplace_back(kind == 1 ? "new_app_id" : "new_app_name", text);
        if (kind == 1 && current != "-") {
            expected.emplace_back("new_app_web", true);
            expected.emplace_back("new_app_store", true);
            expected.emplace_back("popup_new_app", 0);
        }
    }
    step(expected, [&] { natives::processRemoteConfig(kind, text.c_str()); });
}

void otherCallback(std::mt19937_64& rng) {
    switch (rng() % 3) {
        case 0:
            step({{"last_inter_shown", now()}}, [] { natives::interstitialAdShown(); });
            break;
        case 1: {
            const bool noMore = rng() % 2 == 0;
            step({{"no_more_login", noMore}}, [&] { natives::setNoMoreLogin(noMore); });
            break;
        }
        default:
            step({{"noti_requested", true}}, [] { natives::requestedNotificationPermission(); });
            break;
    }
}

}  // namespace

void runSaveLoop(const std::string& storePath, std::uint64_t seed) {
    eng::EngineConfig config;
    config.storePath = storePath;
    config.clock = 1'700'000'000 + static_cast<long long>(seed % 100'000) * 1'000;
    eng::Engine engine(config);
    emit(eng::Store::get().isMemoryOnly() ? "memory-only" : "ready");
    std::mt19937_64 rng(seed);
    for (;;) {
        switch (rng() % 5) {
            case 0:
                if (!buy(rng)) finishRun(rng);
                break;
            case 1:
                finishRun(rng);
                break;
            case 2:
                watchVideo(rng);
                break;
            case 3:
                remoteConfig(rng);
                break;
            default:
                otherCallback(rng);
                break;
        }
        eng::Clock::get().advance(1);
    }
}

}  // namespace tarvex::stress
