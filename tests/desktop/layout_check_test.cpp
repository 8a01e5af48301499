// Every screen of the gallery, at each of its shapes and in each language,
// checked as a player would look at it: texts stay inside their buttons and
// panels, do not run into each other and stand out from what is behind them
// (the worst of a few frames, since backdrops move).
#include "layout_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "app/app_shell.h"
#include "desktop/gallery.h"
#include "desktop/screenshooter.h"
#include "engine/director.h"
#include "engine/scene.h"

namespace tarvex::desktop {

// Test names and failures show the entry's name, not its bytes.
void PrintTo(const GalleryEntry& e, std::ostream* os) {
    *os << e.name;
}

namespace {

// Design units a text keeps from the edges of what it sits on: a word that
// runs to a button's sides looks cramped sooner than one near its top.
constexpr test::Margins kMargins{6.f, 4.f};
// Line boxes include the font's line gap, so neighbours may share this much.
constexpr float kOverlapSlack = 2.f;
// The ratio asked of large text (the game's texts are 20 units and more,
// about 34 px on a 1080 px wide phone).
constexpr double kMinContrast = 3.0;
// Frames before the last one also judged for contrast, as long as the
// script has stopped acting by then.
constexpr int kContrastFramesBefore[] = {10, 20};
constexpr int kSettleFrames = 5;

const std::vector<GalleryShape> kPhoneShapes = {{1080, 1920}, {1080, 2340}, {768, 1024}};

// Places the game's own layout numbers put a text or button where the checks
// object; each says why it stays.
struct Exception {
    const char* check;  // "inside", "overlap" or "contrast"
    const char* entry;  // an entry name prefix, "" for all
    const char* what;   // a part of the text, image name or node path
    const char* reason;
};
const Exception kExceptions[] = {
    {"overlap", "", "\" and \"+ ",
     "a pick-up or bonus mark (\"+ 3\") rises from where it was earned and fades, crossing the "
     "texts it passes"},
    {"inside", "", "/MenuLayer(MenuLayer)/Menu/MenuItem/Label",
     "the menu footer's icon buttons carry their captions 5 units under the icon"},
    {"inside", "title-", "/InterstitialLayer/ColorLayer/Label",
     "the exit and return dialogs put the game's name under its icon at the screen's bottom "
     "edge"},
    {"inside", "title-new-app", "Sky Hop",
     "the recommend button's two-line caption hangs 2 units under the button's top edge"},
    {"inside", "title-new-app", "See it in the store",
     "the recommend button's store line stands 2 units above the button's bottom edge"},
    {"contrast", "privacy-", "/PushButton/Label",
     "the privacy windows' select buttons are white on the accent colour (0, 204, 204) over the "
     "same image as the white panel, and their text buttons are in the accent colour on that "
     "panel: both colours are the widget kit's"},
    {"contrast", "privacy-", "(window_base_close_to_settings)/NineSlice/Label",
     "the privacy settings window's title and close mark are white on its header's green "
     "(153, 204, 51), both fixed"},
    {"inside", "title-new-app", "ストアで見る",
     "the recommend button's store line stands 2 units above the button's bottom edge"},
};

bool excepted(const std::string& entry, const test::LayoutProblem& p) {
    return std::any_of(std::begin(kExceptions), std::end(kExceptions), [&](const Exception& e) {
        return p.check == e.check && entry.rfind(e.entry, 0) == 0 &&
               (p.what.find(e.what) != std::string::npos ||
                p.detail.find(e.what) != std::string::npos);
    });
}

std::vector<GalleryEntry> galleryEntries() {
    auto entries = loadGallery(TARVEX_GALLERY_SOURCE_DIR);
    return entries ? std::move(entries).value() : std::vector<GalleryEntry>{};
}

const char* languageCode(eng::Language l) {
    return l == eng::Language::Japanese ? "ja" : "en";
}

class LayoutCheck : public testing::TestWithParam<GalleryEntry> {};

TEST_P(LayoutCheck, TextsFitAndRead) {
    const GalleryEntry& entry = GetParam();
    for (const GalleryShape& shape : entry.shapes) {
        for (eng::Language lang : entry.languages) {
            const std::string where = entry.name + " " + std::to_string(shape.width) + "x" +
                                      std::to_string(shape.height) + " " + languageCode(lang);
            HeadlessJob job = galleryJob(entry, shape, lang, TARVEX_ASSET_DIR);
            const int last = job.frames - 1;
            for (int before : kContrastFramesBefore) {
                const int frame = last - before;
                if (frame < 0 || frame <= job.script.lastFrame() + kSettleFrames) continue;
                ScriptEvent dump;
                dump.kind = ScriptEvent::Kind::Dump;
                dump.frame = frame;
                job.script.events.push_back(dump);
            }
            Screenshooter shooter(shape.width, shape.height);
            std::map<std::string, test::TextContrast> worst;
            std::vector<test::LayoutProblem> problems;
            job.onDump = [&](Session& s, std::uint64_t, bool final, std::string* error) {
                const eng::Scene* scene = s.engine().director().getRunningScene();
                if (!scene) return true;
                const auto items = test::collectItems(*scene);
                if (final) problems = test::checkPlacement(items, kMargins, kOverlapSlack);
                for (test::TextContrast& t : test::measureContrast(s, shooter, items, error)) {
                    auto [it, added] = worst.try_emplace(t.key, t);
                    if (!added && t.ratio < it->second.ratio) it->second = t;
                }
                return error->empty();
            };
            const HeadlessOutcome r =
                runHeadlessJob(job, [] { return std::make_unique<AppShell>(); });
            ASSERT_TRUE(r.ok) << where << ": " << r.error;
            for (const auto& [key, t] : worst) {
                if (t.ratio < kMinContrast) {
                    char ratio[16];
                    std::snprintf(ratio, sizeof ratio, "%.2f", t.ratio);
                    problems.push_back({"contrast", t.what, std::string(ratio) + " : 1 at " + key});
                }
            }
            for (const test::LayoutProblem& p : problems) {
                if (excepted(entry.name, p)) continue;
                ADD_FAILURE() << where << ": " << p.check << " \"" << p.what << "\": " << p.detail;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Gallery, LayoutCheck, testing::ValuesIn(galleryEntries()),
                         [](const testing::TestParamInfo<GalleryEntry>& p) {
                             std::string name = p.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// An entry that only exists at some shapes (its script taps where a button
// is on those) has siblings for the others, named by the shape's height.
TEST(GalleryShapes, EveryScreenComesAtEveryPhoneShape) {
    std::map<std::string, std::set<std::pair<int, int>>> byScreen;
    for (const GalleryEntry& e : galleryEntries()) {
        std::string screen = e.name;
        for (const char* suffix : {"-1920", "-2340", "-1024"}) {
            if (screen.size() > 5 && screen.ends_with(suffix)) screen.resize(screen.size() - 5);
        }
        for (const GalleryShape& s : e.shapes) byScreen[screen].insert({s.width, s.height});
    }
    ASSERT_FALSE(byScreen.empty());
    for (const auto& [screen, shapes] : byScreen) {
        for (const GalleryShape& s : kPhoneShapes) {
            EXPECT_TRUE(shapes.count({s.width, s.height}))
                << screen << " has no picture at " << s.width << "x" << s.height;
        }
    }
}

TEST(LayoutCheckMeasures, ContrastRatioOfKnownColours) {
    struct Case {
        std::uint8_t a, b;
        double ratio;
    };
    // Greys against black: white 21, mid grey 0x77 about 4.7, 0x59 about 3.0.
    const Case cases[] = {{255, 0, 21.0}, {0x77, 0, 4.69}, {0x59, 0, 3.0}, {40, 40, 1.0}};
    for (const Case& c : cases) {
        const double r = test::contrastRatio(test::relativeLuminance(c.a, c.a, c.a),
                                             test::relativeLuminance(c.b, c.b, c.b));
        EXPECT_NEAR(r, c.ratio, 0.05) << int(c.a) << " on " << int(c.b);
    }
}

}  // namespace
}  // namespace tarvex::desktop
