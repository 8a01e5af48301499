/*
 * Wraps the engine's store in typed reads and writes, and builds the accessors for the version,
 * the review counter and the tips counter on them. A write first checks its key against the save
 * groups open on its thread, then sets the value and flushes the store. Reads skip that check, and
 * the two counters are clamped when read, not when written.
 */
#include "services/saved_state.h"

#include <cassert>

#include "engine/store.h"
#include "services/helper.h"
#include "services/save_groups.h"
#include "services/saved_bounds.h"

namespace tarvex {

bool readBool(const std::string& key, bool def) {
    return eng::Store::get().getBoolForKey(key, def);
}

int readInt(const std::string& key, int def) {
    return eng::Store::get().getIntegerForKey(key, def);
}

std::string readString(const std::string& key, const std::string& def) {
    return eng::Store::get().getStringForKey(key, def);
}

namespace {

void checkGroup(const std::string& key) {
    // Under NDEBUG the assert compiles to nothing, which is why key is also cast to void below.
    assert(mayWriteInOpenGroups(key) &&
           "a key written in a SaveBatch must be listed in its group (save_groups.cpp)");
    (void)key;
}

}  // namespace

void writeBool(const std::string& key, bool value) {
    checkGroup(key);
    eng::Store& store = eng::Store::get();
    store.setBoolForKey(key, value);
    store.flush();
}

void writeInt(const std::string& key, int value) {
    checkGroup(key);
    eng::Store& store = eng::Store::get();
    store.setIntegerForKey(key, value);
    store.flush();
}

void writeString(const std::string& key, const std::string& value) {
    checkGroup(key);
    eng::Store& store = eng::Store::get();
    store.setStringForKey(key, value);
    store.flush();
}

}  // namespace tarvex

using namespace tarvex;

namespace {

// The review prompt's counter: -1 declined for good, 0..3 launches counted,
// 4 the request is due.
constexpr int kReviewDeclined = -1;
constexpr int kReviewDue = 4;
// The tips counter: -1 the movement tip declined for good, 0..3 finished
// runs counted, 3 the tip is due.
constexpr int kTipsDeclined = -1;
constexpr int kTipsDue = 3;

}  // namespace

std::string Helper::getCurrentVersion() {
    return readString(key::kVersion, kNoVersion);
}
void Helper::saveCurrentVersion(std::string version) {
    writeString(key::kVersion, version);
}

int Helper::getCurrentReview() {
    // A stored 9 reads as 4, a stored -5 as -1, and a missing key as 0.
    return readIntInRange(key::kReview, 0, kReviewDeclined, kReviewDue);
}
void Helper::saveCurrentReview(int review) {
    writeInt(key::kReview, review);
}

int Helper::getGameOverCount() {
    // creditRun adds one to this count while it is 0 to 2, so the clamp also bounds what it writes
    // back.
    return readIntInRange(key::kGameOverCount, 0, kTipsDeclined, kTipsDue);
}
void Helper::saveGameOverCount(int count) {
    writeInt(key::kGameOverCount, count);
}
