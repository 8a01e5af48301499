/*
 * Renders a set of described scenes to pictures and builds a web page showing them. loadGallery
 * reads each JSON entry through parseGalleryEntry; runGalleryCommand then runs a separate headless
 * job for every combination of entry, shape and language. The job's final dump writes the scene
 * text and PNG. galleryImageStem names the files for both the writer and the page, so the links
 * match what is written. A bad entry stops the command before rendering, while a failed picture is
 * counted and the rest go on.
 */
#include "desktop/gallery.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "desktop/dump_writer.h"
#include "desktop/headless.h"
#include "desktop/input_file.h"
#include "desktop/json_text.h"
#include "desktop/png_file.h"
#include "desktop/scene_dump.h"
#include "desktop/screenshooter.h"
#include "desktop/session_setup.h"
#include "engine/director.h"
#include "engine/scene.h"

namespace tarvex::desktop {
namespace {

// Any language other than Japanese is labelled "en".
const char* languageCode(eng::Language l) {
    return l == eng::Language::Japanese ? "ja" : "en";
}

// The name goes into file names, an HTML id and links, so capitals, dots, slashes, spaces and the
// empty name are refused.
bool validName(const std::string& n) {
    return !n.empty() && std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Works byte by byte; the bytes of multi-byte UTF-8 characters match no case and pass through
// whole. The single quote is not escaped, so attributes filled with the result must use double
// quotes.
std::string htmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

// Starts from defaults and lets each key present override its own. The first problem ends the
// parse, with a message that loadGallery prefixes with the file's path. Checks that involve
// several keys wait until all have been read.
Parsed<GalleryEntry> parseGalleryEntry(const nlohmann::json& j, const std::string& baseDir) {
    using P = Parsed<GalleryEntry>;
    if (!j.is_object()) return P::fail("expected a JSON object");
    GalleryEntry e;
    e.shapes = {{1080, 1920}, {1080, 2340}};
    e.languages = {eng::Language::English, eng::Language::Japanese};
    bool framesGiven = false;
    for (const auto& [key, v] : j.items()) {
        if (key == "name") {
            if (!v.is_string() || !validName(v.get<std::string>())) {
                return P::fail("\"name\" must be a text of a-z, 0-9, - and _ (it names the files)");
            }
            e.name = v.get<std::string>();
        } else if (key == "title") {
            if (!v.is_string()) return P::fail("\"title\" must be a text");
            e.title = v.get<std::string>();
        } else if (key == "store") {
            auto seed = storeSeedFromJson(v);
            if (!seed) return P::fail(seed.error());
            e.store = std::move(seed).value();
        } else if (key == "host") {
            // parseHostConfig takes text, so the already parsed value is written out again for it.
            auto host = parseHostConfig(jsonText(v));
            if (!host) return P::fail(host.error());
            e.host = std::move(host).value();
        } else if (key == "script") {
            // Begins as the failure for a wrong type, which the last branch returns; the other two
            // replace it.
            Parsed<Script> script =
                Parsed<Script>::fail("\"script\" must be a list of lines or a file name");
            if (v.is_array()) {
                std::string text;
                for (const auto& line : v) {
                    if (!line.is_string()) return P::fail("\"script\" lines must be texts");
                    // Each list item becomes one line of the text parseScript reads, so its line
                    // breaks have to be added here.
                    text += line.get<std::string>() + "\n";
                }
                script = parseScript(text);
                if (!script) return P::fail("script " + script.error());
            } else if (v.is_string()) {
                // A script file name is taken relative to the gallery folder, not to the working
                // directory.
                script = loadScript(baseDir + "/" + v.get<std::string>());
                if (!script) return P::fail(script.error());
            } else {
                return P::fail(script.error());
            }
            e.script = std::move(script).value();
        } else if (key == "frames") {
            if (!v.is_number_integer() || v.get<int>() < 1) {
                return P::fail("\"frames\" must be a positive whole number");
            }
            e.frames = v.get<int>();
            framesGiven = true;
        } else if (key == "shapes") {
            if (!v.is_array() || v.empty())
                return P::fail("\"shapes\" must be a list like [\"1080x1920\"]");
            // A given list replaces the default shapes instead of adding to them; "langs" does the
            // same with the languages.
            e.shapes.clear();
            for (const auto& s : v) {
                GalleryShape shape;
                if (!s.is_string() ||
                    !parseFrameSize(s.get<std::string>(), shape.width, shape.height)) {
                    return P::fail("\"shapes\": each shape is WIDTHxHEIGHT, e.g. \"1080x2340\"");
                }
                e.shapes.push_back(shape);
            }
        } else if (key == "langs") {
            if (!v.is_array() || v.empty())
                return P::fail("\"langs\" must be a list of \"en\", \"ja\"");
            e.languages.clear();
            for (const auto& l : v) {
                if (l == "en")
                    e.languages.push_back(eng::Language::English);
                else if (l == "ja")
                    e.languages.push_back(eng::Language::Japanese);
                else
                    return P::fail("\"langs\": each language is \"en\" or \"ja\"");
            }
        } else if (key == "seed") {
            // The JSON library stores whole numbers without a sign as unsigned, so -1 and 1.0 are
            // both refused.
            if (!v.is_number_unsigned()) return P::fail("\"seed\" must be an unsigned number");
            e.seed = v.get<std::uint64_t>();
        } else if (key == "clock") {
            // The type test comes first, as get on a text or list would throw.
            if (!v.is_number_integer() || v.get<std::int64_t>() < 0 ||
                v.get<std::int64_t>() > kMaxClockSeconds) {
                return P::fail("\"clock\" must be seconds since the epoch, 0.." +
                               std::to_string(kMaxClockSeconds));
            }
            e.clock = v.get<std::int64_t>();
        } else {
            // A misspelt key fails instead of quietly leaving its default in force.
            return P::fail("unknown key \"" + key + "\"");
        }
    }
    if (e.name.empty()) return P::fail("an entry needs a \"name\"");
    // Must follow the loop: the default depends on the script, and the library hands keys over in
    // sorted order, "frames" before "script".
    if (!framesGiven) e.frames = defaultFrameCount(e.script);
    // Both checks need the final frame count and clock. Each returns an empty text when the script
    // fits; otherwise the first reason found is reported.
    for (const std::string& why :
         {checkScriptFits(e.script, e.frames), checkScriptClock(e.script, e.clock)}) {
        if (!why.empty()) return P::fail("script " + why);
    }
    if (e.title.empty()) e.title = e.name;
    return P::ok(std::move(e));
}

// All or nothing: one unreadable or invalid entry fails the load, so the caller has no partial
// gallery to deal with.
Parsed<std::vector<GalleryEntry>> loadGallery(const std::string& dir) {
    using P = Parsed<std::vector<GalleryEntry>>;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // If the folder cannot be opened the iterator is already at its end, so the loop runs zero
    // times and the ec test after it reports the reason.
    for (const auto& f : std::filesystem::directory_iterator(dir, ec)) {
        // Subfolders are not entered, and files with other extensions, such as scripts kept beside
        // the entries, are passed over.
        if (f.path().extension() == ".json") files.push_back(f.path());
    }
    if (ec) return P::fail("cannot read the gallery folder " + dir + ": " + ec.message());
    // Directory order is unspecified; sorting fixes the order of the page and decides which of two
    // equal names is reported as the second.
    std::sort(files.begin(), files.end());
    std::vector<GalleryEntry> entries;
    for (const auto& path : files) {
        const auto text = readInputFile(path.string(), "gallery entry");
        if (!text) return P::fail(text.error());
        const auto j = parseJsonText(text.value());
        if (!j) return P::fail(path.string() + ": " + j.error());
        auto entry = parseGalleryEntry(j.value(), dir);
        if (!entry) return P::fail(path.string() + ": " + entry.error());
        for (const GalleryEntry& other : entries) {
            // Entries sharing a name would write over each other's pictures wherever shape and
            // language agree.
            if (other.name == entry->name) {
                return P::fail(path.string() + ": the name \"" + other.name + "\" is taken");
            }
        }
        entries.push_back(std::move(entry).value());
    }
    return P::ok(std::move(entries));
}

// For example, name "shop", shape 1080x2340 and Japanese give "shop-1080x2340-ja". The caller adds
// the folder and the extension.
std::string galleryImageStem(const GalleryEntry& e, const GalleryShape& s, eng::Language l) {
    return e.name + "-" + std::to_string(s.width) + "x" + std::to_string(s.height) + "-" +
           languageCode(l);
}

std::string galleryIndexHtml(const std::vector<GalleryEntry>& entries) {
    std::string html =
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
        "<title>Tarvex gallery</title>\n<style>\n"
        "body{font-family:sans-serif;background:#222;color:#eee;margin:24px}\n"
        "section{margin-bottom:40px}figure{display:inline-block;margin:0 16px 16px 0;"
        "vertical-align:top}\nimg{width:240px;border:1px solid #555;display:block}\n"
        "figcaption{font-size:13px;color:#aaa;margin-top:4px}\n</style></head><body>\n"
        "<h1>Tarvex gallery</h1>\n";
    for (const GalleryEntry& e : entries) {
        // The name goes in unescaped because parseGalleryEntry admits no character that means
        // something in HTML; the title is free text and is escaped.
        html += "<section id=\"" + e.name + "\"><h2>" + htmlEscape(e.title) + "</h2>\n";
        for (const GalleryShape& s : e.shapes) {
            for (eng::Language l : e.languages) {
                const std::string stem = galleryImageStem(e, s, l);
                // Links hold bare file names, so the page works wherever its folder is moved, as
                // long as the pictures stay beside it.
                html += "<figure><a href=\"" + stem + ".png\"><img src=\"" + stem +
                        ".png\" loading=\"lazy\" alt=\"" + htmlEscape(e.title) +
                        "\"></a>"
                        "<figcaption>" +
                        std::to_string(s.width) + "×" + std::to_string(s.height) + ", " +
                        languageCode(l) + " · <a href=\"" + stem +
                        ".json\">scene</a></figcaption></figure>\n";
            }
        }
        html += "</section>\n";
    }
    return html + "</body></html>\n";
}

HostConfig galleryHostConfig(const HostConfig& entry) {
    HostConfig c = entry;
    const std::pair<const char*, nlohmann::json> fixed[] = {
        {"getUserCountry", "JP"},
        {"getUserTimeZone", "Asia/Tokyo"},
        {"getOsVersionStr", "Linux"},
        {"getDeviceName", "Desktop"},
    };
    // try_emplace leaves an answer the entry gives itself untouched, so these values fill gaps.
    // They keep pictures from varying with the machine's own country or time zone.
    for (const auto& [name, value] : fixed) c.answers.try_emplace(name, value);
    return c;
}

// Copies what the entry describes into a job of its own, so that no picture depends on one
// rendered before it. onDump is left for the caller to set.
HeadlessJob galleryJob(const GalleryEntry& e, const GalleryShape& shape, eng::Language lang,
                       const std::string& assetDir) {
    HeadlessJob job;
    job.config.assetDir = assetDir;
    job.config.storePath = "";  // each picture starts from its own seed only
    job.config.frameWidth = shape.width;
    job.config.frameHeight = shape.height;
    job.config.seed = e.seed;
    job.config.clock = e.clock;
    job.config.language = lang;
    job.config.storeSeed = e.store;
    job.config.host.config = galleryHostConfig(e.host);
    job.config.host.device = detectDeviceInfo();
    job.config.host.interactive = false;
    job.script = e.script;
    job.frames = e.frames;
    return job;
}

// Returns 2 when the entries cannot be loaded, 1 when the folder, a picture or the index fails,
// and 0 when all were written.
int runGalleryCommand(const Options& o, const AppFactory& makeApp,
                      const std::string& defaultAssetDir, const std::string& entriesDir) {
    auto entries = loadGallery(entriesDir);
    if (!entries) {
        std::fprintf(stderr, "tarvex: gallery: %s\n", entries.error().c_str());
        return 2;
    }
    // Declared outside the loops so that it outlives every Screenshooter made inside them, and
    // after loading so that a bad gallery ends without it.
    const Screenshooter::DeviceScope device;
    std::error_code ec;
    // An existing folder is no error, and its files with the same names are overwritten.
    std::filesystem::create_directories(o.galleryDir, ec);
    if (ec) {
        std::fprintf(stderr, "tarvex: cannot make %s: %s\n", o.galleryDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    const std::string assetDir = o.assetDir.empty() ? defaultAssetDir : o.assetDir;
    int failures = 0, pictures = 0;
    for (const GalleryEntry& e : entries.value()) {
        for (const GalleryShape& shape : e.shapes) {
            for (eng::Language lang : e.languages) {
                HeadlessJob job = galleryJob(e, shape, lang, assetDir);
                const std::string stem = o.galleryDir + "/" + galleryImageStem(e, shape, lang);
                Screenshooter shooter(shape.width, shape.height);
                // Captures stem, shape and shooter by reference, which holds because the job is
                // run within the same loop pass.
                job.onDump = [&](Session& s, std::uint64_t, bool final, std::string* error) {
                    // Dumps during the run succeed without writing; the picture shows the last
                    // state.
                    if (!final) return true;
                    const eng::Scene* scene = s.engine().director().getRunningScene();
                    if (!writeTextFile(stem + ".json", formatDump(dumpTree(scene)), error)) {
                        return false;
                    }
                    // The scene text is already written by now, so a failed shot can leave a .json
                    // without its .png.
                    auto pixels = shooter.shoot(s, error);
                    return pixels && writePng(stem + ".png", shape.width, shape.height, *pixels);
                };
                const HeadlessOutcome r = runHeadlessJob(job, makeApp);
                if (r.ok) {
                    ++pictures;
                    std::printf("gallery: %s\n", (stem + ".png").c_str());
                } else {
                    // One failure does not stop the others; it shows in the closing count and the
                    // exit code.
                    ++failures;
                    std::fprintf(stderr, "tarvex: gallery: %s: %s\n", stem.c_str(),
                                 r.error.c_str());
                }
            }
        }
    }
    std::string error;
    // Written even after failures. It is built from the entries, not from the results, so a failed
    // picture still has its place on the page.
    if (!writeTextFile(o.galleryDir + "/index.html", galleryIndexHtml(entries.value()), &error)) {
        std::fprintf(stderr, "tarvex: %s\n", error.c_str());
        return 1;
    }
    std::printf("gallery: %d pictures, %d failed; open %s/index.html\n", pictures, failures,
                o.galleryDir.c_str());
    return failures == 0 ? 0 : 1;
}

}  // namespace tarvex::desktop
