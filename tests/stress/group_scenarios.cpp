/*
 * Runs one named session of the game against a store on disk and reports the store's contents on
 * standard output, after each commit and at each step boundary. The process can kill itself right
 * after a chosen commit, so whoever reads the output can compare the store left on disk with the
 * last lines printed. The scenarios are plain data: entries the store is meant to start with, and
 * steps that drive the game through a harness. Running one never writes those entries; the store
 * is opened as it stands at the given path.
 */
#include "tests/stress/group_scenarios.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "app/default_layer.h"
#include "app/host_methods.h"
#include "app/host_natives.h"
#include "app/host_transport.h"
#include "engine/all.h"
#include "harness/harness.h"
#include "screens/menu_layer.h"
#include "screens/result_layer.h"
#include "screens/scroll_layer.h"
#include "services/helper.h"
#include "services/saved_state.h"
#include "tests/stress/save_report.h"
#include "tests/stress/stress_hosts.h"

namespace tarvex::stress {
namespace {

constexpr int kFadeFrames = 20;   // past a 0.3 s scene fade
constexpr int kBootFrames = 120;  // the boot screen to the title
constexpr std::int32_t kOldAcceptance = 1'600'000'000;

// A direct write leaves nothing in a stdio buffer, so a line sent just before SIGKILL still gets
// out. A short or failed write ends the process with code 3, as a report with gaps would mislead
// its reader.
void emit(const std::string& line) {
    const std::string out = line + "\n";
    if (::write(STDOUT_FILENO, out.data(), out.size()) != ssize_t(out.size())) std::_Exit(3);
}

std::string describe(const Entries& entries) {
    std::string out;
    for (const auto& [key, value] : entries) out += " " + key + "=" + encodeValue(value);
    return out;
}

eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
}

// A host callback arrives on a host thread, as on a phone.
void fromHost(const std::function<void()>& callback) {
    // The join makes the callback finish before the step does, so commits made on that thread are
    // reported ahead of the step's boundary line.
    std::thread(callback).join();
}

MenuLayer* menu(tvx::test::Harness& h) {
    return dynamic_cast<MenuLayer*>(h.find("MenuLayer"));
}

// A tap on the shop's buy button of `item`, through the fade to the shop again.
void tapBuy(tvx::test::Harness& h, int item) {
    MenuLayer* shop = menu(h);
    if (!shop || !shop->page) return;
    ScrollLayer& page = *shop->page;
    const auto button = std::find_if(page.tappables.begin(), page.tappables.end(),
                                     [item](const auto& b) { return b->getTag() == item; });
    if (button == page.tappables.end()) return;
    // The row to the middle of the screen, where the page takes the touch.
    const float middle = eng::Director::get().getVisibleSize().height / 2;
    // With the page at y 0, the middle at 960 and the button at 700, the page moves to 260, which
    // brings the button to 960, unless the scroll range stops it sooner. The inner max keeps the
    // bounds in order, as std::clamp is undefined when the upper one is lower. The button's centre
    // is worked out again for the tap because the page has moved.
    page.placeAt(std::clamp(page.getPositionY() + middle - centreOf(button->get()).y, page.startY,
                            std::max(page.startY, page.maxY)));
    h.tap(centreOf(button->get()));
    h.step(kFadeFrames);
}

void tapVideoButton(tvx::test::Harness& h) {
    auto* result = dynamic_cast<ResultLayer*>(h.find("ResultLayer"));
    if (!result || !result->movieItem) return;
    h.tap(centreOf(result->movieItem));
    h.step();
}

// A record as the game keeps it: the value and its check value.
void seedRecord(Entries& seed, int kind, int value) {
    seed[kind == 0 ? key::kHighScore : key::kHighCoin] = value;
    seed[kind == 0 ? key::kHighScoreHash : key::kHighCoinHash] = Helper::calcHash(value, kind);
}

std::vector<GroupScenario> makeScenarios() {
    using Step = GroupScenario::Step;
    // The runner asks for this list before it creates its harness, so building it must not need a
    // store or a running scene. Scenes are therefore made inside the steps, while seeds hold only
    // ready values.
    std::vector<GroupScenario> all;

    all.push_back(
        {"boot",
         {{key::kConsentTime, kOldAcceptance},
          {key::kCurrentBgm, 2},
          {key::kCurrentSoundId, 5},
          {key::kVersion, std::string("-")}},
         {Step{"boot screen", [](tvx::test::Harness& h) { h.run(DefaultLayer::createScene()); }},
          Step{"to the title", [](tvx::test::Harness& h) { h.step(kBootFrames); }}}});

    all.push_back({"purchase",
                   {{key::kCoin, 600}},
                   {Step{"shop",
                         [](tvx::test::Harness& h) {
                             h.run(MenuLayer::sceneWithInt(ScrollLayer::kShopPage, 0, 0));
                         }},
                    Step{"buy coinlevel", [](tvx::test::Harness& h) { tapBuy(h, 0); }},
                    Step{"buy coinlevel again", [](tvx::test::Harness& h) { tapBuy(h, 0); }}}});

    {
        // Built in parts because seedRecord fills in an existing seed. The run's 800 and 40 stand
        // against seeded records of 500 and 10.
        GroupScenario credit{"run credit", {{key::kCoin, 100}, {key::kGameOverCount, 1}}, {}};
        seedRecord(credit.seed, 0, 500);
        seedRecord(credit.seed, 1, 10);
        credit.steps = {Step{
            "result", [](tvx::test::Harness& h) { h.run(ResultLayer::sceneWithInt(800, 40)); }}};
        all.push_back(credit);
    }

    // A rank already bought keeps the tips away from the video button.
    all.push_back(
        {"reward",
         {{key::kCoin, 100},
          {key::kMovieCoin, 7},
          {key::kGotMovieReward, true},
          {Helper::getRankString(0), 1}},
         {Step{"result", [](tvx::test::Harness& h) { h.run(ResultLayer::sceneWithInt(120, 20)); }},
          Step{"video offer", tapVideoButton},
          Step{"video paid", [](tvx::test::Harness&) { fromHost(natives::finishMovieAd); }},
          Step{"video paid again",
               [](tvx::test::Harness&) { fromHost(natives::finishMovieAd); }}}});

    all.push_back({"other-games bonus",
                   {{key::kCoin, 100}},
                   {Step{"other games",
                         [](tvx::test::Harness& h) {
                             h.run(MenuLayer::sceneWithInt(ScrollLayer::kOtherGamesPage, 0, 0));
                         }},
                    Step{"open the first app", [](tvx::test::Harness& h) {
                             // What a tap on the first card does.
                             if (MenuLayer* page = menu(h); page && page->page) {
                                 page->page->setSelectedIndex(0);
                                 h.step();
                             }
                         }}}});

    all.push_back({"remote values",
                   {{key::kNewAppId, std::string("com.velmorak.older")}},
                   {Step{"new app id",
                         [](tvx::test::Harness&) {
                             fromHost(
                                 [] { natives::processRemoteConfig(1, "com.velmorak.newest"); });
                         }},
                    Step{"new app name", [](tvx::test::Harness&) {
                             fromHost([] { natives::processRemoteConfig(2, "Newest"); });
                         }}}});
    return all;
}

// Every call answered yes, and the device in California, so that the privacy
// region raises both its flags.
std::unique_ptr<InProcessHost> californianHost() {
    auto host = makeHost(HostKind::AllYes);
    // Makes a handler that ignores its arguments and answers with fixed text. It keeps only the
    // pointer, so the text must outlive the host, as string literals do.
    auto text = [](const char* value) {
        return [value](std::span<const HostArg>) {
            return HostValue(std::optional<std::string>(value));
        };
    };
    host->define("getUserCountry", "()Ljava/lang/String;", text("US"));
    host->define("getUserTimeZone", "()Ljava/lang/String;", text("America/Los_Angeles"));
    return host;
}

}  // namespace

