/*
 * Writes a session out as a replayable script whose header holds the full command line, built from
 * the session's config, its launch store and the frame count.
 */
#include "desktop/record.h"

#include "desktop/dump_writer.h"
#include "desktop/json_text.h"
#include "desktop/session.h"
#include "desktop/store_seed.h"

namespace tarvex::desktop {
namespace {

// Quotes a word for a POSIX shell when it holds anything beyond letters, digits and / . - _.
// Inside single quotes a quote has to close, escape and reopen, so it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    if (s.empty()) return "''";
    for (char c : s) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '-' ||
              c == '_')) {
            std::string out = "'";
            for (char d : s) out += d == '\'' ? std::string("'\\''") : std::string(1, d);
            return out + "'";
        }
    }
    return s;
}

}  // namespace

bool writeRecord(const std::string& path, const Session& session, std::uint64_t frames,
                 std::string* error) {
    const SessionConfig& c = session.config();
    std::string replay =
        "tarvex --headless --frames " + std::to_string(frames) + " --seed " +
        std::to_string(c.seed) + " --clock " + std::to_string(c.clock) + " --frame " +
        std::to_string(c.frameWidth) + "x" + std::to_string(c.frameHeight) + " --lang " +
        (c.language == eng::Language::Japanese ? "ja" : "en") + " --script " + quoted(path);
    // The store file is written first, so if that fails no script is left naming a missing seed
    // file.
    if (!session.storeAtLaunch().empty()) {
        const std::string seedPath = path + ".store.json";
        if (!writeTextFile(seedPath, jsonText(storeToSeedJson(session.storeAtLaunch()), 2) + "\n",
                           error)) {
            return false;
        }
        replay += " --store-seed " + quoted(seedPath);
    }
    const auto& host = c.host;
    for (const std::string& m : host.config.missing) replay += " --missing " + m;
    for (const auto& [name, value] : host.config.answers) {
        replay += " --answer " + quoted(name + "=" + jsonText(value));
    }
    replay += " --country " + quoted(host.device.country) + " --timezone " +
              quoted(host.device.timeZone) + " --data-dir DIR";
    // recordText puts "# " before each header line, so the replay command sits in the script as a
    // comment.
    const std::string header = "Recorded by tarvex. Replay with a fresh data folder:\n  " + replay;
    return writeTextFile(path, recordText(session.applied(), header), error);
}

}  // namespace tarvex::desktop
