/*
 * Builds the configuration of a session from the parsed command line. Options that were given win
 * over defaults from the environment, the clock and the locale. The store seed and host files are
 * read here, so a bad file or a data folder that cannot be made is reported before any session
 * exists.
 */
#include "desktop/session_setup.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "desktop/device_info.h"

namespace tarvex::desktop {

// A variable that is set but empty counts as unset. With neither variable usable, the folder lies
// under the current directory.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/tarvex";
    }
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/tarvex";
}

Parsed<SessionConfig> sessionConfigFrom(const Options& o, bool interactive,
                                        const std::string& defaultAssetDir) {
    SessionConfig c;
    c.assetDir = o.assetDir.empty() ? defaultAssetDir : o.assetDir;
    const std::string dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    std::error_code ec;
    // A folder that already exists is no error. The error_code overload reports failure without
    // throwing.
    std::filesystem::create_directories(dataDir, ec);
    if (ec)
        return Parsed<SessionConfig>::fail("cannot make the data folder " + dataDir + ": " +
                                           ec.message());
    c.storePath = dataDir + "/store.sqlite";
    c.frameWidth = o.frameWidth;
    c.frameHeight = o.frameHeight;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    c.clock = o.clock.value_or(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    // Without a given seed, a window differs from run to run by the microsecond time, while a
    // headless run gets 1 and so can be repeated.
    c.seed = o.seed.value_or(
        interactive
            ? std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count())
            : 1);
    c.language = o.language.value_or(languageFromLocale(environmentLocale()));

    if (!o.storeSeedFile.empty()) {
        auto seed = loadStoreSeed(o.storeSeedFile);
        if (!seed) return Parsed<SessionConfig>::fail(seed.error());
        c.storeSeed = std::move(seed).value();
    }
    if (!o.hostFile.empty()) {
        auto host = loadHostConfig(o.hostFile);
        if (!host) return Parsed<SessionConfig>::fail(host.error());
        c.host.config = std::move(host).value();
    }
    // Applied after the host file, so an answer on the command line replaces the file's answer of
    // the same name, while missing names add to the file's set.
    for (const std::string& m : o.missing) c.host.config.missing.insert(m);
    for (const auto& [name, value] : o.answers) c.host.config.answers[name] = value;

    c.host.device = detectDeviceInfo();
    if (o.country) c.host.device.country = *o.country;
    if (o.timeZone) c.host.device.timeZone = *o.timeZone;
    c.host.dataDir = dataDir;
    c.host.interactive = interactive;
    c.host.keepCalls = !o.dumpDir.empty();
    c.keepAppliedEvents = !o.recordFile.empty();
    return Parsed<SessionConfig>::ok(std::move(c));
}

}  // namespace tarvex::desktop
