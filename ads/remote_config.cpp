#include <string_view>

#include "engine/log.h"
#include "services/helper.h"
#include "services/save_groups.h"
#include "services/saved_bounds.h"
#include "services/saved_state.h"

using namespace tarvex;

namespace {

constexpr int kNewAppIdKind = 1;
constexpr int kNewAppNameKind = 2;

// The identifier goes to the store opener as it is, so only an application
// identifier is kept: letters, digits and underscores in dot-separated
// segments ("com.velmorak.catcafe"). An address, a path or a mail link is not
// one, whatever the remote service says.
constexpr std::size_t kMaxAppIdLength = 255;  // bytes
constexpr int kMinAppIdSegments = 2;
// The name is shown on a button of the title and the menu.
constexpr std::size_t kMaxAppNameLength = 40;  // characters
// How much of a refused value a log line shows.
constexpr std::size_t kLoggedExcerpt = 64;  // bytes

// A null text from the host counts as empty.
std::string textOf(const char* value) {
    return value != nullptr ? value : "";
}

// ASCII only, whatever the process's locale says.
bool isWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isAppIdentifier(std::string_view text) {
    if (text.empty() || text.size() > kMaxAppIdLength) return false;
    int segments = 1;
    bool segmentEmpty = true;
    for (const char c : text) {
        if (c == '.') {
            if (segmentEmpty) return false;
            ++segments;
            segmentEmpty = true;
        } else if (isWordCharacter(c)) {
            segmentEmpty = false;
        } else {
            return false;
        }
    }
    return !segmentEmpty && segments >= kMinAppIdSegments;
}

// Bytes of the UTF-8 sequence that starts at `i`; a byte that starts no
// valid sequence stands alone.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80         ? 1
                               : lead >> 5 == 0x6  ? 2
                               : lead >> 4 == 0xE  ? 3
                               : lead >> 3 == 0x1E ? 4
                                                   : 1;
    if (i + length > text.size()) return 1;
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

// C0 controls, DEL and the C1 controls (U+0080..U+009F).
bool isControl(std::string_view character) {
    const auto first = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return first < 0x20 || first == 0x7F;
    return character.size() == 2 && first == 0xC2 &&
           static_cast<unsigned char>(character[1]) < 0xA0;
}

// One pass of cleanAppName.
std::string withoutControlsOnce(std::string_view text) {
    std::string name;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size() && characters < kMaxAppNameLength;) {
        const std::size_t length = sequenceLength(text, i);
        const std::string_view character = text.substr(i, length);
        i += length;
        if (isControl(character)) continue;
        name += character;
        ++characters;
    }
    return name;
}

// The name without control characters, cut after kMaxAppNameLength
// characters (never inside one). Repeated until nothing changes: a control
// dropped from between two stray bytes can join them into a control of their
// own ("\xC2", "\x0F", "\x86" leave U+0086), which a saved name must not
// hold either. Each pass that changes the name shortens it, so this ends.
std::string cleanAppName(std::string_view text) {
    std::string name = withoutControlsOnce(text);
    for (std::string again = withoutControlsOnce(name); again != name;
         again = withoutControlsOnce(name))
        name = std::move(again);
    return name;
}

// A value for a log line: bounded, printable ASCII only.
std::string excerpt(std::string_view text) {
    std::string out;
    for (const char c : text.substr(0, kLoggedExcerpt)) {
        out += c >= ' ' && c <= '~' ? c : '?';
    }
    if (text.size() > kLoggedExcerpt) out += "...";
    return out;
}

}  // namespace

void Helper::processRemoteConfig(int kind, const char* value) {
    if (kind != kNewAppIdKind && kind != kNewAppNameKind) return;
    // The comparison and the writes are one step, and a new identifier with
    // the notice flags it raises is one commit: a kill between them would
    // leave an identifier that no later push announces again.
    SaveBatch batch(SaveGroup::NewApp);
    const std::string text = textOf(value);
    if (text.empty()) return;
    if (kind == kNewAppNameKind) {
        const std::string name = cleanAppName(text);
        if (name.empty() || name == getNewAppName()) return;
        saveNewAppName(name.c_str());
        return;
    }
    if (!isAppIdentifier(text)) {
        eng::logLine("remote new-app id refused, not an application identifier: \"" +
                     excerpt(text) + "\"");
        return;
    }
    const std::string current = getNewAppId();
    if (text == current) return;
    saveNewAppId(text.c_str());
    // The first identifier an installation receives is news to nobody.
    if (current == kNoNewAppId) return;
    writeBool(key::kNewAppWeb, true);
    writeBool(key::kNewAppStore, true);
    writeInt(key::kPopupNewApp, 0);
}

std::string Helper::getNewAppId() {
    // A value saved before identifiers were checked, or edited since, counts
    // as no identifier rather than reach the store opener. An empty text
    // could open nothing and keeps its meaning.
    const std::string id = readString(key::kNewAppId, kNoNewAppId);
    if (id.empty() || id == kNoNewAppId || isAppIdentifier(id)) {
        forgetDamage(key::kNewAppId);
        return id;
    }
    if (firstSightOfDamage(key::kNewAppId, id)) {
        eng::logLine("saved \"new_app_id\" is not an application identifier: \"" + excerpt(id) +
                     "\"; read as none");
    }
    return kNoNewAppId;
}
std::string Helper::getNewAppName() {
    return cleanAppName(readString(key::kNewAppName, ""));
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
