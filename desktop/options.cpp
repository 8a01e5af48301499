/*
 * Turns the command line into an Options value or one line of error text. Each argument is looked
 * up in two tables, one of flags that set a bool and one of options whose setter takes a value.
 * The setters write straight into the Options being built, and the first error ends the parse, so
 * a caller gets complete settings or none. Checks that involve two options wait until after the
 * loop, so the order on the command line does not matter to them.
 */
#include "desktop/options.h"

#include <charconv>
#include <functional>
#include <map>

#include "desktop/host_config.h"
#include "desktop/json_text.h"
#include "desktop/script.h"

namespace tarvex::desktop {
namespace {

// True only when the whole text is one number that fits T. from_chars stops at the first character
// it cannot use, hence the check on end: "12px" reads as 12 but leaves end short of the text's
// end. out already holds 12 by then, so callers parse into a local and copy it only on success.
template <class T>
bool number(const std::string& s, T& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

// Splits at the first x, so "1080x1920x2" leaves "1920x2" as the height, which is refused. width
// and height are written only after both sides pass, so a refused text leaves the caller's values
// alone.
bool parseFrameSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

// Nothing ties this text to the tables in parseOptions, so a new option has to be added in both.
std::string usageText() {
    return R"(usage: tarvex [options]

Plays Tarvex in a window; with no display it runs a headless demo that writes
screenshots.

  --frame WxH          device frame in pixels (default 1080x1920)
  --lang en|ja         device language (default: from the locale)
  --seed S             random seed
  --clock T            wall clock at start, seconds since the epoch
  --data-dir DIR       store and host logs (default: $XDG_DATA_HOME/tarvex)
  --assets DIR         packaged assets (default: the build's)
  --host FILE          host config JSON: {"missing": [...], "answers": {...}}
  --missing NAME       make a host method missing (repeatable)
  --answer NAME=JSON   set a host method's answer (repeatable)
  --country CC         the country the host reports
  --timezone TZ        the time zone the host reports
  --store-seed FILE    JSON of saved keys and values written before launch
  --record FILE        write a script that replays the session
  --mute               no sound

  --headless           no window, no audio device; driven by a script
  --frames N           stop after N frames
  --script FILE        events, one per line: at FRAME EVENT
  --dump-dir DIR       frame-NNNNNN.json/.png per dump and at the end,
                       store.json, host.jsonl
  --gallery DIR        render every gallery entry to DIR with an index.html
  --memory-log FILE    with --headless: resident memory every 600 frames
  --demo               the headless demo session
  --help, --version
)";
}

// A repeated option replaces its earlier value, except --missing and --answer, which append.
// --help and --version only set their flags, so a bad option after them still fails the parse.
Parsed<Options> parseOptions(const std::vector<std::string>& args) {
    Options o;
    using Setter = std::function<std::string(const std::string&)>;  // returns an error
    // The setter made here keeps a reference to a field of o, so o must not be moved until the
    // loop is done.
    auto text = [](std::string& field) {
        return [&field](const std::string& v) -> std::string {
            field = v;
            return {};
        };
    };
    const std::map<std::string, bool*> flags{{"--headless", &o.headless}, {"--mute", &o.mute},
                                             {"--help", &o.help},         {"-h", &o.help},
                                             {"--version", &o.version},   {"--demo", &o.demo}};
    const std::map<std::string, Setter> valued{
        {"--frames",
         [&](const std::string& v) -> std::string {
             int n = 0;
             if (!number(v, n) || n < 1) return "--frames needs a positive number of frames";
             o.frames = n;
             return {};
         }},
        {"--seed",
         [&](const std::string& v) -> std::string {
             std::uint64_t s = 0;
             // A minus sign is refused too, since from_chars reads one only for signed types.
             if (!number(v, s)) return "--seed needs an unsigned number";
             o.seed = s;
             return {};
         }},
        {"--clock",
         [&](const std::string& v) -> std::string {
             std::int64_t t = 0;
             if (!number(v, t) || t < 0 || t > kMaxClockSeconds) {
                 return "--clock needs seconds since the epoch, 0.." +
                        std::to_string(kMaxClockSeconds);
             }
             o.clock = t;
             return {};
         }},
        {"--lang",
         [&](const std::string& v) -> std::string {
             if (v == "en")
                 o.language = eng::Language::English;
             else if (v == "ja")
                 o.language = eng::Language::Japanese;
             else
                 return "--lang is en or ja";
             return {};
         }},
        {"--frame",
         [&](const std::string& v) -> std::string {
             if (!parseFrameSize(v, o.frameWidth, o.frameHeight)) {
                 return "--frame needs WIDTHxHEIGHT in pixels, e.g. 1080x2340 (16..8192 each)";
             }
             return {};
         }},
        {"--assets", text(o.assetDir)},
        {"--data-dir", text(o.dataDir)},
        {"--host", text(o.hostFile)},
        {"--store-seed", text(o.storeSeedFile)},
        {"--script", text(o.scriptFile)},
        {"--dump-dir", text(o.dumpDir)},
        {"--record", text(o.recordFile)},
        {"--gallery", text(o.galleryDir)},
        {"--memory-log", text(o.memoryLogFile)},
        {"--country",
         [&](const std::string& v) -> std::string {
             o.country = v;
             return {};
         }},
        {"--timezone",
         [&](const std::string& v) -> std::string {
             o.timeZone = v;
             return {};
         }},
        {"--missing",
         [&](const std::string& v) -> std::string {
             // A refused name ends the parse before it is stored, so each entry in o.missing has
             // passed methodError.
             if (auto e = methodError(v)) return "--missing: " + *e;
             o.missing.push_back(v);
             return {};
         }},
        {"--answer",
         [&](const std::string& v) -> std::string {
             const std::size_t eq = v.find('=');
             if (eq == std::string::npos)
                 return "--answer needs NAME=JSON, e.g. canShowRewardAd=false";
             const std::string name = v.substr(0, eq);
             const std::string json = v.substr(eq + 1);
             const auto value = parseJsonText(json);
             if (!value) {
                 // UTF-8 text that is not JSON gets a hint about quotes, because US alone is not
                 // JSON while "US" with its quotes is. For other bytes the parser's own error is
                 // shown.
                 return "--answer " + name + ": the value is " +
                        (isUtf8(json) ? "not JSON (texts need quotes: '\"US\"')" : value.error());
             }
             if (auto e = answerError(name, value.value())) return "--answer: " + *e;
             o.answers.emplace_back(name, value.value());
             return {};
         }},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // Only the first equals sign splits here: "--answer=canShowRewardAd=false" becomes the
        // option "--answer" and the value "canShowRewardAd=false", which its setter splits again.
        if (const std::size_t eq = arg.find('=');
            arg.starts_with("--") && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // Flags take no value: "--mute=1" passes this branch, is not in the other table and ends
        // as an unknown option.
        if (auto f = flags.find(arg); f != flags.end() && !inlineValue) {
            *f->second = true;
            continue;
        }
        auto v = valued.find(arg);
        if (v == valued.end())
            return Parsed<Options>::fail("unknown option " + args[i] + " (see --help)");
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // The next argument is consumed even if it starts with a dash, so "--clock -5" reaches
            // the setter and gets its range error.
            value = args[++i];
        } else {
            return Parsed<Options>::fail(arg + " needs a value");
        }
        if (std::string e = v->second(value); !e.empty()) return Parsed<Options>::fail(e);
    }
    if (!o.galleryDir.empty() && (!o.scriptFile.empty() || !o.dumpDir.empty())) {
        return Parsed<Options>::fail(
            "--gallery runs its own entries; it takes no --script or --dump-dir");
    }
    if (!o.memoryLogFile.empty() && !o.headless) {
        return Parsed<Options>::fail("--memory-log logs a --headless session");
    }
    return Parsed<Options>::ok(std::move(o));
}

}  // namespace tarvex::desktop
