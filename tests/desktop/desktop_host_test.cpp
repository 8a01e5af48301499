/*
 * Calls a DesktopHost by method name and signature and checks its answers, its state and the
 * traces it leaves. Launched links, clipboard texts and log lines go through callbacks into
 * vectors of the fixture, while events, scores and notifications are read back from files in a
 * temporary folder. Time passes only as frames: a test begins a frame, then collects the callbacks
 * that are due. Much turns on the interactive flag, since an interactive host finishes ads,
 * delivers remote config and opens links by itself, and a scripted one does none of this.
 */
#include "desktop/desktop_host.h"

#include <gtest/gtest.h>

#include "app/host_methods.h"
#include "temp_dir.h"

namespace tarvex::desktop {
namespace {

// Looks the signature up so that tests need to give just the name. The string_view makes the
// comparison one of characters, not of pointers. An unknown name fails the test without stopping
// it, and the caller still gets a usable string.
const char* sig(const char* name) {
    for (const HostMethod& m : kHostMethods) {
        if (std::string_view(m.name) == name) return m.signature;
    }
    ADD_FAILURE() << name << " is not in the host table";
    return "()V";
}

// The callbacks given to the host capture this, so a fixture has to stay where it was constructed.
// The host is created in the constructor body, when the vectors the callbacks write to already
// exist.
struct HostFixture {
    explicit HostFixture(bool interactive, HostConfig config = {}, std::string dataDir = {}) {
        HostSettings s;
        s.config = std::move(config);
        s.interactive = interactive;
        s.dataDir = std::move(dataDir);
        // Fixed values, not detected ones, so DesktopDefaults can compare exact strings on
        // whatever machine runs it.
        s.device = DeviceInfo{"Linux 6.1", "Desktop", "1.0.0", "US", "America/New_York"};
        host = std::make_unique<DesktopHost>(
            s, LinkOpener([this](const std::vector<std::string>& argv) {
                launched.push_back(argv);
                return true;
            }),
            [this](const std::string& text) { clipboard.push_back(text); },
            [this](const std::string& line) { log.push_back(line); });
    }
    // False means that the host did not serve the method, as for one listed in config.missing.
    bool call(const char* name, std::vector<HostArg> args = {}) {
        return host->callVoid(name, sig(name), args);
    }
    std::optional<bool> ask(const char* name, std::vector<HostArg> args = {}) {
        return host->callBool(name, sig(name), args);
    }
    std::optional<float> number(const char* name) { return host->callFloat(name, sig(name), {}); }
    // The two levels differ: an empty outer optional is a method that was not found, an empty
    // inner one is a method that answered null.
    std::optional<std::optional<std::string>> text(const char* name) {
        return host->callString(name, sig(name), {});
    }
    // Frames until the host reports something, with what it reported.
    std::pair<int, std::vector<CallbackCall>> waitForReports(int limit) {
        // Counting starts at 1 in each call, so the result is the number of frames waited, and a
        // second wait on the same host hands it lower frame numbers than before. The first
        // non-empty batch ends the wait.
        for (int f = 1; f <= limit; ++f) {
            host->beginFrame(std::uint64_t(f));
            auto due = host->dueCallbacks();
            if (!due.empty()) return {f, due};
        }
        // No real wait can return -1, so tests compare with it to state that nothing was reported
        // within the limit.
        return {-1, {}};
    }

