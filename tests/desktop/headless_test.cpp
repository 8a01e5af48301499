/*
 * Runs the headless command inside the test process with the probe app, then judges it by its exit
 * status, its stderr text and the files it leaves. Each test builds its scripts, seeds, data and
 * output folders under its own temporary directory, so no state passes from one test to another.
 * The path is the same throughout: runHeadless parses an argument list and runs the session to its
 * end, and only then are the dumps read back, pictures through Png and JSON through the parser.
 * Status 0 is asserted before the dumps of a successful run are opened.
 */
#include "desktop/headless.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/resources.h"
#include "probe_app.h"
#include "temp_dir.h"

namespace tarvex::desktop {
namespace {

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};

// Lets a failed EXPECT_EQ print the colours as numbers; without it GoogleTest would fall back to
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& o, const Pixel& p) {
    return o << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

// A written picture, read back through the engine's PNG reader.
class Png {
public:
    // A picture that does not decode leaves image_ empty, so a test must assert ok() before it
    // asks for the size or a pixel.
    explicit Png(const std::string& path) {
        const std::string text = test::readFile(path);
        image_ = eng::decodePngPixels(std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    bool ok() const { return image_.has_value(); }
    int width() const { return image_->width; }
    int height() const { return image_->height; }
    // Rows count from the top, four bytes to a pixel, and alpha is dropped. Nothing checks the
    // range: x and y must lie inside the picture. In a picture 1080 wide, (540, 1844) starts at
    // byte (1844 * 1080 + 540) * 4 = 7968240.
    Pixel at(int x, int y) const {
        const std::uint8_t* p = image_->rgba.data() + (std::size_t(y) * image_->width + x) * 4;
        return {p[0], p[1], p[2]};
    }

private:
    std::optional<eng::DecodedImage> image_;
};

struct Outcome {
    int status;
    std::string err;
};

// Options that do not parse give status 2 and the parser's message without running anything. That
// return comes before the capture starts, because GoogleTest allows one stderr capture at a time
// and one left open would break the next call.
Outcome runHeadless(std::vector<std::string> args) {
    auto o = parseOptions(args);
    if (!o) return {2, o.error()};
    testing::internal::CaptureStderr();
    const int status = runHeadlessCommand(o.value(), test::makeProbeApp, "");
    return {status, testing::internal::GetCapturedStderr()};
}

// One JSON value per line. A malformed or blank line makes parse throw, which GoogleTest reports
// as a failure of the calling test.
std::vector<nlohmann::json> jsonLines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::istringstream in(test::readFile(path));
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(Headless, WritesTheDumpsOfEveryDumpAndOfTheEnd) {
    test::TempDir dir;
    const std::string script = dir.write("s.script",
                                         "at 2 tap 100 200   # the red square follows the finger\n"
                                         "at 3 dump\n"
                                         "at 5 key back\n");
    const std::string seed = dir.write("seed.json", R"({"returning": true, "coins": 30})");
    const std::string out = dir.file("out");
    const Outcome r = runHeadless({"--headless", "--frames", "10", "--clock", "1700000000",
                                   "--data-dir", dir.file("data"), "--script", script,
                                   "--store-seed", seed, "--dump-dir", out});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* name : {"frame-000003.json", "frame-000003.png", "frame-000009.json",
                             "frame-000009.png", "store.json", "host.jsonl"}) {
        EXPECT_TRUE(std::filesystem::exists(out + "/" + name)) << name;
    }
    // Frames count from 0, so a session of 10 ends with frame 9, and that is the number the final
    // dump carries.
    EXPECT_FALSE(std::filesystem::exists(out + "/frame-000010.json"));

    const auto tree = nlohmann::json::parse(test::readFile(out + "/frame-000003.json"));
    EXPECT_EQ(tree["class"], "Scene");
    const auto& layer = tree["children"][1];
    EXPECT_EQ(layer["class"], "ProbeLayer");
    // Looked up by name, so the order of the layer's children does not matter. The ASSERT below
    // must stop the test when nothing is found, since the end iterator cannot be dereferenced.
    const auto finger = std::find_if(layer["children"].begin(), layer["children"].end(),
                                     [](const auto& n) { return n["name"] == "finger"; });
    ASSERT_NE(finger, layer["children"].end());
    EXPECT_EQ((*finger)["pos"], nlohmann::json::parse("[100, 200]"));

    const auto store = nlohmann::json::parse(test::readFile(out + "/store.json"));
    EXPECT_EQ(store["returning"], true) << "the seed was written before launch";
    EXPECT_EQ(store["coins"], 30);
    // Neither touches nor backs is in the seed: the run itself adds them, one for the tap and one
    // for the back key.
    EXPECT_EQ(store["touches"], 1);
    EXPECT_EQ(store["backs"], 1);

    // The log keeps the order of the calls. The tap scripted at frame 2 is released one frame
    // later, which is why probe_up is logged at frame 3; the back key accounts for the third call,
    // at frame 5.
    const auto calls = jsonLines(out + "/host.jsonl");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], nlohmann::json::parse(R"({"frame": 0, "op": "showFooterAd", "args": []})"));
    EXPECT_EQ(calls[1], nlohmann::json::parse(
                            R"({"frame": 3, "op": "logEventCustom", "args": ["probe_up"]})"));
    EXPECT_EQ(calls[2]["frame"], 5);
}

