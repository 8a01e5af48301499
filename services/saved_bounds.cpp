/*
 * Clamps saved integers as they are read, and keeps the log short by remembering the last damaged
 * value seen under a key. A sound read erases that memory, and one mutex guards it for all
 * threads.
 */
#include "services/saved_bounds.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/log.h"
#include "services/saved_state.h"
#include "services/text_format.h"

namespace tarvex {
namespace {

// Reads come from the engine's thread and from host callbacks alike. The map
// holds at most one entry per saved key, a fixed set.
struct DamageSeen {
    std::mutex mutex;
    std::map<std::string, std::string> valueByKey;
};

DamageSeen& damageSeen() {
    static DamageSeen seen;
    return seen;
}

}  // namespace

bool firstSightOfDamage(const std::string& key, const std::string& value) {
    DamageSeen& seen = damageSeen();
    std::lock_guard lock(seen.mutex);
    // try_emplace leaves an existing entry as it was, so the old value is still there to compare:
    // 9, 9, 12 under one key answer true, false, true.
    const auto [it, inserted] = seen.valueByKey.try_emplace(key, value);
    if (inserted) return true;
    if (it->second == value) return false;
    it->second = value;
    return true;
}

void forgetDamage(const std::string& key) {
    DamageSeen& seen = damageSeen();
    std::lock_guard lock(seen.mutex);
    seen.valueByKey.erase(key);
}

int readIntInRange(const std::string& key, int def, int low, int high) {
    // The default goes through the same range test as a stored value.
    const int stored = readInt(key, def);
    if (stored >= low && stored <= high) {
        forgetDamage(key);
        return stored;
    }
    const int clamped = std::clamp(stored, low, high);
    if (firstSightOfDamage(key, std::to_string(stored))) {
        eng::logLine(formatText("saved \"%s\" holds %d, outside %d..%d: read as %d", key.c_str(),
                                stored, low, high, clamped));
    }
    return clamped;
}

}  // namespace tarvex