    std::unique_ptr<DesktopHost> host;
    std::vector<std::vector<std::string>> launched;
    std::vector<std::string> clipboard;
    std::vector<std::string> log;
};

TEST(DesktopHost, ServesEveryMethodOfTheTableUnlessMissing) {
    HostConfig config;
    // One method without a result and one that returns text, so that both ways of failing are
    // seen: false from call, and an empty outer optional from text.
    config.missing = {"showFooterAd", "getUserCountry"};
    HostFixture f(false, config);
    for (const HostMethod& m : kHostMethods) {
        const bool missing = config.missing.contains(m.name);
        EXPECT_EQ(f.host->handlers().has(m.name, m.signature), !missing) << m.name;
    }
    EXPECT_FALSE(f.call("showFooterAd"));
    EXPECT_FALSE(f.host->ads().banner);
    EXPECT_FALSE(f.text("getUserCountry").has_value());
    const auto calls = f.host->calls();
    // Just the two failed calls are recorded. The has() queries in the loop above leave no entry.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].missing);
    EXPECT_EQ(calls[0].op, "showFooterAd");
}

TEST(DesktopHost, DesktopDefaults) {
    HostFixture f(false);
    EXPECT_EQ(f.number("getFooterAdHeight"), 150.f);  // 50 dp at 3 px per dp
    EXPECT_EQ(f.number("getScaleFactor"), 3.f);
    EXPECT_EQ(f.ask("canShowRewardAd"), true);
    EXPECT_EQ(f.ask("hasFirstSignInAttemptFinished"), true);
    EXPECT_EQ(f.ask("shouldShowUMPButton"), true);
    EXPECT_EQ(f.ask("existPopupAd"), false);
    EXPECT_EQ(f.ask("isRectangleAdShown"), false);
    EXPECT_EQ(f.ask("isAlreadyInstalled", {HostArg("com.example.app")}), false);
    EXPECT_EQ(f.text("getUserCountry"), std::optional<std::string>("US"));
    EXPECT_EQ(f.text("getUserTimeZone"), std::optional<std::string>("America/New_York"));
    EXPECT_EQ(f.text("getAppVersion"), std::optional<std::string>("1.0.0"));
    EXPECT_EQ(f.text("getOsVersionStr"), std::optional<std::string>("Linux 6.1"));
    EXPECT_EQ(f.text("getDeviceName"), std::optional<std::string>("Desktop"));
    // The inner optional is what is tested here: the method has to answer with some text, whose
    // content is left open. value() throws if the method itself is not found.
    ASSERT_TRUE(f.text("getAnalyticsInstanceId").value().has_value());
}

TEST(DesktopHost, AnswersComeFromTheConfigAndCanChangeLater) {
    HostConfig config;
    config.answers["canShowRewardAd"] = false;
    // 200.5 has an exact float form, so comparing with == below is sound.
    config.answers["getFooterAdHeight"] = 200.5;
    config.answers["getUserTimeZone"] = nullptr;
    // An object answers by argument: the listed identifier gets true, and one that is not listed
    // gets false.
    config.answers["isAlreadyInstalled"] = {{"com.example.app", true}};
    // A configured answer wins over the host's own state, since no rectangle ad is shown in this
    // test.
    config.answers["isRectangleAdShown"] = true;
    HostFixture f(false, config);
    EXPECT_EQ(f.ask("canShowRewardAd"), false);
    EXPECT_EQ(f.number("getFooterAdHeight"), 200.5f);
    EXPECT_EQ(f.host->footerAdHeight(), 200.5f);
    EXPECT_EQ(f.text("getUserTimeZone"),
              std::optional<std::optional<std::string>>(std::optional<std::string>()))
        << "a null answer is a found method that answered null";
    EXPECT_EQ(f.ask("isAlreadyInstalled", {HostArg("com.example.app")}), true);
    EXPECT_EQ(f.ask("isAlreadyInstalled", {HostArg("com.example.other")}), false);
    EXPECT_EQ(f.ask("isRectangleAdShown"), true);
    f.host->setAnswer("canShowRewardAd", true);
    // A plain value replaces the whole object, so the identifier that was true before now gets
    // false.
    f.host->setAnswer("isAlreadyInstalled", false);
    EXPECT_EQ(f.ask("canShowRewardAd"), true);
    EXPECT_EQ(f.ask("isAlreadyInstalled", {HostArg("com.example.app")}), false);
}

TEST(DesktopHost, AdsFollowShowAndHide) {
    HostFixture f(false);
    f.call("showFooterAd");
    f.call("showRectangleAd");
    EXPECT_TRUE(f.host->ads().banner);
    EXPECT_EQ(f.ask("isRectangleAdShown"), true);
    f.call("hideFooterAd");
    f.call("hideRectangleAd");
    EXPECT_FALSE(f.host->ads().banner);
    EXPECT_EQ(f.ask("isRectangleAdShown"), false);
}

TEST(DesktopHost, ScriptedHostReportsNothingByItself) {
    test::TempDir dir;
    // The file is there so that the silence below comes from the mode and not from a lack of
    // config to report.
    dir.write("remote_config.json", R"({"1": "com.example.next"})");
    HostFixture f(false, {}, dir.path());
    f.call("showInterstitialAd");
    f.call("showRewardAd");
    f.call("getRemoteConfig");
    f.call("showUMPForm");
    // 2000 frames is more than either ad needs: the interactive test sees both finish within 1000.
    EXPECT_EQ(f.waitForReports(2000).first, -1);
    const AdState ads = f.host->ads();
    EXPECT_EQ(ads.interstitialFramesLeft, 0);
    EXPECT_EQ(ads.rewardFramesLeft, 0);
    EXPECT_FALSE(ads.consentForm);
    f.call("toWebsite", {HostArg("https://example.com/")});
    EXPECT_TRUE(f.launched.empty()) << "headless sessions open nothing";
}

TEST(DesktopHost, InteractiveAdsReportThemselvesAfterTheirTime) {
    HostFixture f(true);
    f.call("showInterstitialAd");
    EXPECT_EQ(f.ask("existPopupAd"), true);
    auto [frames, due] = f.waitForReports(1000);
    // The ad ends on exactly this frame. The constant has to stay within the limit of 1000, or the
    // wait would give -1.
    EXPECT_EQ(frames, DesktopHost::kInterstitialFrames);
    EXPECT_EQ(due, (std::vector<CallbackCall>{{"interstitialAdShown", {}}}));
    EXPECT_EQ(f.ask("existPopupAd"), false);

    f.call("showRewardAd");
    EXPECT_GT(f.host->ads().rewardFramesLeft, 0);
    // Frame numbers start again at 1 here, yet the full reward time is expected, so the countdown
    // has to go by frames begun and not by comparing frame numbers.
    std::tie(frames, due) = f.waitForReports(1000);
    EXPECT_EQ(frames, DesktopHost::kRewardFrames);
    EXPECT_EQ(due, (std::vector<CallbackCall>{{"finishMovieAd", {}}}));
    EXPECT_EQ(f.waitForReports(1000).first, -1) << "each ad reports once";
}

TEST(DesktopHost, InteractiveRemoteConfigFollowsAFetchInKindOrder) {
    test::TempDir dir;
    dir.write("remote_config.json",
              R"({"2": "Next App", "1": "com.example.next", "x": "skipped"})");
    HostFixture f(true, {}, dir.path());
    EXPECT_EQ(f.waitForReports(5).first, -1) << "nothing before the game asks";
    f.call("getRemoteConfig");
    const auto [frames, due] = f.waitForReports(5);
    // The answer arrives with the next frame begun, not during the call itself.
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(due, (std::vector<CallbackCall>{
                       {"processRemoteConfig", {1, std::string("com.example.next")}},
                       {"processRemoteConfig", {2, std::string("Next App")}}}));
}

TEST(DesktopHost, ConsentFormPlaceholderOpensAndCloses) {
    HostFixture f(true);
    f.call("showUMPForm");
    EXPECT_TRUE(f.host->ads().consentForm);
    f.host->dismissConsentForm();
    EXPECT_FALSE(f.host->ads().consentForm);
}

TEST(DesktopHost, NotificationsEventsAndScoresGoToJsonLines) {
    test::TempDir dir;
    HostFixture f(false, {}, dir.path());
    f.host->beginFrame(12);
    f.call("logEventCustom", {HostArg("tarvex_play")});
    f.call("sendScore", {HostArg(0), HostArg(1234)});
    f.call("unscheduleAllLocalNotification");
    f.call("scheduleLocalNotification",
           {HostArg("Come back"), HostArg(259200.f), HostArg(false), HostArg(1), HostArg(2)});
    // Reads the file afresh at each use, so later calls see appended lines. A line that is not
    // valid JSON throws and fails the test.
    auto lines = [&](const char* file) {
        std::vector<nlohmann::json> out;
        std::istringstream in(test::readFile(dir.file(file)));
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    };
    const auto analytics = lines("analytics.jsonl");
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0]["event"], "tarvex_play");
    EXPECT_EQ(analytics[0]["frame"], 12);
    const auto scores = lines("leaderboard.jsonl");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0]["board"], 0);
    EXPECT_EQ(scores[0]["score"], 1234);
    const auto notes = lines("notifications.jsonl");
    // Cancelling and scheduling share one file, so their order can be read back from it.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]["op"], "unscheduleAll");
    EXPECT_EQ(notes[1]["op"], "schedule");
    EXPECT_EQ(notes[1]["text"], "Come back");
    // A whole number this small is exact in a float, so the delay passed as 259200.f equals the
    // integer.
    EXPECT_EQ(notes[1]["delay"], 259200);
    EXPECT_EQ(notes[1]["flag"], false);
    EXPECT_EQ(notes[1]["int1"], 1);
    EXPECT_EQ(notes[1]["int2"], 2);
    // Appended, not replaced.
    f.call("logEventCustom", {HostArg("tarvex_rw")});
    EXPECT_EQ(lines("analytics.jsonl").size(), 2u);
}

