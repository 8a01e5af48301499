#include "tests/stress/save_loop.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "app/host_natives.h"
#include "app/host_transport.h"
#include "engine/all.h"
#include "engine/seams.h"
#include "harness/harness.h"
#include "screens/menu_layer.h"
#include "screens/modal_layer.h"
#include "screens/result_layer.h"
#include "screens/scroll_layer.h"
#include "services/helper.h"
#include "services/saved_state.h"
#include "tests/stress/save_report.h"
#include "tests/stress/stress_hosts.h"

namespace tarvex::stress {
namespace {

constexpr int kCoinCap = 999999999;
constexpr int kMoveTipCount = 3;  // runs counted before the movement tip
constexpr int kPowerUps = 8;
constexpr int kFadeFrames = 20;       // past the menu's 0.3 s fade
constexpr int kModalOpenFrames = 12;  // a tip's buttons answer from its tenth frame
constexpr int kModalCloseFrames = 60;

// A key and what the write leaves in it; no value: whatever the game picks.
using Writes = std::vector<std::pair<std::string, std::optional<eng::Store::Value>>>;
using Entries = std::map<std::string, eng::Store::Value>;

void emit(const std::string& line) {
    const std::string out = line + "\n";
    // One write(2) per line. What is in the pipe outlives a kill of this
    // process, so a "done" line the test reads was written after the game's
    // writes had returned.
    if (::write(STDOUT_FILENO, out.data(), out.size()) != ssize_t(out.size())) std::_Exit(3);
}

std::string describe(const Entries& entries) {
    std::string out;
    for (const auto& [key, value] : entries) out += " " + key + "=" + encodeValue(value);
    return out;
}

// Screens that run frames also pick their music, and save which.
Writes withMusic(Writes writes) {
    writes.emplace_back(key::kCurrentBgm, std::nullopt);
    writes.emplace_back(key::kCurrentSoundId, std::nullopt);
    return writes;
}

// Announces what the game's `write` will leave, runs it, then reports every
// key whose value changed, whether announced or not.
void step(const char* what, const Writes& expected, const std::function<void()>& write) {
    std::string will = std::string("will ") + what;
    for (const auto& [key, value] : expected)
        will += " " + key + "=" + (value ? encodeValue(value) : std::string(kAnyValue));
    emit(will);
    const Entries before = eng::Store::get().entries();
    write();
    const Entries after = eng::Store::get().entries();
    if (eng::Store::get().isMemoryOnly()) {
        emit("broken the store fell back to memory");
        std::_Exit(5);
    }
    Entries changed;
    for (const auto& [key, value] : after) {
        auto old = before.find(key);
        if (old == before.end() || old->second != value) changed.emplace(key, value);
    }
    emit(std::string("done ") + what + describe(changed));
}

// A host callback arrives on a host thread, as on a phone.
void fromHost(const std::function<void()>& callback) {
    std::thread(callback).join();
}

std::int32_t now() {
    return narrowTime(eng::nowSeconds());
}

eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
}

// A tip over the result screen, answered with its first button ("OK"); the
// movement tip's answer is saved.
void dismissTip(tvx::test::Harness& h, ResultLayer& result) {
    if (!result.modal) return;
    // The buttons are made with the tip.
    const std::vector<eng::Node*> ok = h.findAll(
        [](const eng::Node* n) {
            return dynamic_cast<const eng::MenuItem*>(n) && n->getTag() == 0;
        },
        result.modal);
    if (ok.empty()) return;
    Writes expected;
    if (result.modal->kind == ResultLayer::kMoveTip) expected.emplace_back(key::kGameOverCount, 0);
    step("result-tip", withMusic(expected), [&] {
        h.step(kModalOpenFrames);
        h.tap(centreOf(ok.front()));
        for (int frame = 0; frame < kModalCloseFrames && result.modal; ++frame) h.step();
    });
}

// The result screen of a run: the purse, the records and the run count are
// saved as it opens. Leaves the screen running.
ResultLayer* finishRun(tvx::test::Harness& h, std::mt19937_64& rng) {
    const int metres = int(rng() % 3000);
    const int runCoins = int(rng() % 400);
    Writes expected{{key::kCoin, std::min(Helper::getCurrentCoin() + runCoins, kCoinCap)}};
    const char* records[2][2] = {{key::kHighScore, key::kHighScoreHash},
                                 {key::kHighCoin, key::kHighCoinHash}};
    for (int kind = 0; kind < 2; ++kind) {
        const int value = kind == 0 ? metres : runCoins;
        if (value <= Helper::getSavedHighScore(kind)) continue;
        expected.emplace_back(records[kind][0], value);
        expected.emplace_back(records[kind][1], Helper::calcHash(value, kind));
    }
    const int runs = Helper::getGameOverCount();
    if (runs >= 0 && runs < kMoveTipCount) expected.emplace_back(key::kGameOverCount, runs + 1);
    step("result", withMusic(expected),
         [&] { h.run(ResultLayer::sceneWithInt(metres, runCoins)); });
    auto* result = dynamic_cast<ResultLayer*>(h.find("ResultLayer"));
    if (result) dismissTip(h, *result);
    return result;
}

// A tap on one of the shop's buy buttons that the purse can pay. False when
// there is none.
bool buy(tvx::test::Harness& h, std::mt19937_64& rng) {
    step("shop-open", withMusic({}),
         [&] { h.run(MenuLayer::sceneWithInt(ScrollLayer::kShopPage, 0, 0)); });
    auto* menu = dynamic_cast<MenuLayer*>(h.find("MenuLayer"));
    if (!menu || !menu->page || menu->page->tappables.empty()) return false;
    ScrollLayer& page = *menu->page;
    eng::Sprite* button = page.tappables[rng() % page.tappables.size()].get();
    // The row to the middle of the screen, where the page takes the touch.
    const float middle = eng::Director::get().getVisibleSize().height / 2;
    page.placeAt(std::clamp(page.getPositionY() + middle - centreOf(button).y, page.startY,
                            std::max(page.startY, page.maxY)));
    const int item = button->getTag();
    const int rank = Helper::getRank(item);
    const int price = Helper::getItemPrice(item, rank);
    // Through the fade to the shop again.
    step("buy",
         withMusic({{Helper::getRankString(item), rank + 1},
                    {key::kCoin, Helper::getCurrentCoin() - price}}),
         [&] {
             h.tap(centreOf(button));
             h.step(kFadeFrames);
         });
    return true;
}

// The result screen's video button, the host's completion, and now and then
// a second completion for the same offer.
void watchVideo(tvx::test::Harness& h, std::mt19937_64& rng) {
    ResultLayer* result = finishRun(h, rng);
    if (!result || !result->movieItem) return;
    const int bonus = result->bonusCoins;
    step("video-offer", withMusic({{key::kMovieCoin, bonus}, {key::kGotMovieReward, false}}), [&] {
        h.tap(centreOf(result->movieItem));
        h.step();
    });
    const int purse = Helper::getCurrentCoin();
    const int count = std::min(readInt(key::kMovieCount, 0) + 1, 1);
    step("video-paid",
         {{key::kCoin, std::min(purse + bonus, kCoinCap)},
          {key::kGotMovieReward, true},
          {key::kMovieCount, count},
          {std::string(key::kMovieTimePrefix) + std::to_string(count), now()}},
         [] { fromHost(natives::finishMovieAd); });
    if (rng() % 3 == 0) step("video-again", {}, [] { fromHost(natives::finishMovieAd); });
}

void remoteConfig(std::mt19937_64& rng) {
    const int kind = 1 + int(rng() % 2);
    const std::string text = kind == 1 ? "com.velmorak.app" + std::to_string(rng() % 6)
                                       : "App " + std::to_string(rng() % 6);
    Writes expected;
    const std::string current = kind == 1 ? Helper::getNewAppId() : Helper::getNewAppName();
    if (text != current) {
        expected.emplace_back(kind == 1 ? key::kNewAppId : key::kNewAppName, text);
        if (kind == 1 && current != kNoNewAppId) {
            expected.emplace_back(key::kNewAppWeb, true);
            expected.emplace_back(key::kNewAppStore, true);
            expected.emplace_back(key::kPopupNewApp, 0);
        }
    }
    step("remote-config", expected,
         [&] { fromHost([&] { natives::processRemoteConfig(kind, text.c_str()); }); });
}

void otherCallback(std::mt19937_64& rng) {
    switch (rng() % 3) {
        case 0:
            step("interstitial-shown", {{key::kLastInterstitialShown, now()}},
                 [] { fromHost(natives::interstitialAdShown); });
            break;
        case 1: {
            const bool noMore = rng() % 2 == 0;
            step("no-more-login", {{key::kNoMoreLogin, noMore}},
                 [&] { fromHost([&] { natives::setNoMoreLogin(noMore); }); });
            break;
        }
        default:
            step("notification-asked", {{key::kNotificationRequested, true}},
                 [] { fromHost(natives::requestedNotificationPermission); });
            break;
    }
}

}  // namespace

void runSaveLoop(const std::string& storePath, std::uint64_t seed) {
    // A host that can show videos and takes every other call.
    auto host = makeHost(HostKind::AllYes);
    setHostTransport(host.get());
    tvx::test::HarnessOptions options;
    options.storePath = storePath;
    options.seed = seed;
    options.clock = 1'700'000'000 + static_cast<long long>(seed % 100'000) * 1'000;
    tvx::test::Harness h(options);
    eng::Store& store = h.store();
    if (store.isMemoryOnly() || store.recoveredFromCorruption()) {
        emit(std::string("broken ") + (store.isMemoryOnly() ? "memory-only" : "recovered"));
        std::_Exit(5);
    }
    emit("ready");
    emit("have" + describe(store.entries()));
    std::mt19937_64 rng(seed);
    for (;;) {
        switch (rng() % 6) {
            case 0:
            case 1:
                if (!buy(h, rng)) finishRun(h, rng);
                break;
            case 2:
                finishRun(h, rng);
                break;
            case 3:
                watchVideo(h, rng);
                break;
            case 4:
                remoteConfig(rng);
                break;
            default:
                otherCallback(rng);
                break;
        }
        h.clock().advance(1);
    }
}

}  // namespace tarvex::stress
