// Sprite-sheet property lists: the parser, the frame cache that loads a sheet
// file, and sprites cut from the frames and drawn. Any entity declaration is
// refused before parsing, so no input can expand into a bomb.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/ref.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "fuzz/fuzz_engine.h"

using tarvex::fuzz::check;

namespace {

bool declaresAnEntity(const std::string& xml) {
    static const std::string kMarker = "<!ENTITY";
    return std::search(xml.begin(), xml.end(), kMarker.begin(), kMarker.end(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           }) != xml.end();
}

eng::Scene& stage() {
    static eng::Scene* scene = [] {
        eng::Scene* s = eng::Scene::create();
        eng::Director::get().runWithScene(s);
        return s;
    }();
    return *scene;
}

// Cuts a sprite from every frame and draws them once.
void drawFrames(const eng::SheetData& sheet) {
    eng::Texture* texture = eng::Texture::placeholder();
    auto* holder = eng::Node::create();
    for (const eng::SheetFrame& f : sheet.frames) {
        eng::SpriteFrame* frame =
            eng::SpriteFrame::create(texture, f.rect, f.offset, f.sourceSize, f.name, f.rotated);
        if (!frame) continue;
        holder->addChild(eng::Sprite::createWithSpriteFrame(frame));
    }
    stage().addChild(holder);
    eng::Director::get().step(1.0f / 60.0f);
    holder->removeFromParent();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvex::fuzz::engine();
    const std::string xml(tarvex::fuzz::asText(data, size));

    const std::optional<eng::SheetData> sheet = eng::parseSpriteSheet(xml);
    if (declaresAnEntity(xml)) check(!sheet, "a sheet declaring an entity was accepted");
    if (sheet) {
        for (const eng::SheetFrame& f : sheet->frames) {
            check(!(f.rect.size.width < 0) && !(f.rect.size.height < 0),
                  "a frame of negative size was accepted");
        }
        drawFrames(*sheet);
    }

    // The same text as a packaged sheet file, as the boot screen loads it.
    tarvex::fuzz::writeFile(tarvex::fuzz::scratchDir() / "assets" / "fuzz.plist", xml);
    auto& frames = eng::SpriteFrameCache::get();
    check(frames.addSpriteFramesWithFile("fuzz.plist") == sheet.has_value(),
          "the frame cache and the parser disagree about a sheet");
    if (sheet) {
        for (const eng::SheetFrame& f : sheet->frames) {
            check(frames.getSpriteFrameByName(f.name) != nullptr, "a parsed frame is not cached");
        }
    }
    frames.removeAll();
    eng::TextureCache::get().removeAllTextures();
    eng::ReleasePool::current().drain();
    return 0;
}
