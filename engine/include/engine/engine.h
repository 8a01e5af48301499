#pragma once
// The engine context: everything the static accessors (Director::get(),
// Store::get(), TextureCache::get(), Audio::get(), Random::get(), ...) reach.
// Exactly one is current. Tests make a fresh one per case; front ends make
// one per process.
#include <memory>
#include <string>

#include "engine/geometry.h"

namespace eng {

class Audio;
class Clock;
class Director;
class Files;
class Random;
class SpriteFrameCache;
class Store;
class TextureCache;

struct EngineConfig {
    std::string assetRoot;  // folder of packaged files
    std::string storePath;  // "" keeps the store in memory
    Size framePixels{1080, 1920};
    std::uint64_t seed = 1;
    long long clock = -1;  // fixed wall clock (seconds); -1 follows the system
};

class Engine {
public:
    explicit Engine(const EngineConfig& config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    Director& director();
    Store& store();
    Audio& audio();
    Files& files();
    TextureCache& textures();
    SpriteFrameCache& frames();
    Random& random();
    Clock& clock();
    const EngineConfig& config() const { return config_; }

private:
    struct Parts;
    EngineConfig config_;
    std::unique_ptr<Parts> parts_;
    Engine* previous_ = nullptr;
};

}  // namespace eng
