#pragma once
// The maker's web site and support mail, and the fixed paths under the site.
#include <string>

namespace tarvex {

inline constexpr char kMakerSite[] = "https://www.velmorak.example";
inline constexpr char kSupportMail[] = "support@velmorak.example";

inline constexpr char kAppPagePath[] = "/app/";
inline constexpr char kSharePath[] = "/share/?name=tarvex";
inline constexpr char kPrivacyPolicyPath[] = "/gameprivacy/";
inline constexpr char kPrivacyToolsPath[] = "/gameprivacy/tools.php";

// The site address followed by `path`.
inline std::string makerSiteURL(const char* path) {
    return std::string(kMakerSite) + path;
}

}  // namespace tarvex
