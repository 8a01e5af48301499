/*
 * Plays a script headless in an emptied folder and turns the frames it dumps into full-size
 * screenshots, a shrunken film, a contact sheet and an animation. The option defaults are settled
 * first, then the script gains extra dump events for the film, and a single callback handles both
 * kinds of dump while the job runs. That callback shares the set of screenshot frames, the film's
 * paths and the sheet's pictures with the code around it. The sheet and the animation are put
 * together once the job has succeeded and the renderer is gone.
 */
#include "desktop/demo.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "desktop/dump_writer.h"
#include "desktop/headless.h"
#include "desktop/link_opener.h"
#include "desktop/png_file.h"
#include "desktop/screenshooter.h"
#include "desktop/session_setup.h"
#include "engine/resources.h"

namespace tarvex::desktop {
namespace {

// The film: every 5th frame (12 pictures a second), a quarter of the frame
// wide (270 px at 1080), so the animation of a 35 s session stays a few MB.
constexpr int kFilmStep = 5;
constexpr int kFilmShrink = 4;
// Whole milliseconds: 1000 * 5 / 60 gives 83, the fraction dropped.
constexpr int kFilmMillisecondsPerPicture = 1000 * kFilmStep / 60;
constexpr int kSheetColumns = 6;
constexpr char kAnimationTool[] = "img2webp";

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Each output pixel is the mean of a factor x factor block.
Picture shrink(const std::vector<std::uint8_t>& rgba, int width, int height, int factor) {
    // Integer division drops what does not fill a block: 1080 x 1920 by 4 gives 270 x 480, while a
    // width of 1082 also gives 270 and its last two columns are not read.
    Picture p{width / factor, height / factor, {}};
    p.rgba.resize(std::size_t(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy) {
                    const std::size_t row = std::size_t(y * factor + dy) * width;
                    for (int dx = 0; dx < factor; ++dx)
                        sum += rgba[(row + x * factor + dx) * 4 + c];
                }
                p.rgba[(std::size_t(y) * p.width + x) * 4 + c] =
                    std::uint8_t(sum / (factor * factor));
            }
        }
    }
    return p;
}

// The pictures side by side, `columns` to a row, on black.
Picture tile(const std::vector<Picture>& pictures, int columns) {
    Picture sheet;
    // An empty list gives a 0 x 0 picture; front() below needs at least one element.
    if (pictures.empty()) return sheet;
    // The first picture sets the cell size for all, so the pictures must share one size. Those of
    // the demo do, since they are shrunk from the same shooter's frames.
    const int w = pictures.front().width, h = pictures.front().height;
    // Rounds up: 7 pictures in 6 columns give (7 + 5) / 6 = 2 rows.
    const int rows = (int(pictures.size()) + columns - 1) / columns;
    // A sheet with less than one full row is only as wide as its pictures: 4 of them at 270 px
    // make 1080.
    sheet.width = w * std::min<int>(columns, int(pictures.size()));
    sheet.height = h * rows;
    sheet.rgba.assign(std::size_t(sheet.width) * sheet.height * 4, 0);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // With 6 columns of 270 x 480 cells, picture 7 lands in column 1 of row 1, at ox 270 and
        // oy 480.
        const int ox = int(i) % columns * w, oy = int(i) / columns * h;
        for (int y = 0; y < h; ++y) {
            std::copy_n(pictures[i].rgba.begin() + std::ptrdiff_t(y) * w * 4, w * 4,
                        sheet.rgba.begin() + (std::ptrdiff_t(oy + y) * sheet.width + ox) * 4);
        }
    }
    return sheet;
}

// "demo.store.json" beside "demo.script": what the demo's player owns.
std::string storeSeedBeside(const std::string& script) {
    std::filesystem::path p(script);
    p.replace_extension(".store.json");
    return std::filesystem::exists(p) ? p.string() : std::string();
}

}  // namespace

