#include "engine/engine.h"

#include <cassert>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/resources.h"
#include "engine/seams.h"
#include "engine/store.h"
#include "engine/view.h"

namespace eng {
namespace {

Engine* gCurrent = nullptr;
// Set while the current engine tears itself down: objects destroyed then
// (caches, lingering references) must not reach back into it.
bool gTearingDown = false;

}  // namespace

// Declared in destruction order's reverse: the director goes first, since
// scenes it drops may still use the caches and the store.
struct Engine::Parts {
    Files files;
    Store store;
    Audio audio;
    TextureCache textures;
    SpriteFrameCache frames;
    Random random;
    Clock clock;
    Director director;
};

Engine::Engine(const EngineConfig& config) : config_(config), previous_(gCurrent) {
    assert(!gTearingDown && "an Engine cannot be created while another is being destroyed");
    parts_ = std::make_unique<Parts>();
    gCurrent = this;
    parts_->files.setAssetRoot(config_.assetRoot);
    parts_->store.open(config_.storePath);
    parts_->random.seed(config_.seed);
    if (config_.clock >= 0) parts_->clock.set(config_.clock);
    // A view always exists so that layers created before a front end
    // configures one still get a size; the game sets its design resolution
    // on this view.
    View* view = View::create("tarvex", config_.framePixels);
    parts_->director.setView(view);
}

Engine::~Engine() {
    assert(gCurrent == this && "engines must be destroyed in reverse order of creation");
    parts_->director.end();
    ReleasePool::current().drain();
    gTearingDown = true;
    parts_.reset();
    ReleasePool::current().drain();
    gTearingDown = false;
    gCurrent = previous_;
}

Engine& Engine::current() {
    assert(exists() && "no current Engine: construct an eng::Engine (tests: tvx::test::Harness)");
    return *gCurrent;
}

bool Engine::exists() {
    return gCurrent != nullptr && !gTearingDown;
}

Director& Engine::director() {
    return parts_->director;
}
Store& Engine::store() {
    return parts_->store;
}
Audio& Engine::audio() {
    return parts_->audio;
}
Files& Engine::files() {
    return parts_->files;
}
TextureCache& Engine::textures() {
    return parts_->textures;
}
SpriteFrameCache& Engine::frames() {
    return parts_->frames;
}
Random& Engine::random() {
    return parts_->random;
}
Clock& Engine::clock() {
    return parts_->clock;
}

Director& Director::get() {
    return Engine::current().director();
}
Director* Director::getIfAlive() {
    return Engine::exists() ? &Engine::current().director() : nullptr;
}
Store& Store::get() {
    return Engine::current().store();
}
Audio& Audio::get() {
    return Engine::current().audio();
}
Files& Files::get() {
    return Engine::current().files();
}
TextureCache& TextureCache::get() {
    return Engine::current().textures();
}
SpriteFrameCache& SpriteFrameCache::get() {
    return Engine::current().frames();
}
Random& Random::get() {
    return Engine::current().random();
}
Clock& Clock::get() {
    return Engine::current().clock();
}

}  // namespace eng
