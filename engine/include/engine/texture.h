#pragma once
// Decoded images and the frames cut from them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace eng {

// An RGBA8 image in memory (rows top to bottom, straight alpha). Front ends
// upload it once per `id()` and re-upload when `revision()` changes.
class Texture : public Ref {
public:
    static Texture* createFromPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                     std::string debugName);
    // The 8 × 8 magenta/black checker used for images that failed to load.
    static Texture* placeholder();

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return Size(float(width_), float(height_)); }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::uint64_t id() const { return id_; }
    std::uint64_t revision() const { return revision_; }
    const std::string& name() const { return name_; }
    bool isPlaceholder() const { return placeholder_; }
    void replacePixels(int width, int height, std::vector<std::uint8_t> rgba);

private:
    Texture() = default;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_ = 0;
    std::uint64_t revision_ = 0;
    std::string name_;
    bool placeholder_ = false;
};

// A rectangle of a texture, as described by a sprite sheet.
class SpriteFrame : public Ref {
public:
    // rect: pixels in the texture, origin top-left. offset and originalSize as
    // the sheet gives them (trimmed frames).
    static SpriteFrame* create(Texture* texture, Rect rect, Vec2 offset, Size originalSize,
                               std::string name);
    // rotated: the frame is stored turned 90° clockwise in the texture; rect
    // keeps the upright width and height (the texture area is rect.h × rect.w).
    static SpriteFrame* create(Texture* texture, Rect rect, Vec2 offset, Size originalSize,
                               std::string name, bool rotated);
    ~SpriteFrame() override;
    Texture* texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return originalSize_; }
    const std::string& name() const { return name_; }
    bool isRotated() const { return rotated_; }

private:
    friend class Sprite;
    SpriteFrame() = default;
    bool rotated_ = false;  // in the padding after the reference count
    Texture* texture_ = nullptr;
    Rect rect_;
    Vec2 offset_;
    Size originalSize_;
    // The quad's texture coordinates as a sprite keeps them (bottom-left and
    // top-right corners' (u, v), unflipped), and the texture revision they
    // were made for: an animation's sprite copies them at each change of
    // frame instead of dividing again at its next draw.
    static constexpr std::uint64_t kNoUv = ~std::uint64_t(0);
    mutable std::uint64_t uvRevision_ = kNoUv;
    mutable float uvCorners_[4] = {};
    std::string name_;
};

}  // namespace eng
