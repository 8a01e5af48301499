#pragma once
// Packaged files and the caches built from them. Every failure is soft: one
// log line naming the file, and a visible placeholder (textures) or an empty
// result (files, sheets).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/texture.h"

namespace eng {

// Read-only access to the packaged asset folder. Names are relative paths
// ("ogg/coin.ogg", "Localized_en"); absolute names and names that climb out
// of the folder ("..") are refused.
class Files {
public:
    static Files& get();
    void setAssetRoot(std::string dir);
    const std::string& assetRoot() const { return root_; }
    bool exists(const std::string& name) const;
    // The path on disk of an asset, or empty when refused or missing.
    std::string fullPath(const std::string& name) const;
    std::optional<std::vector<std::uint8_t>> readBytes(const std::string& name) const;
    std::optional<std::string> readText(const std::string& name) const;
    // Font files: a system font path the game names ("/system/fonts/X.ttf")
    // resolves to "fonts/X.ttf" among the assets when shipped, else to the
    // default "fonts/system.ttf". Relative names resolve as assets (or the
    // default when missing). Returns the path on disk, or empty when not even
    // the default font is there.
    std::string resolveFont(const std::string& fontPath) const;
    static constexpr const char* kDefaultFont = "fonts/system.ttf";
    // Fonts asked, in order, for characters the label's own font lacks
    // (a Latin font backed by a Japanese one). Asset names; missing ones are
    // skipped.
    void setFallbackFonts(std::vector<std::string> names);
    const std::vector<std::string>& fallbackFonts() const { return fallbacks_; }
    std::vector<std::string> fallbackFontPaths() const;

private:
    std::string root_;
    std::vector<std::string> fallbacks_{"fonts/fallback.ttf"};
};

// PNG decoding (libpng). Returns null for data that is not a valid PNG.
Texture* decodePng(const std::vector<std::uint8_t>& bytes, const std::string& debugName);
// The same decoding to straight RGBA8 rows, touching no engine state: safe on
// any thread.
struct DecodedImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
std::optional<DecodedImage> decodePngPixels(const std::vector<std::uint8_t>& bytes);

class TextureCache {
public:
    static TextureCache& get();
    // Loads once per name; a missing or undecodable file gives the shared
    // placeholder texture (logged once per name).
    Texture* addImage(const std::string& file);
    // The same for several files at once: those not cached yet are read and
    // decoded on a few threads, then enter the cache in the order given (as
    // one addImage after another would, with the same log lines).
    void addImages(const std::vector<std::string>& files);
    // Starts reading and decoding those not cached yet on a few threads and
    // returns at once. Each enters the cache only when addImage or addImages
    // names it (waiting for its decoding if need be), so the cache fills and
    // logs in the order the code asks, as without a prefetch. What is never
    // asked for is dropped with the cache's textures.
    void prefetchImages(const std::vector<std::string>& files);
    // Starts the threads those two decode on ahead of their work. A thread
    // started while another loads a library (the GL driver) waits for the
    // whole loading: a start that opens the renderer beside the game's boot
    // calls this first.
    static void parkDecodeThreads();
    Texture* getTextureForKey(const std::string& file) const;
    void removeAllTextures();
    std::size_t size() const { return textures_.size(); }
    ~TextureCache();

private:
    struct Decoded {
        std::optional<DecodedImage> image;
        bool found = false;  // the file exists, decodable or not
    };
    struct Prefetch;
    struct Prefetched {
        std::shared_ptr<Prefetch> batch;
        std::size_t index = 0;
    };
    static Decoded readAndDecode(const Files& files, const std::string& file);
    // The prefetched result for the file, waiting for it; null when the file
    // was not prefetched.
    std::optional<Decoded> takePrefetched(const std::string& file);
    void insert(const std::string& file, std::optional<DecodedImage> image, bool found);
    std::map<std::string, Texture*> textures_;
    std::map<std::string, Prefetched> prefetched_;
};

// Parses sheet text into frames (no texture binding); exposed for tests and
// fuzzing. Returns nullopt for malformed input, a metadata format other than
// 2, or any internal DTD subset or entity declaration (refused by looking at
// the raw text before parsing; the parser itself never reads a DTD).
struct SheetFrame {
    std::string name;
    Rect rect;  // pixels, origin top-left
    Vec2 offset;
    Size sourceSize;
    bool rotated = false;
};
struct SheetData {
    std::string textureFile;
    std::vector<SheetFrame> frames;
};
std::optional<SheetData> parseSpriteSheet(const std::string& xml);

// Sprite-sheet frames by name. Sheets are XML property lists (parsed with a
// real XML parser; no DTD processing, no entity expansion): a dict with
// "frames" (name -> {frame, offset, rotated, sourceColorRect, sourceSize})
// and "metadata" (textureFileName, size, format).
class SpriteFrameCache {
public:
    static SpriteFrameCache& get();
    // Loads every frame of the sheet; the texture is the one the sheet names,
    // beside it. Returns false (and logs) for a missing or malformed sheet.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Several sheets, then the images after them: every texture is decoded
    // in one parallel pass (TextureCache::addImages), sheets' first.
    void addSpriteFramesWithFiles(const std::vector<std::string>& plists,
                                  const std::vector<std::string>& images);
    bool isLoaded(const std::string& plist) const;
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeAll();
    std::size_t size() const { return frames_.size(); }
    ~SpriteFrameCache();

private:
    struct LoadedSheet {
        SheetData data;
        std::string textureName;
    };
    // Reads and parses a sheet not seen before, logging a bad one once.
    std::optional<LoadedSheet> readSheet(const std::string& plist);
    void addFrames(const LoadedSheet& sheet);
    std::map<std::string, SpriteFrame*> frames_;
    std::map<std::string, bool> sheets_;
};

}  // namespace eng
