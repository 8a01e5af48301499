#include "desktop/app_links.h"

namespace tarvex::desktop {
namespace {

constexpr std::size_t kMaxIdentifierLength = 255;  // bytes
// Placeholders, like the desktop's ads: a reserved domain that opens nowhere
// real. An identifier needs no escaping in a path.
constexpr char kStorePagePrefix[] = "https://store.example/apps/";
constexpr char kAppPageSuffix[] = "/open";

bool isWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

bool isAppIdentifier(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdentifierLength) return false;
    bool segmentEmpty = true;
    for (const char c : id) {
        if (c == '.') {
            if (segmentEmpty) return false;
            segmentEmpty = true;
        } else if (isWordCharacter(c)) {
            segmentEmpty = false;
        } else {
            return false;
        }
    }
    return !segmentEmpty;
}

std::optional<std::string> storePageLink(std::string_view id) {
    if (!isAppIdentifier(id)) return std::nullopt;
    return kStorePagePrefix + std::string(id);
}

std::optional<std::string> appLink(std::string_view id) {
    if (!isAppIdentifier(id)) return std::nullopt;
    return kStorePagePrefix + std::string(id) + kAppPageSuffix;
}

}  // namespace tarvex::desktop