// The end's picture is still being compressed while the session and the
// renderer close: one that cannot be written still fails the command, named,
// after the other pictures and the end's files were written.
TEST(Headless, APictureThatCannotBeWrittenFailsTheCommandAtTheEnd) {
    test::TempDir dir;
    const std::string script = dir.write("s.script", "at 1 dump\n");
    const std::string out = dir.file("out");
    // A folder where the end's picture goes: it cannot be opened as a file.
    std::filesystem::create_directories(out + "/frame-000003.png");
    const Outcome r =
        runHeadless({"--headless", "--frames", "4", "--clock", "1700000000", "--data-dir",
                     dir.file("data"), "--script", script, "--dump-dir", out});
    // A session that ran but could not save its output gives 1, distinct from the 2 that bad
    // options or a bad script give.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("frame-000003.png"), std::string::npos) << r.err;
    for (const char* name : {"frame-000001.png", "frame-000003.json", "store.json", "host.jsonl"})
        EXPECT_TRUE(std::filesystem::is_regular_file(out + "/" + name)) << name;
}

TEST(Headless, ThePictureIsTheLayoutSeenThroughTheView) {
    test::TempDir dir;
    const std::string script = dir.write("s.script", "at 2 tap 100 200\n");
    const std::string out = dir.file("out");
    const Outcome r = runHeadless({"--headless", "--frames", "4", "--data-dir", dir.file("data"),
                                   "--script", script, "--dump-dir", out});
    ASSERT_EQ(r.status, 0) << r.err;
    const Png png(out + "/frame-000003.png");
    ASSERT_TRUE(png.ok());
    // No --frame is passed, so this is also the check of the default size.
    ASSERT_EQ(png.width(), 1080);
    ASSERT_EQ(png.height(), 1920);
    // 640 x 1136 shown at 1.6875 px per unit: 1.5-pixel bars above and below.
    auto px = [](float x, float y) {
        // Layout y grows upwards and picture rows grow downwards, hence the subtraction from 1920
        // - 1.5 = 1918.5. The tap at (100, 200) lands on column 168 (168.75 cut down) and row
        // 1918.5 - 337.5 = 1581.
        return std::pair<int, int>(int(x * 1.6875f), int(1918.5f - y * 1.6875f));
    };
    const auto [bx, by] = px(320, 600);
    EXPECT_EQ(png.at(bx, by), (Pixel{0, 0, 80})) << "background";
    const auto [fx, fy] = px(100, 200);
    EXPECT_EQ(png.at(fx, fy), (Pixel{255, 0, 0})) << "the finger's square where the tap was";
    const auto [cx, cy] = px(590, 1086);
    EXPECT_EQ(png.at(cx, cy), (Pixel{0, 255, 0})) << "the top-right corner square";
    EXPECT_EQ(png.at(540, 0), (Pixel{0, 0, 0})) << "the letterbox bar stays black";
    // The banner placeholder along the bottom, 150 px high (50 dp at 1080 px).
    EXPECT_EQ(png.at(540, 1919 - 75), (Pixel{250, 226, 120}));
    // The banner's top row is 1920 - 150 = 1770, so row 1759 is just above it and shows the
    // background again.
    EXPECT_EQ(png.at(540, 1919 - 160), (Pixel{0, 0, 80}));
}

