// PNG loading: the decoder on bytes in memory, then the same bytes as a
// packaged image through the texture cache and a drawn sprite. A file that
// does not decode must give the placeholder, never a crash or a null.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/ref.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "fuzz/fuzz_engine.h"

using tarvex::fuzz::check;

namespace {

eng::Scene& stage() {
    static eng::Scene* scene = [] {
        eng::Scene* s = eng::Scene::create();
        eng::Director::get().runWithScene(s);
        return s;
    }();
    return *scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvex::fuzz::engine();
    const std::vector<std::uint8_t> bytes(data, data + size);

    bool decodes = false;
    if (eng::Texture* texture = eng::decodePng(bytes, "fuzz")) {
        decodes = true;
        texture->retain();
        check(texture->width() > 0 && texture->height() > 0, "a decoded image has no pixels");
        check(texture->pixels().size() ==
                  std::size_t(texture->width()) * std::size_t(texture->height()) * 4,
              "a decoded image is not width x height RGBA");
        check(!texture->isPlaceholder(), "a decoded image is marked as the placeholder");
        texture->release();
    }
    // Frees the decoded image before the cache decodes its own.
    eng::ReleasePool::current().drain();

    tarvex::fuzz::writeFile(tarvex::fuzz::scratchDir() / "assets" / "fuzz.png",
                            tarvex::fuzz::asText(data, size));
    eng::Texture* cached = eng::TextureCache::get().addImage("fuzz.png");
    check(cached != nullptr, "the texture cache answered null");
    check(cached->isPlaceholder() != decodes, "the texture cache and the decoder disagree");
    eng::Sprite* sprite = eng::Sprite::create("fuzz.png");
    check(sprite != nullptr, "no sprite for a packaged image");
    stage().addChild(sprite);
    eng::Director::get().step(1.0f / 60.0f);
    sprite->removeFromParent();
    eng::TextureCache::get().removeAllTextures();
    eng::ReleasePool::current().drain();
    return 0;
}