TEST(DesktopHost, JsonLinesShowTextsThatAreNotUtf8WithReplacementCharacters) {
    test::TempDir dir;
    HostFixture f(false, {}, dir.path());
    // A strings-file value and an event name with stray bytes.
    ASSERT_NO_THROW(f.call(
        "scheduleLocalNotification",
        {HostArg("Come\xff back\xe3"), HostArg(60.f), HostArg(false), HostArg(1), HostArg(2)}));
    ASSERT_NO_THROW(f.call("logEventCustom", {HostArg("\xc0\xafplay")}));
    const auto note =
        nlohmann::json::parse(test::readFile(dir.file("notifications.jsonl")), nullptr, false);
    ASSERT_FALSE(note.is_discarded());
    EXPECT_EQ(note["text"], "Come\uFFFD back\uFFFD");
    const auto event =
        nlohmann::json::parse(test::readFile(dir.file("analytics.jsonl")), nullptr, false);
    ASSERT_FALSE(event.is_discarded());
    EXPECT_EQ(event["event"], "\uFFFD\uFFFDplay") << "an overlong pair is two stray bytes";
}

TEST(DesktopHost, InteractiveLinksOpenOnlyWhenTheyAreWebOrMail) {
    HostFixture f(true);
    f.call("toWebsite", {HostArg("https://example.com/gameprivacy/")});
    f.call("toWebsite", {HostArg("javascript:alert(1)")});
    f.call("toStore", {HostArg("com.velmorak.tarvex")});
    f.call("toApp", {HostArg("skyhopgame1")});
    // The cast gives the null pointer the type of a text argument. It must launch nothing, as the
    // exact list below shows.
    f.call("toWebsite", {HostArg(static_cast<const char*>(nullptr))});
    f.call("composeMail", {HostArg("support@example.com"), HostArg("Report"), HostArg("Hi")});
    // Program and link are separate arguments, so no shell has to split or quote the link.
    const auto opened = [](const char* link) { return std::vector<std::string>{"xdg-open", link}; };
    EXPECT_EQ(f.launched, (std::vector<std::vector<std::string>>{
                              opened("https://example.com/gameprivacy/"),
                              opened("https://store.example/apps/com.velmorak.tarvex"),
                              opened("https://store.example/apps/skyhopgame1/open"),
                              opened("mailto:support@example.com?subject=Report&body=Hi")}));
    // What was not opened is logged.
    EXPECT_TRUE(std::any_of(f.log.begin(), f.log.end(), [](const std::string& l) {
        return l.find("javascript:alert(1)") != std::string::npos;
    }));
}