// Returns 2 when the configuration or the script is unusable, 1 when the output folders or the run
// fail, and 0 otherwise, even without an animation.
int runDemoCommand(const Options& options, const AppFactory& makeApp,
                   const std::string& defaultAssetDir, const std::string& demoScript) {
    Options o = options;
    const std::string base = (o.dataDir.empty() ? defaultDataDir() : o.dataDir) + "/demo";
    // A fresh player every time, kept apart from the player's own store.
    std::error_code ec;
    // Only the demo subfolder is erased, and before anything is written below it. Screenshots sent
    // elsewhere by the options are left alone.
    std::filesystem::remove_all(base, ec);
    o.dataDir = base;
    if (o.dumpDir.empty()) o.dumpDir = base + "/screenshots";
    if (o.scriptFile.empty()) o.scriptFile = demoScript;
    // Must follow the choice of script, because the seed is looked up beside whichever script was
    // settled on.
    if (o.storeSeedFile.empty()) o.storeSeedFile = storeSeedBeside(o.scriptFile);
    if (!o.clock) o.clock = 1700000000;
    o.headless = true;
    std::printf(options.demo ? "tarvex: the headless demo session\n"
                             : "tarvex: no display found, so this is a headless demo session\n");

    auto config = sessionConfigFrom(o, false, defaultAssetDir);
    if (!config) {
        std::fprintf(stderr, "tarvex: %s\n", config.error().c_str());
        return 2;
    }
    HeadlessJob job;
    job.config = std::move(config).value();
    auto script = loadScript(o.scriptFile);
    if (!script) {
        std::fprintf(stderr, "tarvex: %s\n", script.error().c_str());
        return 2;
    }
    job.script = std::move(script).value();
    job.frames = o.frames.value_or(defaultFrameCount(job.script));
    // Checked before the film's events are added, so it judges the script's own events; the film's
    // stay below job.frames through their loop bound.
    if (std::string e = checkScriptFits(job.script, job.frames); !e.empty()) {
        std::fprintf(stderr, "tarvex: %s: %s\n", o.scriptFile.c_str(), e.c_str());
        return 2;
    }
    // Collected before the film's dumps join the same event list with the same kind; afterwards
    // this set is what tells a screenshot from a film frame.
    std::set<std::uint64_t> screenshots;
    for (const ScriptEvent& e : job.script.events) {
        if (e.kind == ScriptEvent::Kind::Dump) screenshots.insert(std::uint64_t(e.frame));
    }
    for (int frame = 0; frame < job.frames; frame += kFilmStep) {
        ScriptEvent film;
        film.kind = ScriptEvent::Kind::Dump;
        film.frame = frame;
        // A frame the script already dumps gets no second event, as the callback films each dump
        // anyway. A script dump at frame 12, off the 5-frame step, therefore becomes a film
        // picture too.
        if (!screenshots.count(std::uint64_t(frame))) job.script.events.push_back(film);
    }

    const std::string filmDir = base + "/film";
    std::filesystem::create_directories(filmDir, ec);
    // Its renderer goes before the device it draws with is closed.
    auto shooter = std::make_unique<Screenshooter>(job.config.frameWidth, job.config.frameHeight);
    // Keeps a plain pointer to the shooter, so it must not write any more once the shooter is
    // reset after the run.
    DumpWriter dumps(o.dumpDir, shooter.get());
    // Threads started while the renderer's opening loads the GL driver would
    // wait for it: those of the boot are started first.
    eng::TextureCache::parkDecodeThreads();
    Screenshooter::openDeviceInBackground();
    std::string why;
    if (ec || !dumps.prepare(&why)) {
        std::fprintf(stderr, "tarvex: %s\n", ec ? ec.message().c_str() : why.c_str());
        return 1;
    }
    std::vector<std::string> film;
    std::vector<Picture> sheet;
    // Empty until the first picture, so that frame 0 is not mistaken for one already filmed.
    std::optional<std::uint64_t> lastFilmed;
    job.onDump = [&](Session& s, std::uint64_t frame, bool final, std::string* error) {
        const bool shot = screenshots.count(frame) > 0 || final;
        // The final call can name a frame whose screenshot was just written; this keeps it from
        // being written twice.
        if (shot && (!dumps.wroteAny() || dumps.lastFrameWritten() != frame) &&
            !dumps.writeFrame(s, frame, error)) {
            return false;
        }
        // Comes before the early return below, so the end is written even when its frame has been
        // filmed already.
        if (final && !dumps.writeEnd(s, error)) return false;
        if (lastFilmed == frame) return true;  // the end, already filmed
        lastFilmed = frame;
        auto pixels = shooter->shoot(s, error);
        if (!pixels) return false;
        Picture small = shrink(*pixels, shooter->width(), shooter->height(), kFilmShrink);
        const std::string path = filmDir + "/" + frameStem(frame) + ".png";
        if (!writePng(path, small.width, small.height, small.rgba)) return false;
        film.push_back(path);
        // Moved only after the PNG is written from it. The film keeps paths alone, while the sheet
        // holds its pixels in memory until the end.
        if (shot) sheet.push_back(std::move(small));
        return true;
    };
    const HeadlessOutcome outcome = runHeadlessJob(job, makeApp);
    // Done before the outcome is looked at, so a failed run releases the renderer and the device
    // too.
    shooter.reset();
    Screenshooter::closeDevice();
    if (!outcome.ok) {
        std::fprintf(stderr, "tarvex: %s\n", outcome.error.c_str());
        return 1;
    }
    std::printf("tarvex: screenshots: %s/frame-*.png (scene trees beside them as .json)\n",
                o.dumpDir.c_str());

    const Picture contact = tile(sheet, kSheetColumns);
    const std::string sheetPath = base + "/contact-sheet.png";
    if (!sheet.empty() && writePng(sheetPath, contact.width, contact.height, contact.rgba)) {
        std::printf("tarvex: contact sheet: %s\n", sheetPath.c_str());
    }
    const std::string animation = base + "/demo.webp";
    std::vector<std::string> argv = {
        kAnimationTool, "-loop", "0", "-lossy", "-q",
        "40",           "-m",    "4", "-d",     std::to_string(kFilmMillisecondsPerPicture)};
    // The options come before the pictures because img2webp applies them to the frames that
    // follow. The paths are in the order they were filmed, which is the order of play.
    argv.insert(argv.end(), film.begin(), film.end());
    argv.insert(argv.end(), {"-o", animation});
    // Pushes out the lines printed so far, so that they appear ahead of anything the tool prints.
    std::fflush(stdout);
    const int status = spawnAndWait(argv);
    if (status == 0) {
        std::printf("tarvex: animation: %s\n", animation.c_str());
    } else {
        std::printf(
            "tarvex: no animation (%s %s; scripts/setup.sh installs it); its pictures: "
            "%s/frame-*.png\n",
            kAnimationTool, status < 0 ? "is not installed" : "failed", filmDir.c_str());
    }
    return 0;
}

}  // namespace tarvex::desktop
