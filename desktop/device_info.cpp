/*
 * Collects the device details from the system and the environment, giving each source that can
 * fail a fallback. detectDeviceInfo does the reading and passes plain texts to countryFromLocale
 * and timeZoneFrom, which depend on nothing but their arguments.
 */
#include "desktop/device_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#ifndef TARVEX_VERSION
// Applies only when the build does not define the version itself.
#define TARVEX_VERSION "0.0.0"
#endif

namespace tarvex::desktop {
namespace {

// Returns a view into the argument, so the text behind it must outlive the result. The casts are
// needed because isspace is undefined for negative char values.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string firstLineOf(const char* path) {
    std::ifstream in(path);
    std::string line;
    // A file that cannot be opened leaves the line empty, so callers see it the same way as a
    // blank first line.
    if (in) std::getline(in, line);
    return std::string(trim(line));
}

std::string zoneFromPath(std::string_view path) {
    constexpr std::string_view marker = "zoneinfo/";
    const std::size_t at = path.find(marker);
    return at == std::string_view::npos ? std::string()
                                        : std::string(path.substr(at + marker.size()));
}

}  // namespace

std::string environmentLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return {};
}

std::string countryFromLocale(std::string_view locale) {
    const std::size_t underscore = locale.find('_');
    if (underscore == std::string_view::npos) return {};
    std::string_view rest = locale.substr(underscore + 1);
    // For "en_US.UTF-8" the rest is "US.UTF-8" and is cut at the dot to "US". Without a dot or @
    // the search gives npos and the whole rest is kept.
    rest = rest.substr(0, rest.find_first_of(".@"));
    // Regions that are not two letters are refused, so "es_419" gives an empty country.
    if (rest.size() != 2) return {};
    std::string country;
    for (char c : rest) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
        country += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return country;
}

eng::Language languageFromLocale(std::string_view locale) {
    return locale.starts_with("ja") ? eng::Language::Japanese : eng::Language::English;
}

std::string timeZoneFrom(std::string_view tzVariable, std::string_view etcTimezone,
                         std::string_view localtimeTarget) {
    std::string_view tz = trim(tzVariable);
    if (tz.starts_with(':')) tz.remove_prefix(1);
    if (!tz.empty()) {
        if (tz.front() == '/') {
            // An absolute path with no zoneinfo/ in it names no zone, so the search goes on to the
            // other sources instead of returning.
            std::string zone = zoneFromPath(tz);
            if (!zone.empty()) return zone;
        } else {
            return std::string(tz);
        }
    }
    if (!trim(etcTimezone).empty()) return std::string(trim(etcTimezone));
    std::string zone = zoneFromPath(localtimeTarget);
    return zone.empty() ? "UTC" : zone;
}

DeviceInfo detectDeviceInfo() {
    DeviceInfo info;
    utsname u{};
    if (uname(&u) == 0) info.osVersion = std::string(u.sysname) + " " + u.release;
    info.deviceName = firstLineOf("/sys/class/dmi/id/product_name");
    if (info.deviceName.empty()) info.deviceName = "Desktop";
    info.appVersion = TARVEX_VERSION;
    info.country = countryFromLocale(environmentLocale());
    char link[512] = {};
    // readlink writes no terminator and returns -1 when the path is not a link, so the view below
    // is built from n and only when it is positive.
    const ssize_t n = readlink("/etc/localtime", link, sizeof link - 1);
    const char* tz = std::getenv("TZ");
    info.timeZone =
        timeZoneFrom(tz ? tz : "", firstLineOf("/etc/timezone"),
                     n > 0 ? std::string_view(link, std::size_t(n)) : std::string_view());
    return info;
}

}  // namespace tarvex::desktop