TEST(Headless, OtherShapesLetterboxAtTheSides) {
    test::TempDir dir;
    const std::string out = dir.file("out");
    const Outcome r =
        runHeadless({"--headless", "--frames", "2", "--frame", "768x1024", "--data-dir",
                     dir.file("data"), "--dump-dir", out, "--missing", "showFooterAd"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Png png(out + "/frame-000001.png");
    ASSERT_TRUE(png.ok());
    ASSERT_EQ(png.width(), 768);
    // The probe asks for 640 x 1136 in a 768 x 1024 frame: 0.9014 px per unit,
    // 95.5-pixel bars left and right.
    EXPECT_EQ(png.at(40, 512), (Pixel{0, 0, 0}));
    // The layout is about 577 pixels wide here and ends near column 672.5, so column 728 is in the
    // right bar, while column 200 below is inside the layout.
    EXPECT_EQ(png.at(768 - 40, 512), (Pixel{0, 0, 0}));
    EXPECT_EQ(png.at(200, 512), (Pixel{0, 0, 80}));
    // Row 1020 of 1024 is where a banner along the bottom would show; with the host call declared
    // missing, the background must reach down there.
    EXPECT_EQ(png.at(200, 1020), (Pixel{0, 0, 80})) << "no banner: the host has no showFooterAd";
}

// The first line of the script is valid and asks for a dump, so an absent output folder shows that
// the whole script is checked before any of it is played.
TEST(Headless, ABadScriptLineStopsBeforeTheSessionStarts) {
    test::TempDir dir;
    const std::string script = dir.write("bad.script", "at 1 dump\nat 2 tap 5\n");
    const Outcome r = runHeadless({"--headless", "--data-dir", dir.file("data"), "--script", script,
                                   "--dump-dir", dir.file("out")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("bad.script: line 2: tap needs X Y"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
}

TEST(Headless, EventsPastTheLastFrameAreAnError) {
    test::TempDir dir;
    const std::string script = dir.write("late.script", "at 1 dump\n\nat 50 key back\n");
    const Outcome r = runHeadless(
        {"--headless", "--frames", "20", "--data-dir", dir.file("data"), "--script", script});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 3: frame 50 is beyond the session's 20 frames"), std::string::npos)
        << r.err;
}

// A tap takes two frames, pressed at 7 and released at 8. The length worked out from the script
// must include the release, so the last dump is that of frame 8.
TEST(Headless, WithoutFramesTheScriptSaysHowLong) {
    test::TempDir dir;
    const std::string script = dir.write("s.script", "at 7 tap 1 1\n");
    const std::string out = dir.file("out");
    const Outcome r = runHeadless(
        {"--headless", "--data-dir", dir.file("data"), "--script", script, "--dump-dir", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(out + "/frame-000008.json")) << "the tap's release frame";
}

// The script mixes random seeding, a drag and a clock jump, which would expose a dependence on
// real time or on unseeded randomness. Only the JSON files are compared, not the pictures.
TEST(Headless, TheSameScriptSeedAndClockGiveTheSameDumps) {
    test::TempDir dir;
    const std::string script = dir.write("s.script",
                                         "at 1 rng 11 22\nat 3 down 10 10\nat 4 move 300 900\n"
                                         "at 5 up 300 900\nat 6 clock +3600\nat 8 dump\n");
    std::string first;
    for (const char* name : {"a", "b"}) {
        const std::string out = dir.file(name);
        // Each run gets its own data folder; with a shared one the second would start from the
        // store the first had left, and the dumps could differ for that reason alone.
        const Outcome r = runHeadless(
            {"--headless", "--frames", "12", "--seed", "5", "--clock", "1600000000", "--data-dir",
             dir.file(std::string("data-") + name), "--script", script, "--dump-dir", out});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string all = test::readFile(out + "/frame-000008.json") +
                                test::readFile(out + "/frame-000011.json") +
                                test::readFile(out + "/store.json") +
                                test::readFile(out + "/host.jsonl");
        // The first pass only keeps its text as the reference; the second is compared with it.
        if (first.empty())
            first = all;
        else
            EXPECT_EQ(all, first);
    }
}

TEST(Headless, RecordWritesAReplayableScript) {
    test::TempDir dir;
    const std::string script = dir.write("s.script", "at 1 tap 5 6\nat 2 key back\nat 3 dump\n");
    const std::string record = dir.file("rec.script");
    const std::string seed = dir.write("seed.json", R"({"coins": 3})");
    // The script contains a dump but no --dump-dir is given, and the command must still succeed.
    const Outcome r = runHeadless({"--headless", "--frames", "5", "--data-dir", dir.file("data"),
                                   "--script", script, "--record", record, "--store-seed", seed});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto parsed = loadScript(record);
    ASSERT_TRUE(parsed) << parsed.error();
    ASSERT_EQ(parsed->events.size(), 2u) << "dumps are not part of a record";
    // The tap comes back as the single event it was written as, not as a separate press and
    // release.
    EXPECT_EQ(formatEvent(parsed->events[0]), "at 1 tap 5 6");
    const std::string text = test::readFile(record);
    EXPECT_NE(text.find("# Recorded by tarvex"), std::string::npos);
    EXPECT_NE(text.find("--store-seed"), std::string::npos);
    // The seed is saved beside the record under the record's own name, here rec.script.store.json.
    // Comparing parsed JSON leaves spacing and key order out of the check.
    EXPECT_EQ(nlohmann::json::parse(test::readFile(record + ".store.json")),
              nlohmann::json::parse(R"({"coins": 3})"));
}

}  // namespace
}  // namespace tarvex::desktop
