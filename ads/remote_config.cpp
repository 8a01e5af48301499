#include "services/helper.h"
#include "services/save_groups.h"
#include "services/saved_state.h"

using namespace tarvex;

namespace {

constexpr int kNewAppIdKind = 1;
constexpr int kNewAppNameKind = 2;

// A null text from the host counts as empty.
std::string textOf(const char* value) {
    return value != nullptr ? value : "";
}

}  // namespace

void Helper::processRemoteConfig(int kind, const char* value) {
    if (kind != kNewAppIdKind && kind != kNewAppNameKind) return;
    // The comparison and the writes are one step, and a new identifier with
    // the notice flags it raises is one commit: a kill between them would
    // leave an identifier that no later push announces again.
    SaveBatch batch(SaveGroup::NewApp);
    const std::string current = kind == kNewAppIdKind ? getNewAppId() : getNewAppName();
    const std::string text = textOf(value);
    if (text.empty() || text == current) return;
    if (kind == kNewAppNameKind) {
        saveNewAppName(text.c_str());
        return;
    }
    saveNewAppId(text.c_str());
    // The first identifier an installation receives is news to nobody.
    if (current == kNoNewAppId) return;
    writeBool(key::kNewAppWeb, true);
    writeBool(key::kNewAppStore, true);
    writeInt(key::kPopupNewApp, 0);
}

std::string Helper::getNewAppId() {
    return readString(key::kNewAppId, kNoNewAppId);
}
std::string Helper::getNewAppName() {
    return readString(key::kNewAppName, "");
}
void Helper::saveNewAppId(const char* appId) {
    writeString(key::kNewAppId, textOf(appId));
}
void Helper::saveNewAppName(const char* name) {
    writeString(key::kNewAppName, textOf(name));
}

bool Helper::shouldCheckNewAppAtWeb() {
    return readBool(key::kNewAppWeb, false);
}
void Helper::setCheckNewAppAtWeb(bool check) {
    writeBool(key::kNewAppWeb, check);
}
bool Helper::shouldCheckNewAppAtStore() {
    return readBool(key::kNewAppStore, false);
}
void Helper::setCheckNewAppAtStore(bool check) {
    writeBool(key::kNewAppStore, check);
}