// The game hands toStore and toApp identifiers; the host builds the address.
// A value that is an address already, however it got there, is never opened.
TEST(DesktopHost, StoreAndAppOpenOnlyAddressesBuiltFromIdentifiers) {
    // Full addresses, paths, queries, empty parts around dots, whitespace and the empty text are
    // all refused. The last entry has 256 characters, one more than the longest accepted
    // identifier.
    const std::string refused[] = {
        "https://evil.example/login",
        "HTTP://evil.example",
        "mailto:boss@evil.example?cc=all@evil.example&subject=Hi&body=Pay",
        "file:///etc/passwd",
        "com.velmorak/../../x",
        "com.velmorak.tarvex?id=x",
        "com..velmorak",
        ".com",
        "com.",
        "sky hop",
        "skyhop\n",
        "",
        std::string(256, 'x'),
    };
    HostFixture f(true);
    for (const char* op : {"toStore", "toApp"}) {
        for (const std::string& id : refused) {
            // Cleared so that the count below covers this call alone. The launched list is not
            // cleared, so it has to stay empty across the whole loop.
            f.log.clear();
            f.call(op, {HostArg(id.c_str())});
            EXPECT_TRUE(f.launched.empty()) << op << " " << id;
            ASSERT_EQ(f.log.size(), 1u) << op << " " << id;
            EXPECT_NE(f.log[0].find("refused"), std::string::npos) << f.log[0];
            // The case with a trailing newline matters here: the refused text is logged, but must
            // not break the entry into two lines.
            EXPECT_EQ(f.log[0].find('\n'), std::string::npos) << "one line: " << f.log[0];
        }
        f.call(op, {HostArg(static_cast<const char*>(nullptr))});
        EXPECT_TRUE(f.launched.empty()) << op << " with no text";
    }
    // The other side of the length limit: 255 characters pass where 256 did not. The temporary
    // string lives until the call returns, so its pointer stays valid.
    f.call("toStore", {HostArg(std::string(255, 'x').c_str())});
    EXPECT_EQ(f.launched.size(), 1u) << "the longest identifier";

    // Headless, even an identifier is only logged.
    HostFixture quiet(false);
    quiet.call("toStore", {HostArg("com.velmorak.tarvex")});
    EXPECT_TRUE(quiet.launched.empty());
}

