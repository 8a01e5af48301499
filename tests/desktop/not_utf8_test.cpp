// Texts that are not UTF-8, from every door they come in by, reach every file
// the player writes: the session runs to its end, each JSON file is JSON
// (U+FFFD where the bad byte was), and the recording replays the very bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/host_call.h"
#include "desktop/headless.h"
#include "engine/all.h"
#include "services/strings_reader.h"
#include "temp_dir.h"

namespace tarvex::desktop {
namespace {

constexpr char kBad[] = "Sky\xffHop";            // a stray byte
constexpr char kShown[] = "Sky\xEF\xBF\xBDHop";  // how JSON shows it
constexpr char kSavedKey[] = "new_app_name";     // where a remote app name goes

// Gathers what the game is given as text (a strings-file value, the host's
// country, the saved remote app name) into a label, the store, an analytics
// event and a notification, whenever it changes: every writer sees it.
class EchoApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        eng::Director& d = eng::Director::get();
        d.getView()->setDesignResolutionSize(640, 1136, eng::ResolutionPolicy::ShowAll);
        const char* country = host::callText<"getUserCountry">();
        const std::string fixed =
            std::string(strings_.lookup("echo")) + "|" + (country ? country : "") + "|";
        eng::Scene* scene = eng::Scene::create();
        auto* label = eng::Label::createWithSystemFont("", "", 24);
        scene->addChild(label);
        label->schedule(
            [label, fixed](float) {
                const std::string text = fixed + eng::Store::get().getStringForKey(kSavedKey, "");
                if (text == label->getString()) return;
                label->setString(text);
                label->setName(text);
                eng::Store::get().setStringForKey("echo", text);
                host::callVoid<"logEventCustom">(text.c_str());
                host::callVoid<"scheduleLocalNotification">(text.c_str(), 60.f, false, 1, 1);
            },
            "echo");
        d.runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    StringTable strings_;
};

std::unique_ptr<eng::Application> makeEchoApp() {
    return std::make_unique<EchoApp>();
}

int runHeadless(const std::vector<std::string>& args, std::string* err) {
    auto o = parseOptions(args);
    if (!o) {
        *err = o.error();
        return 2;
    }
    testing::internal::CaptureStderr();
    const int status = runHeadlessCommand(o.value(), makeEchoApp, "");
    *err = testing::internal::GetCapturedStderr();
    return status;
}

std::map<std::string, eng::Store::Value> storeIn(const std::string& dataDir) {
    eng::Store store;
    store.open(dataDir + "/store.sqlite");
    return store.entries();
}

// Every line of a JSON-lines file, or one document, parsed; a failure to
// parse (such as a byte that is not UTF-8) fails the test.
std::vector<nlohmann::json> jsonIn(const std::string& path, bool lines) {
    const std::string text = test::readFile(path);
    std::vector<nlohmann::json> out;
    if (!lines) {
        out.push_back(nlohmann::json::parse(text, nullptr, false));
    } else {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            out.push_back(nlohmann::json::parse(line, nullptr, false));
        }
    }
    for (const auto& j : out) EXPECT_FALSE(j.is_discarded()) << path << " is not JSON:\n" << text;
    return out;
}

struct Door {
    const char* name;
    std::string strings = "";      // the value of "echo" in the strings file
    std::string country = "JP";    // --country
    std::string script = "";       // the session's script
    std::string savedBefore = "";  // new_app_name in the store at launch
};

const Door kDoors[] = {
    {"StringsFileValue", kBad},
    {"CommandLineValueAnsweredByTheHost", "", kBad},
    {"RemoteValueInAScriptsCallback", "", "JP",
     std::string("at 1 callback processRemoteConfig 2 ") + kBad + "\n"},
    {"CallbackTextWrittenWithTheEscape", "", "JP",
     "at 1 callback processRemoteConfig 2 \"Sky\\xffHop\"\n"},
    {"TextSavedByAnEarlierSession", "", "JP", "", kBad},
};

void PrintTo(const Door& door, std::ostream* os) {
    *os << door.name;
}

class NotUtf8 : public testing::TestWithParam<Door> {};

TEST_P(NotUtf8, ReachesEveryWriterAndTheRecordingKeepsTheBytes) {
    const Door& door = GetParam();
    test::TempDir dir;
    const std::string assets = dir.file("assets");
    std::filesystem::create_directories(assets);
    dir.write("assets/Localized_en", "\"echo\" = \"" + door.strings + "\";\n");
    const std::string data = dir.file("data");
    if (!door.savedBefore.empty()) {
        std::filesystem::create_directories(data);
        eng::Store before;
        before.open(data + "/store.sqlite");
        before.setStringForKey(kSavedKey, door.savedBefore);
    }
    const std::string script = dir.write("s.script", door.script);
    const std::string out = dir.file("out");
    const std::string record = dir.file("rec.script");
    const std::vector<std::string> common = {"--headless", "--frames",  "4",
                                             "--lang",     "en",        "--assets",
                                             assets,       "--country", door.country};
    std::vector<std::string> args = common;
    args.insert(args.end(),
                {"--data-dir", data, "--script", script, "--dump-dir", out, "--record", record});
    std::string err;
    ASSERT_EQ(runHeadless(args, &err), 0) << err;

    const auto tree = jsonIn(out + "/frame-000003.json", false)[0];
    ASSERT_TRUE(tree.is_object());
    const auto& children = tree["children"];
    const auto label = std::find_if(children.begin(), children.end(),
                                    [](const auto& n) { return n["class"] == "Label"; });
    ASSERT_NE(label, children.end()) << tree;
    EXPECT_NE((*label)["text"].get<std::string>().find(kShown), std::string::npos) << *label;
    EXPECT_EQ((*label)["name"], (*label)["text"]);
    const auto store = jsonIn(out + "/store.json", false)[0];
    EXPECT_NE(store.value("echo", "").find(kShown), std::string::npos) << store;
    for (const char* file : {"analytics.jsonl", "notifications.jsonl"}) {
        const auto lines = jsonIn(data + "/" + file, true);
        ASSERT_FALSE(lines.empty()) << file;
        EXPECT_NE(lines.back().value(file[0] == 'a' ? "event" : "text", "").find(kShown),
                  std::string::npos)
            << file;
    }
    const auto calls = jsonIn(out + "/host.jsonl", true);
    const bool logged = std::any_of(calls.begin(), calls.end(), [](const nlohmann::json& c) {
        return c["op"] == "logEventCustom" &&
               c["args"][0].get<std::string>().find(kShown) != std::string::npos;
    });
    EXPECT_TRUE(logged);

    // The recording and its store seed give the replay the game's own bytes.
    const std::string seed = record + ".store.json";
    std::vector<std::string> replay = common;
    replay.insert(replay.end(), {"--data-dir", dir.file("replay"), "--script", record});
    if (std::filesystem::exists(seed)) replay.insert(replay.end(), {"--store-seed", seed});
    ASSERT_EQ(runHeadless(replay, &err), 0) << err;
    const auto played = storeIn(data);
    ASSERT_EQ(storeIn(dir.file("replay")), played);
    ASSERT_TRUE(played.contains("echo"));
    EXPECT_NE(std::get<std::string>(played.at("echo")).find(kBad), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Doors, NotUtf8, testing::ValuesIn(kDoors),
                         [](const auto& door) { return std::string(door.param.name); });

}  // namespace
}  // namespace tarvex::desktop
