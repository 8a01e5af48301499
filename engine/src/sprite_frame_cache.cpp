/*
 * Loads sprite-sheet property lists and keeps their frames findable by name. readSheet parses a
 * list and records the outcome in sheets_, then addFrames turns the parsed data into SpriteFrames
 * held in frames_. The single-file and batch loaders share these two steps, but the batch reads
 * its new lists first so that their textures can be requested together.
 */
#include "engine/log.h"
#include "engine/resources.h"

namespace eng {
namespace {

// Keeps the trailing slash so a file name can be appended directly: "ui/hud.plist" gives "ui/",
// and a bare name gives "".
std::string folderOf(const std::string& name) {
    std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// "sheet.plist" -> "sheet.png", for sheets that do not name their texture.
std::string defaultTextureFor(const std::string& plist) {
    std::size_t dot = plist.find_last_of('.');
    std::size_t slash = plist.find_last_of('/');
    // A dot before the last slash belongs to a folder, so "v1.2/hud" becomes "v1.2/hud.png", not
    // "v1.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return plist + ".png";
    }
    return plist.substr(0, dot) + ".png";
}

}  // namespace

std::optional<SpriteFrameCache::LoadedSheet> SpriteFrameCache::readSheet(const std::string& plist) {
    auto text = Files::get().readText(plist);
    std::optional<SheetData> sheet;
    if (!text) {
        logLine("sprite sheet: " + plist + " is missing");
    } else if (!(sheet = parseSpriteSheet(*text))) {
        logLine("sprite sheet: " + plist + " is not a valid sprite-sheet property list");
    }
    // Remembered either way, so a bad sheet is reported once.
    sheets_[plist] = sheet.has_value();
    if (!sheet) return std::nullopt;
    std::string textureName = sheet->textureFile.empty() ? defaultTextureFor(plist)
                                                         : folderOf(plist) + sheet->textureFile;
    return LoadedSheet{std::move(*sheet), std::move(textureName)};
}

void SpriteFrameCache::addFrames(const LoadedSheet& sheet) {
    Texture* texture = TextureCache::get().addImage(sheet.textureName);
    for (const SheetFrame& f : sheet.data.frames) {
        addSpriteFrame(
            SpriteFrame::create(texture, f.rect, f.offset, f.sourceSize, f.name, f.rotated),
            f.name);
    }
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    auto known = sheets_.find(plist);
    // A list that failed before returns false here without being read again, until removeAll
    // forgets it.
    if (known != sheets_.end()) return known->second;
    std::optional<LoadedSheet> sheet = readSheet(plist);
    if (sheet) addFrames(*sheet);
    return sheet.has_value();
}

void SpriteFrameCache::addSpriteFramesWithFiles(const std::vector<std::string>& plists,
                                                const std::vector<std::string>& images) {
    std::vector<LoadedSheet> sheets;
    std::vector<std::string> textures;
    for (const std::string& plist : plists) {
        // Also skips a list repeated within plists, since readSheet has already recorded the first
        // one.
        if (sheets_.count(plist)) continue;
        if (std::optional<LoadedSheet> sheet = readSheet(plist)) {
            textures.push_back(sheet->textureName);
            sheets.push_back(std::move(*sheet));
        }
    }
    textures.insert(textures.end(), images.begin(), images.end());
    TextureCache::get().addImages(textures);
    for (const LoadedSheet& sheet : sheets) addFrames(sheet);
}

bool SpriteFrameCache::isLoaded(const std::string& plist) const {
    auto it = sheets_.find(plist);
    return it != sheets_.end() && it->second;
}

// The caller gets no reference of its own: replacing the name or calling removeAll releases the
// cache's.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retaining before the release below keeps a frame alive when it is added again under its own
    // name.
    frame->retain();
    auto [it, inserted] = frames_.emplace(name, frame);
    if (!inserted) {
        it->second->release();
        it->second = frame;
    }
}

void SpriteFrameCache::removeAll() {
    for (auto& entry : frames_) entry.second->release();
    frames_.clear();
    // Without this, addSpriteFramesWithFile would still return true for earlier sheets although
    // their frames are gone.
    sheets_.clear();
}

SpriteFrameCache::~SpriteFrameCache() {
    removeAll();
}

}  // namespace eng