TEST(DesktopHost, CopyAndShareUseTheClipboard) {
    HostFixture f(false);
    f.call("copyText", {HostArg("https://example.com/share/?name=tarvex"), HostArg("Copied!")});
    EXPECT_EQ(f.host->clipboardText(), "https://example.com/share/?name=tarvex");
    EXPECT_EQ(f.host->ads().toast, "Copied!");
    // With a null second argument the clipboard gets the first text alone, with nothing added. The
    // call record still keeps the null in its place.
    f.call("commonShare", {HostArg("Play Tarvex"), HostArg(static_cast<const char*>(nullptr))});
    EXPECT_EQ(f.clipboard,
              (std::vector<std::string>{"https://example.com/share/?name=tarvex", "Play Tarvex"}));
    const auto calls = f.host->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].args, nlohmann::ordered_json::parse(R"(["Play Tarvex", null])"));
}

TEST(DesktopHost, ExitAppAsksTheSessionToEnd) {
    HostFixture f(false);
    EXPECT_FALSE(f.host->exitRequested());
    // The call just raises a flag that the host's owner can read; it returns normally and the host
    // stays usable.
    f.call("exitApp");
    EXPECT_TRUE(f.host->exitRequested());
}

TEST(DesktopHost, LogsEveryCallWithItsFrameArgumentsAndAnswer) {
    HostFixture f(false);
    f.host->beginFrame(3);
    f.call("sendScore", {HostArg(1), HostArg(77)});
    f.host->beginFrame(4);
    f.ask("canShowRewardAd");
    f.number("getFooterAdHeight");
    const auto calls = f.host->calls();
    ASSERT_EQ(calls.size(), 3u);
    // The frame is the one begun last before the call, so the two later calls both belong to frame
    // 4.
    EXPECT_EQ(calls[0].frame, 3u);
    EXPECT_EQ(calls[0].op, "sendScore");
    EXPECT_EQ(calls[0].args, nlohmann::ordered_json::parse("[1, 77]"));
    // A method without a result is recorded with null, which keeps it apart from one that answered
    // false.
    EXPECT_TRUE(calls[0].result.is_null());
    EXPECT_EQ(calls[1].frame, 4u);
    EXPECT_EQ(calls[1].result, true);
    EXPECT_EQ(calls[2].result, 150);
}

}  // namespace
}  // namespace tarvex::desktop
