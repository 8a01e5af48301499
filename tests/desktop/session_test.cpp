/*
 * Drives whole sessions frame by frame and checks what the game stored, what its scene tree held
 * and what it asked of the host. A test builds a Session from a config and an app factory,
 * launches it, schedules events by frame and then calls runFrame. frame() counts the frames
 * already run, so looping while it is below 5 runs frames 0 to 4 and leaves an event at 5 for the
 * next call. The first test records a session and replays it; the rest time single events.
 */
#include "desktop/session.h"

#include <gtest/gtest.h>

#include "app/app_shell.h"
#include "desktop/record.h"
#include "desktop/scene_dump.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/store.h"
#include "probe_app.h"
#include "screens/menu_layer.h"
#include "temp_dir.h"

namespace tarvex::desktop {
namespace {

constexpr std::int64_t kClock = 1700000000;

// Seed, clock and device are the same for each caller, which is what makes two sessions
// comparable; only the host's mode and data directory vary.
SessionConfig probeConfig(bool interactive, const std::string& dataDir = {}) {
    SessionConfig c;
    c.storePath = "";
    c.seed = 9;
    c.clock = kClock;
    c.host.interactive = interactive;
    c.host.dataDir = dataDir;
    c.host.device = DeviceInfo{"Linux", "Desktop", "1.0.0", "JP", "Asia/Tokyo"};
    return c;
}

// What a frame leaves behind: the scene tree and the saved state.
std::string snapshot(Session& s) {
    return dumpTree(s.engine().director().getRunningScene()).dump() + "\n" +
           nlohmann::json(s.engine().store().entries().size()).dump() + " " + [&] {
               std::string out;
               for (const auto& [k, v] : s.engine().store().entries()) {
                   out += k + "=";
                   // Each value goes through JSON by its own type, so a stored true and a stored 1
                   // give different snapshots.
                   std::visit([&](const auto& x) { out += nlohmann::json(x).dump() + ";"; }, v);
               }
               return out;
           }();
}

// -1 stands for a key that was never written; the tap test relies on it.
std::int32_t storedInt(Session& s, const char* key) {
    return s.engine().store().getIntegerForKey(key, -1);
}

TEST(Session, ARecordedSessionReplaysFrameForFrame) {
    test::TempDir dir;
    dir.write("remote_config.json", R"({"1": "com.example.next"})");
    const auto events = parseScript(
        "at 2 down 100 200\n"
        "at 3 move 150 260\n"
        "at 4 up 150 260\n"
        "at 6 tap 400 500\n"
        "at 8 key back\n"
        "at 10 background\n"
        "at 14 foreground\n"
        "at 20 clock +100\n"
        "at 21 rng 5 6 7\n");
    ASSERT_TRUE(events) << events.error();
    constexpr int kFrames = 70;

    // The "window" session: an interactive host that answers the fetch itself.
    std::vector<std::string> original;
    std::string recorded;
    {
        // The live session ends with this block, so only its snapshots and the recorded text reach
        // the replay.
        Session live(probeConfig(true, dir.path()), test::makeProbeApp);
        ASSERT_TRUE(live.launch());
        for (const ScriptEvent& e : events->events) live.schedule(e);
        for (int f = 0; f < kFrames; ++f) {
            live.runFrame();
            original.push_back(snapshot(live));
        }
        const auto& applied = live.applied();
        // The foreground comes in frame 14, and the answer from remote_config.json is expected in
        // frame 15. It has to be among the applied events, because the replay's host is given no
        // data directory to take it from.
        const bool reportRecorded =
            std::any_of(applied.begin(), applied.end(), [](const ScriptEvent& e) {
                return e.kind == ScriptEvent::Kind::Callback &&
                       e.callback.name == "processRemoteConfig" && e.frame == 15;
            });
        EXPECT_TRUE(reportRecorded) << "the host's report is part of the record";
        EXPECT_EQ(live.engine().store().getStringForKey("new_app_id", "-"), "com.example.next");
        recorded = recordText(applied, "test");
    }

    // The replay: headless host, which reports nothing unless the script says so.
    const auto script = parseScript(recorded);
    ASSERT_TRUE(script) << script.error() << "\n" << recorded;
    Session replay(probeConfig(false), test::makeProbeApp);
    ASSERT_TRUE(replay.launch());
    for (const ScriptEvent& e : script->events) replay.schedule(e);
    for (int f = 0; f < kFrames; ++f) {
        replay.runFrame();
        // Stops at the first frame that differs, since later ones may differ merely as a result of
        // it.
        ASSERT_EQ(snapshot(replay), original[std::size_t(f)]) << "frame " << f << "\n" << recorded;
    }
}

TEST(Session, TheClockGainsASecondEverySixtyFrames) {
    Session s(probeConfig(false), test::makeProbeApp);
    ASSERT_TRUE(s.launch());
    // After n frames the clock stands at kClock + (n - 1) / 60 in whole seconds: 59 / 60 is 0
    // after 60 frames, 60 / 60 is 1 after 61, 120 / 60 is 2 after 121. The counts must rise, as
    // one session runs through them all.
    const std::pair<int, std::int64_t> expected[] = {
        {2, kClock}, {60, kClock}, {61, kClock + 1}, {120, kClock + 1}, {121, kClock + 2}};
    for (const auto& [frames, clock] : expected) {
        while (s.frame() < std::uint64_t(frames)) s.runFrame();
        // The probe's tick starts on the frame after its scene enters.
        EXPECT_EQ(storedInt(s, "clock"), clock) << "after " << frames << " frames";
    }
}

TEST(Session, ATapPressesNowAndReleasesNextFrame) {
    Session s(probeConfig(false), test::makeProbeApp);
    ASSERT_TRUE(s.launch());
    ScriptEvent tap;
    tap.kind = ScriptEvent::Kind::Tap;
    tap.frame = 3;
    tap.pos = eng::Vec2(250, 300);
    s.schedule(tap);
    while (s.frame() < 4) s.runFrame();
    // Four frames have run, the last being the tap's frame 3: the press is counted, and the
    // release follows in frame 4.
    EXPECT_EQ(storedInt(s, "touches"), 1);
    EXPECT_EQ(storedInt(s, "last_up_x"), -1) << "still pressed during the tap's frame";
    s.runFrame();
    EXPECT_EQ(storedInt(s, "last_up_x"), 250);
}

TEST(Session, BackgroundStopsTheLoopUntilForeground) {
    Session s(probeConfig(false), test::makeProbeApp);
    ASSERT_TRUE(s.launch());
    auto at = [](int frame, ScriptEvent::Kind kind) {
        ScriptEvent e;
        e.kind = kind;
        e.frame = frame;
        return e;
    };
    s.schedule(at(5, ScriptEvent::Kind::Background));
    s.schedule(at(10, ScriptEvent::Kind::Foreground));
    while (s.frame() < 5) s.runFrame();
    // The random draw stored up to frame 4; a game frame run in the background would replace it.
    const std::int32_t before = storedInt(s, "draw");
    while (s.frame() < 10) s.runFrame();
    // frame() kept counting through 5 to 9 while the game stood still, which is how the foreground
    // at 10 can be reached.
    EXPECT_TRUE(s.engine().store().getBoolForKey("background", false));
    EXPECT_EQ(storedInt(s, "draw"), before) << "no frame ran in the background";
    s.runFrame();
    EXPECT_FALSE(s.engine().store().getBoolForKey("background", true));
    EXPECT_NE(storedInt(s, "draw"), before);
}

TEST(Session, ScriptedCallbacksAndHostAnswersReachTheGame) {
    Session s(probeConfig(false), test::makeProbeApp);
    ASSERT_TRUE(s.launch());
    const auto script = parseScript(
        "at 1 callback processRemoteConfig 1 com.example.first\n"
        "at 2 callback processRemoteConfig 2 \"Sky Hop\"\n"
        "at 3 callback setNoMoreLogin true\n"
        "at 4 host getFooterAdHeight 222\n");
    ASSERT_TRUE(script) << script.error();
    for (const ScriptEvent& e : script->events) s.schedule(e);
    while (s.frame() < 5) s.runFrame();
    eng::Store& store = s.engine().store();
    // The integer selects the key: 1 goes to new_app_id, 2 to new_app_name.
    EXPECT_EQ(store.getStringForKey("new_app_id", "-"), "com.example.first");
    EXPECT_EQ(store.getStringForKey("new_app_name", ""), "Sky Hop");
    EXPECT_TRUE(store.getBoolForKey("no_more_login", false));
    EXPECT_EQ(s.host().footerAdHeight(), 222.f);
}

// A callback delivered at a frame's start changes the screen in that frame:
// the menu's coin count after a payment.
TEST(Session, ACallbackTakesEffectOnScreenInTheFrameItIsDeliveredIn) {
    SessionConfig config = probeConfig(false);
    config.assetDir = TARVEX_ASSET_DIR;
    // The reward is movie_coin added to coin: 500 + 60 = 560, the count expected at the end.
    config.storeSeed = {{"coin", 500}, {"movie_coin", 60}, {"got_movie_reward", false}};
    Session s(config, [] {
        auto shell = std::make_unique<AppShell>();
        shell->setFirstSceneFactory([] { return MenuLayer::sceneWithInt(0, 0, 0); });
        return shell;
    });
    ASSERT_TRUE(s.launch());
    const auto script = parseScript("at 5 callback finishMovieAd\n");
    ASSERT_TRUE(script) << script.error();
    for (const ScriptEvent& e : script->events) s.schedule(e);
    // Looks the menu up anew at each call. Without one it returns a text that fails the comparison
    // readably.
    auto coinCount = [&s] {
        const eng::Scene* scene = s.engine().director().getRunningScene();
        for (eng::Node* child : scene->getChildren()) {
            if (auto* menu = dynamic_cast<MenuLayer*>(child)) return menu->coinLabel->getString();
        }
        return std::string("no menu");
    };
    while (s.frame() < 5) s.runFrame();
    // Frames 0 to 4 are done and the callback is still waiting; the next call runs frame 5 and has
    // to show the new count already.
    EXPECT_EQ(coinCount(), "500");
    s.runFrame();
    EXPECT_EQ(coinCount(), "560");
}

TEST(Session, HostCallsCarryTheFrameTheyHappenIn) {
    Session s(probeConfig(false), test::makeProbeApp);
    ASSERT_TRUE(s.launch());
    ScriptEvent back;
    back.kind = ScriptEvent::Kind::KeyBack;
    back.frame = 5;
    s.schedule(back);
    while (s.frame() < 7) s.runFrame();
    std::vector<std::pair<std::uint64_t, std::string>> calls;
    for (const HostCall& c : s.host().calls()) calls.emplace_back(c.frame, c.op);
    // The whole list is compared, so a further host call in frames 0 to 6 would fail the test: one
    // footer ad comes at the start, one with Back.
    EXPECT_EQ(calls, (std::vector<std::pair<std::uint64_t, std::string>>{{0, "showFooterAd"},
                                                                         {5, "showFooterAd"}}));
}

}  // namespace
}  // namespace tarvex::desktop
