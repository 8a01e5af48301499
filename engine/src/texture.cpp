/*
 * Keeps RGBA pixels in memory as textures, and sprite frames that point at a rectangle of one.
 * Textures and frames made by the create methods come back autoreleased, so a caller that keeps
 * one must retain it; the shared placeholder is the exception and lives as long as the process. A
 * frame holds a reference to its texture and gives it back in its destructor.
 */
#include "engine/texture.h"

#include <atomic>
#include <cassert>

namespace eng {
namespace {

// Counts up from 1, so 0 is not handed out. The increment is atomic, which gives callers on
// different threads different ids.
std::uint64_t nextTextureId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

}  // namespace

Texture* Texture::createFromPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                   std::string debugName) {
    assert(width >= 0 && height >= 0 && "texture sizes are never negative");
    assert(rgba.size() == std::size_t(width) * std::size_t(height) * 4 &&
           "createFromPixels needs width * height * 4 bytes of RGBA");
    auto* t = new Texture();
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->id_ = nextTextureId();
    t->name_ = std::move(debugName);
    t->autorelease();
    return t;
}

Texture* Texture::placeholder() {
    // Built once and never released: every cache and sprite may point at it.
    static Texture* shared = [] {
        constexpr int kSide = 8;
        std::vector<std::uint8_t> px(kSide * kSide * 4);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // Squares are two pixels wide: x = 0 and 1 on row 0 give 0 + 0, even, so magenta;
                // x = 2 gives 1 + 0, odd, so black.
                bool magenta = ((x / 2) + (y / 2)) % 2 == 0;
                std::uint8_t* p = &px[std::size_t(y * kSide + x) * 4];
                p[0] = magenta ? 255 : 0;
                p[1] = 0;
                p[2] = magenta ? 255 : 0;
                p[3] = 255;
            }
        }
        auto* t = new Texture();
        t->width_ = t->height_ = kSide;
        t->pixels_ = std::move(px);
        t->id_ = nextTextureId();
        t->name_ = "<placeholder>";
        t->placeholder_ = true;
        return t;
    }();
    return shared;
}

void Texture::replacePixels(int width, int height, std::vector<std::uint8_t> rgba) {
    assert(rgba.size() == std::size_t(width) * std::size_t(height) * 4 &&
           "replacePixels needs width * height * 4 bytes of RGBA");
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    // The id stays the same when the pixels change, so this count is what tells the new contents
    // from the old.
    ++revision_;
}

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect, Vec2 offset, Size originalSize,
                                 std::string name) {
    return create(texture, rect, offset, originalSize, std::move(name), false);
}

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect, Vec2 offset, Size originalSize,
                                 std::string name, bool rotated) {
    assert(texture && "a sprite frame needs a texture");
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    texture->retain();
    f->rect_ = rect;
    f->offset_ = offset;
    // One side of zero or less is enough to fall back: an original size of 64 x 0 over a 32 x 16
    // rectangle becomes 32 x 16.
    f->originalSize_ =
        (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    f->name_ = std::move(name);
    f->rotated_ = rotated;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

}  // namespace eng
