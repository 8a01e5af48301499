// A recorded session replayed with the command its header gives reproduces
// the session's dumps byte for byte: scene trees, pictures, store and host
// calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "desktop/headless.h"
#include "probe_app.h"
#include "temp_dir.h"

namespace tarvex::desktop {
namespace {

// The dumps sit around the input: frame 4 before the drag, frame 12 after Back in that same frame,
// and frame 30 after the pause and the clock jump.
constexpr char kSession[] =
    "at 2 tap 100 200\n"
    "at 4 dump\n"
    "at 5 down 10 10\nat 6 move 300 900\nat 7 up 300 900\n"
    "at 8 rng 11 22 33\n"
    "at 9 host canShowRewardAd false\n"
    "at 10 callback processRemoteConfig 2 \"Sky Hop\"\n"
    "at 12 key back\n"
    "at 12 dump\n"
    "at 14 background\n"
    "at 20 foreground\n"
    "at 22 clock +3600\n"
    "at 30 dump\n";
// Has to name the same frames as the dump lines in kSession; a dump added there but not here
// leaves the two directories with different files.
constexpr char kDumpsOfTheReplay[] = "at 4 dump\nat 12 dump\nat 30 dump\n";
constexpr char kRecordHeader[] = "# Recorded by tarvex";
constexpr char kCommandPrefix[] = "#   tarvex ";

// Runs the command in this process with the probe app. A parse error returns 2 before the capture
// starts, so no capture is left open; otherwise err gets what the run wrote to stderr.
int runHeadless(const std::vector<std::string>& args, std::string* err) {
    auto o = parseOptions(args);
    if (!o) {
        *err = o.error();
        return 2;
    }
    testing::internal::CaptureStderr();
    const int status = runHeadlessCommand(o.value(), test::makeProbeApp, "");
    *err = testing::internal::GetCapturedStderr();
    return status;
}

// The words of a command line as a POSIX shell splits them (spaces and
// single quotes are all a record's header uses).
std::vector<std::string> shellWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    // inWord is kept apart from word being empty, so that '' still counts as a word: "a '' b"
    // gives a, an empty word and b.
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (quoted) {
            if (c == '\'')
                quoted = false;
            else
                word += c;
        } else if (c == '\'') {
            quoted = inWord = true;
        } else if (c == '\\') {
            continue;  // only ever part of '\'' in a header
        } else if (c == ' ') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// Splits what follows the prefix on the first line that has it. Without such a line the result is
// empty, which the test checks before it goes on.
std::vector<std::string> replayCommand(const std::string& record) {
    std::istringstream lines(test::readFile(record));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(kCommandPrefix)) {
            return shellWords(line.substr(std::string(kCommandPrefix).size()));
        }
    }
    return {};
}

// Replaces the value after the first match of flag, or appends both. Comparing i + 1 with the size
// keeps args[i + 1] in range and also holds for an empty list, where size() - 1 would wrap around.
void setValue(std::vector<std::string>& args, const std::string& flag, const std::string& value) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == flag) {
            args[i + 1] = value;
            return;
        }
    }
    args.push_back(flag);
    args.push_back(value);
}

std::vector<std::string> dumpNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    // directory_iterator gives no fixed order, so unsorted lists could differ with the same files
    // in them.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(RecordReplay, TheHeadersCommandReproducesEveryDump) {
    test::TempDir dir;
    const std::string script = dir.write("s.script", kSession);
    const std::string seed = dir.write("seed.json", R"({"coins": 3, "returning": true})");
    const std::string record = dir.file("rec.script");
    const std::string played = dir.file("played");
    std::string err;
    ASSERT_EQ(runHeadless(
                  {"--headless", "--frames", "40", "--seed", "9", "--clock", "1600000000",
                   "--answer", "getUserCountry=\"JP\"", "--data-dir", dir.file("data"), "--script",
                   script, "--store-seed", seed, "--record", record, "--dump-dir", played},
                  &err),
              0)
        << err;
    ASSERT_NE(test::readFile(record).find(kRecordHeader), std::string::npos);

    std::vector<std::string> args = replayCommand(record);
    ASSERT_FALSE(args.empty()) << test::readFile(record);
    // A record has no dumps: the replay asks for the same ones.
    const std::string withDumps =
        dir.write("replay.script", test::readFile(record) + kDumpsOfTheReplay);
    const std::string replayed = dir.file("replayed");
    // A fresh data directory keeps the replay from seeing what the first run left in its own.
    setValue(args, "--script", withDumps);
    setValue(args, "--data-dir", dir.file("replay-data"));
    setValue(args, "--dump-dir", replayed);
    ASSERT_EQ(runHeadless(args, &err), 0) << err;

    const std::vector<std::string> names = dumpNames(played);
    // The name lists have to be equal first: the loop at the end takes its names from the first
    // directory and would miss a file that just the replay wrote.
    ASSERT_EQ(names, dumpNames(replayed));
    // The 40 frames are numbered from 0, so frame 39 is the last; it has a dump though no line of
    // the session asks for one.
    for (const char* expected : {"frame-000004.png", "frame-000030.json", "frame-000039.json",
                                 "store.json", "host.jsonl"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
    for (const std::string& name : names) {
        EXPECT_EQ(test::readFile(played + "/" + name), test::readFile(replayed + "/" + name))
            << name << " differs between the session and its replay";
    }
}

}  // namespace
}  // namespace tarvex::desktop
