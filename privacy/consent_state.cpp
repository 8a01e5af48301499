#include "services/helper.h"
#include "services/saved_state.h"

using namespace tarvex;

bool Helper::hasPassedGDPRNotice() {
    return readBool(key::kPassGdprNotice, false);
}
void Helper::setPassedGDPRNotice() {
    writeBool(key::kPassGdprNotice, true);
}

bool Helper::hasConsent() {
    return readBool(key::kHasConsent, kConsentByDefault);
}

// Only data saved by an earlier version holds an acceptance time.
bool Helper::isConsented() {
    return readInt(key::kConsentTime, 0) > 0;
}
void Helper::saveConsentTime(long seconds) {
    writeInt(key::kConsentTime, narrowTime(seconds));
}

// The host keeps these two flags in the game's store on its own behalf.
bool Helper::isNotificationPermissionRequested() {
    return readBool(key::kNotificationRequested, false);
}
void Helper::requestedNotificationPermission() {
    writeBool(key::kNotificationRequested, true);
}
void Helper::setNoMoreLogin(bool noMore) {
    writeBool(key::kNoMoreLogin, noMore);
}
bool Helper::getNoMoreLogin() {
    return readBool(key::kNoMoreLogin, false);
}