const std::vector<GroupScenario>& groupScenarios() {
    static const std::vector<GroupScenario> all = makeScenarios();
    return all;
}

// Never returns: the process exits with 0 after the last step, 2 for an unknown name, 3 for a
// failed write and 5 for an unusable store, or dies by SIGKILL. Commits are counted from 1, so a
// killAfterCommit of 0 lets the session run to its end.
void runGroupScenario(const std::string& storePath, const std::string& name,
                      std::uint64_t killAfterCommit) {
    const auto& all = groupScenarios();
    const auto scenario = std::find_if(all.begin(), all.end(),
                                       [&name](const GroupScenario& s) { return s.name == name; });
    if (scenario == all.end()) {
        emit("broken no session named " + name);
        std::_Exit(2);
    }
    auto host = californianHost();
    // The transport is set before the harness is made, so the host is in place for anything the
    // harness asks of it.
    setHostTransport(host.get());
    tvx::test::HarnessOptions options;
    options.storePath = storePath;
    tvx::test::Harness h(options);
    eng::Store& store = h.store();
    if (store.isMemoryOnly() || store.recoveredFromCorruption()) {
        emit("broken the store did not open on disk");
        std::_Exit(5);
    }
    std::uint64_t commits = 0;
    // Runs on the committing thread, inside the store's writer lock: no other
    // write can slip in before the kill.
    store.setCommitObserver([&store, &commits, killAfterCommit](std::uint64_t) {
        // Only commits made after the observer is set are counted. The line goes out before the
        // kill, so with killAfterCommit 3 the last line printed is that of commit 3.
        ++commits;
        emit("commit " + std::to_string(commits) + describe(store.entries()));
        if (commits == killAfterCommit) ::kill(::getpid(), SIGKILL);
    });
    emit("boundary start" + describe(store.entries()));
    for (const GroupScenario::Step& step : scenario->steps) {
        step.run(h);
        std::string stepName = step.name;
        // Spaces separate the fields of a line, so "buy coinlevel again" is reported as
        // "buy-coinlevel-again".
        std::replace(stepName.begin(), stepName.end(), ' ', '-');
        emit("boundary " + stepName + describe(store.entries()));
    }
    emit("end");
    // Skips destructors and exit handlers, so no teardown can commit anything after the end line.
    std::_Exit(0);
}

}  // namespace tarvex::stress
