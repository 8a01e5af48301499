#pragma once
// What the desktop host reports about the device: read from the system and
// the environment, each overridable by a flag or a host answer.
#include <string>
#include <string_view>

#include "engine/application.h"

namespace tarvex::desktop {

struct DeviceInfo {
    std::string osVersion;   // "Linux 6.1.0-18-amd64"
    std::string deviceName;  // the machine's product name, else "Desktop"
    std::string appVersion;  // the build's project version
    std::string country;     // "US" from "en_US.UTF-8"; empty when the locale has none
    std::string timeZone;    // "America/Los_Angeles"; "UTC" when nothing says otherwise
};

DeviceInfo detectDeviceInfo();

// The locale the environment selects for messages: LC_ALL, LC_MESSAGES, then
// LANG (the first that is set and not empty).
std::string environmentLocale();
// "en_US.UTF-8" -> "US", "ja_JP" -> "JP"; "C", "POSIX", "en" -> "".
std::string countryFromLocale(std::string_view locale);
// "ja_JP.UTF-8" -> Japanese; anything else English.
eng::Language languageFromLocale(std::string_view locale);
// TZ as the environment gives it (":Europe/Paris", "/usr/share/zoneinfo/Asia/Tokyo",
// "UTC"), else the zone named by /etc/timezone's text or the /etc/localtime
// link target; "UTC" when all are empty.
std::string timeZoneFrom(std::string_view tzVariable, std::string_view etcTimezone,
                         std::string_view localtimeTarget);

}  // namespace tarvex::desktop
