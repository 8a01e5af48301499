/*
 * Checks how a gallery entry in JSON becomes pictures: parsing with its defaults and error texts,
 * then whole runs of the gallery command in a temporary directory. The parsing tests mostly hand
 * over JSON directly; the run tests write an entries folder, render through an app factory and
 * read back the node dumps and the index page. An image's name joins entry, shape and language,
 * which is how a run's output is found again.
 */
#include "desktop/gallery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/app_shell.h"
#include "probe_app.h"
#include "temp_dir.h"

namespace tarvex::desktop {
namespace {

TEST(Gallery, EntryDefaultsToBothShapesAndLanguages) {
    const auto e = parseGalleryEntry(
        nlohmann::json::parse(R"({"name": "probe", "script": ["at 5 tap 1 1"]})"), ".");
    ASSERT_TRUE(e) << e.error();
    EXPECT_EQ(e->title, "probe");
    // No frame count is given, so the script sets it: a tap at 5 is released at 6, and frames 0 to
    // 6 make 7.
    EXPECT_EQ(e->frames, 7);
    ASSERT_EQ(e->shapes.size(), 2u);
    EXPECT_EQ(e->shapes[1].height, 2340);
    EXPECT_EQ(e->languages,
              (std::vector<eng::Language>{eng::Language::English, eng::Language::Japanese}));
    EXPECT_EQ(galleryImageStem(e.value(), e->shapes[1], eng::Language::Japanese),
              "probe-1080x2340-ja");
}

TEST(Gallery, BadEntriesSayWhatIsWrong) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each text is valid JSON with one thing wrong in the entry, and only a part of the message is
    // compared. With "frames": 5 the last frame is 4, so a dump at 9 can't happen.
    const Case cases[] = {
        {R"({"frames": 3})", "needs a \"name\""},
        {R"({"name": "Title Screen"})", "\"name\" must be a text of a-z"},
        {R"({"name": "x", "script": ["at 1 fly"]})", "script line 1: unknown event \"fly\""},
        {R"({"name": "x", "script": ["at 9 dump"], "frames": 5})", "frame 9 is beyond"},
        {R"({"name": "x", "script": "missing.script"})", "cannot read script"},
        {R"({"name": "x", "shapes": ["big"]})", "each shape is WIDTHxHEIGHT"},
        {R"({"name": "x", "langs": ["fr"]})", "\"en\" or \"ja\""},
        {R"({"name": "x", "store": {"a": 1.5}})", "whole numbers only"},
        {R"({"name": "x", "host": {"missing": ["nope"]}})", "\"nope\" is not a host method"},
        {R"({"name": "x", "frame": 3})", "unknown key \"frame\""},
    };
    for (const Case& c : cases) {
        const auto e = parseGalleryEntry(nlohmann::json::parse(c.json), ".");
        ASSERT_FALSE(e) << c.json;
        EXPECT_NE(e.error().find(c.expected), std::string::npos) << c.json << " -> " << e.error();
    }
}

TEST(Gallery, TheProjectsEntriesAllParse) {
    const auto entries = loadGallery(TARVEX_GALLERY_SOURCE_DIR);
    ASSERT_TRUE(entries) << entries.error();
    // A folder with no entries has none that fail to parse, so this keeps a wrong path from
    // passing unnoticed.
    EXPECT_FALSE(entries->empty());
}

TEST(Gallery, WritesAPictureForEveryShapeAndLanguageWithAnIndex) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("entries"));
    // Without "langs" both languages are rendered, so two shapes give four stems. The title holds
    // angle brackets to show that the index escapes it.
    dir.write("entries/probe.json",
              R"({"name": "probe", "title": "Probe <screen>", "script": "probe.script",
                  "shapes": ["1080x1920", "768x1024"], "store": {"coins": 5}})");
    dir.write("entries/probe.script", "at 1 tap 100 100\nat 3 dump\n");
    Options o;
    o.galleryDir = dir.file("out");
    testing::internal::CaptureStdout();
    const int status = runGalleryCommand(o, test::makeProbeApp, "", dir.file("entries"));
    // The captured output is taken before the status is checked: a failed ASSERT leaves the test
    // at once, and the capture would stay open for the next one.
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << out;
    for (const char* stem :
         {"probe-1080x1920-en", "probe-1080x1920-ja", "probe-768x1024-en", "probe-768x1024-ja"}) {
        EXPECT_TRUE(std::filesystem::exists(dir.file(std::string("out/") + stem + ".png"))) << stem;
        EXPECT_TRUE(std::filesystem::exists(dir.file(std::string("out/") + stem + ".json")))
            << stem;
    }
    const std::string html = test::readFile(dir.file("out/index.html"));
    EXPECT_NE(html.find("src=\"probe-768x1024-ja.png\""), std::string::npos);
    EXPECT_NE(html.find("Probe &lt;screen&gt;"), std::string::npos);
}

TEST(Gallery, EachLanguageShowsItsOwnTexts) {
    // Both languages are rendered by one process, English first: the second
    // must not be left with the first one's texts.
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("entries"));
    dir.write("entries/title.json",
              R"({"name": "title", "store": {"pass_gdpr_notice": true, "version": "1.0.0",
                  "review": 1}, "host": {"answers": {"getAppVersion": "1.0.0"}},
                  "frames": 90, "shapes": ["768x1024"], "langs": ["en", "ja"]})");
    Options o;
    o.galleryDir = dir.file("out");
    testing::internal::CaptureStdout();
    const int status = runGalleryCommand(
        o, [] { return std::make_unique<AppShell>(); }, TARVEX_ASSET_DIR, dir.file("entries"));
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << out;
    const std::string english = test::readFile(dir.file("out/title-768x1024-en.json"));
    const std::string japanese = test::readFile(dir.file("out/title-768x1024-ja.json"));
    // The node dump holds the label texts, so the language can be checked there without reading
    // the picture.
    EXPECT_NE(english.find("\"text\": \"START\""), std::string::npos);
    EXPECT_EQ(japanese.find("\"text\": \"START\""), std::string::npos);
    EXPECT_NE(japanese.find("\"text\": \"スタート\""), std::string::npos);
}

}  // namespace
}  // namespace tarvex::desktop
