#include <string>

#include "app/app_platform.h"
#include "services/helper.h"
#include "services/save_groups.h"
#include "services/saved_state.h"

using namespace tarvex;

namespace {

// Byte-exact: the host reports the two-letter upper-case country code.
constexpr char kUnitedStates[] = "US";
constexpr const char* kCaliforniaTimeZones[] = {"America/Los_Angeles", "US/Pacific"};

std::string textOf(const char* value) {
    return value != nullptr ? value : "";
}

bool isCaliforniaTimeZone(const std::string& zone) {
    for (const char* candidate : kCaliforniaTimeZones) {
        if (zone == candidate) return true;
    }
    return false;
}

}  // namespace

void Helper::setPrivacyAreaUser() {
    // The host first: no host call is made while a batch holds the store.
    const std::string country = textOf(AppPlatform::getUserCountry());
    const std::string zone = textOf(AppPlatform::getUserTimeZone());
    SaveBatch batch(SaveGroup::PrivacyRegion);
    const bool californian = readBool(key::kIsCcpaUser, false);
    const bool american = readBool(key::kIsUsaUser, false);
    // Both flags only ever rise: a player once classified stays classified.
    if (!american && country == kUnitedStates) writeBool(key::kIsUsaUser, true);
    if (californian) return;
    if (country == kUnitedStates && isCaliforniaTimeZone(zone)) writeBool(key::kIsCcpaUser, true);
}

bool Helper::isCCPAUser() {
    return readBool(key::kIsCcpaUser, false);
}
