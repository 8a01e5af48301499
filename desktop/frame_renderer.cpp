/*
 * Turns engine draw lists into SDL geometry calls on an off-screen frame texture. draw() clears,
 * renders and ages the texture cache; drawOver() adds a further list on top. Both go through
 * render(), which converts the vertices to pixels, then walks the commands, keeping a clip stack
 * and fetching textures through textureFor(). The draws_ counter is the cache's clock:
 * textureFor() stamps entries with it and purgeUnused() compares against it. present() moves the
 * render target to the window, so drawing and reading back bind the frame again first.
 */
#include "desktop/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "desktop/sdl_library.h"
#include "engine/texture.h"

namespace tarvex::desktop {
namespace {

// A texture not drawn for this many frames is dropped from the GPU.
constexpr std::uint64_t kUnusedFramesBeforePurge = 120;

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    // SDL reports false when the rectangles do not overlap; the result is then set to an empty
    // one, which stays empty through further intersections.
    if (!sdl().IntersectRect(&a, &b, &r)) r = SDL_Rect{0, 0, 0, 0};
    return r;
}

}  // namespace

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, int frameWidth, int frameHeight)
    : renderer_(renderer), width_(frameWidth), height_(frameHeight) {
    frame_ = sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                 frameWidth, frameHeight);
    if (!frame_) std::fprintf(stderr, "renderer: no frame image: %s\n", sdl().GetError());
    // The finished frame replaces what is under it when copied to the window, whatever its alpha
    // holds.
    if (frame_) sdl().SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
}

FrameRenderer::~FrameRenderer() {
    // The cached textures and the frame are owned here; the SDL_Renderer is not, and must still
    // exist at this point because the textures belong to it.
    for (auto& [id, t] : textures_) sdl().DestroyTexture(t.texture);
    if (frame_) sdl().DestroyTexture(frame_);
}

// Finds or makes the SDL copy of an engine texture, keyed by id, and uploads the pixels again when
// the revision differs. The pointer leads into textures_: later insertions leave it valid, but
// erasing that entry does not. Null means SDL could not make the texture.
FrameRenderer::CachedTexture* FrameRenderer::textureFor(const eng::Texture& t) {
    CachedTexture& c = textures_[t.id()];
    // Stamped before the early return, so an unchanged texture also counts as used this frame.
    c.lastUsed = draws_;
    if (c.texture && c.revision == t.revision()) return &c;
    int w = 0, h = 0;
    if (c.texture) sdl().QueryTexture(c.texture, nullptr, nullptr, &w, &h);
    // An SDL texture has a fixed size, so a new revision with other dimensions needs a new
    // texture; with equal dimensions the old one is refilled.
    if (c.texture && (w != t.width() || h != t.height())) {
        sdl().DestroyTexture(c.texture);
        c.texture = nullptr;
    }
    if (!c.texture) {
        c.texture = sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        std::max(1, t.width()), std::max(1, t.height()));
        if (!c.texture) {
            std::fprintf(stderr, "renderer: cannot make a texture for %s (%dx%d): %s\n",
                         t.name().c_str(), t.width(), t.height(), sdl().GetError());
            // Operator[] has already inserted the entry. Removing it keeps null textures out of
            // the map and lets the next draw try again.
            textures_.erase(t.id());
            return nullptr;
        }
        sdl().SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
    }
    const std::vector<std::uint8_t>& px = t.pixels();
    c.opaque = false;
    // Too few pixels for the stated size means no upload, as SDL would read past the buffer. The
    // entry then counts as not opaque, and the revision is still recorded, so the upload waits for
    // the next revision.
    if (t.width() > 0 && t.height() > 0 &&
        px.size() >= std::size_t(t.width()) * std::size_t(t.height()) * 4) {
        sdl().UpdateTexture(c.texture, nullptr, px.data(), t.width() * 4);
        c.opaque = true;
        // Alpha is the fourth byte of each pixel, at offsets 3, 7, 11 and so on; the scan stops at
        // the first one below 255.
        for (std::size_t i = 3; i < px.size() && c.opaque; i += 4) c.opaque = px[i] == 255;
    }
    c.revision = t.revision();
    return &c;
}

// Reads the converted vertices_, so render() must have filled them and checked the range.
bool FrameRenderer::opaqueVertices(std::uint32_t first, std::uint32_t count) const {
    for (std::uint32_t i = first; i < first + count; ++i) {
        if (vertices_[i].color.a != 255) return false;
    }
    return true;
}

void FrameRenderer::applyClip(const std::vector<SDL_Rect>& stack) {
    // Rebuilt from the viewport and the full stack each time, because an intersection cannot be
    // undone when a clip is popped. An empty stack gives the whole design area.
    SDL_Rect clip = viewportClip_;
    for (const SDL_Rect& r : stack) clip = intersect(clip, r);
    sdl().RenderSetClipRect(renderer_, &clip);
}

void FrameRenderer::bindFrame() {
    sdl().SetRenderTarget(renderer_, frame_);
}

void FrameRenderer::draw(const eng::DrawList& list, const eng::View& view) {
    bindFrame();
    sdl().RenderSetClipRect(renderer_, nullptr);
    sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl().RenderClear(renderer_);
    // A frame is counted by its clearing draw, not by what is drawn over it.
    ++draws_;
    // The counter has already moved on, so textures used in this pass carry the new frame's number
    // when purgeUnused() looks at them.
    render(list, view);
    purgeUnused();
}

void FrameRenderer::drawOver(const eng::DrawList& list, const eng::View& view) {
    bindFrame();
    // Textures used here get the same stamp as those of the preceding draw().
    render(list, view);
}

void FrameRenderer::render(const eng::DrawList& list, const eng::View& view) {
    // Design point -> frame pixel: px = ox + x * sx, py = oy - y * sy.
    const eng::Rect vp = view.getViewportPixels();
    const float sx = view.getScaleX(), sy = view.getScaleY();
    // oy is the bottom edge of the viewport in y-down pixels. With origin (0, 210), size 1080x1920
    // and scale 1.5, design (100, 0) lands at (150, 2130) and design y 1280 at 210, the top edge.
    const float ox = vp.origin.x, oy = vp.origin.y + vp.size.height;
    auto toPixel = [&](eng::Vec2 p) { return SDL_FPoint{ox + p.x * sx, oy - p.y * sy}; };
    // The show-all borders stay black: nothing is drawn outside the design area.
    viewportClip_ = SDL_Rect{int(std::lround(vp.origin.x)), int(std::lround(vp.origin.y)),
                             int(std::lround(vp.size.width)), int(std::lround(vp.size.height))};
    std::vector<SDL_Rect> clips;
    applyClip(clips);

    const std::span<const eng::DrawVertex> src = list.vertices();
    // A member rather than a local, so its storage is reused from one list to the next.
    vertices_.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        const eng::DrawVertex& v = src[i];
        vertices_[i].position = toPixel(v.pos);
        vertices_[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        vertices_[i].tex_coord = SDL_FPoint{v.uv.x, v.uv.y};
    }

    const std::span<const eng::DrawCommand> cmds = list.commands();
    for (std::size_t i = 0; i < cmds.size();) {
        const eng::DrawCommand& c = cmds[i];
        if (c.type == eng::DrawCommand::Type::ClipPush) {
            const SDL_FPoint a = toPixel(c.clip.origin);
            const SDL_FPoint b = toPixel(eng::Vec2(c.clip.maxX(), c.clip.maxY()));
            // The y flip turns the clip's lower corner into the larger pixel y, hence the min and
            // max. Rounding goes outwards so that partly covered pixels stay visible: edges 10.2
            // and 20.7 give x0 = 10, x1 = 21, width 11.
            const int x0 = int(std::floor(std::min(a.x, b.x))),
                      x1 = int(std::ceil(std::max(a.x, b.x)));
            const int y0 = int(std::floor(std::min(a.y, b.y))),
                      y1 = int(std::ceil(std::max(a.y, b.y)));
            clips.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
            applyClip(clips);
            ++i;
            continue;
        }
        if (c.type == eng::DrawCommand::Type::ClipPop) {
            // A pop without a matching push changes nothing.
            if (!clips.empty()) clips.pop_back();
            applyClip(clips);
            ++i;
            continue;
        }
        // Consecutive commands on one texture with adjacent vertices go in one call.
        const std::uint32_t first = c.firstVertex;
        std::uint32_t count = 0;
        // Draw commands have no other step forward in this loop, so i must be set before the skips
        // below.
        i = eng::batchFrom(cmds, i, count);
        // Empty batches draw nothing, and one that ends past the converted vertices is dropped
        // whole.
        if (count == 0 || first + count > vertices_.size()) continue;
        CachedTexture* cached = c.texture ? textureFor(*c.texture) : nullptr;
        // Without its texture the batch is left out; passing null to SDL would draw plain coloured
        // shapes instead.
        if (c.texture && !cached) continue;
        // Opaque pixels blend to themselves; skipping the blend halves the
        // software rasteriser's work for backgrounds. The picture is the same.
        const bool opaque = (!cached || cached->opaque) && opaqueVertices(first, count);
        const SDL_BlendMode mode = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        // SDL takes the blend mode from the texture when there is one and from the renderer
        // otherwise. It is set for each batch because one cached texture may be drawn opaque now
        // and faded later.
        if (cached) {
            sdl().SetTextureBlendMode(cached->texture, mode);
        } else {
            sdl().SetRenderDrawBlendMode(renderer_, mode);
        }
        sdl().RenderGeometry(renderer_, cached ? cached->texture : nullptr,
                             vertices_.data() + first, int(count), nullptr, 0);
    }
    sdl().RenderSetClipRect(renderer_, nullptr);
}

void FrameRenderer::purgeUnused() {
    // The cache is scanned at every 60th draw. A texture last used at draw 100 is kept at 180 (80
    // unused) and at 240 dropped (140 unused), so an entry goes after 121 to 180 unused frames.
    if (draws_ % 60 != 0) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (draws_ - it->second.lastUsed > kUnusedFramesBeforePurge) {
            sdl().DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<std::uint8_t> FrameRenderer::readPixels() {
    std::vector<std::uint8_t> pixels;
    readPixels(pixels);
    return pixels;
}

void FrameRenderer::readPixels(std::vector<std::uint8_t>& pixels) {
    // No reallocation or filling happens when the size already matches.
    pixels.resize(std::size_t(width_) * std::size_t(height_) * 4);
    readPixels(pixels.data());
}

void FrameRenderer::readPixels(std::uint8_t* pixels) {
    // SDL reads from the current render target, which after present() is the window.
    bindFrame();
    sdl().RenderSetClipRect(renderer_, nullptr);
    // The row pitch is width * 4, so rows are packed without padding. A failed read is logged and
    // not returned to the caller.
    if (sdl().RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels, width_ * 4) !=
        0) {
        std::fprintf(stderr, "renderer: cannot read the frame back: %s\n", sdl().GetError());
    }
}

void FrameRenderer::present() {
    // A null target means the window's back buffer; the frame texture must stop being the target
    // before it can be copied from.
    sdl().SetRenderTarget(renderer_, nullptr);
    sdl().RenderSetClipRect(renderer_, nullptr);
    int ww = 0, wh = 0;
    sdl().GetRendererOutputSize(renderer_, &ww, &wh);
    sdl().SetRenderDrawColor(renderer_, 24, 24, 24, 255);
    sdl().RenderClear(renderer_);
    // A 1080x1920 frame in a 1920x1080 window gets min(1.78, 0.5625), so 607.5 rounds to 608 wide
    // by 1080 high, at x = 656.
    const float scale = std::min(float(ww) / float(width_), float(wh) / float(height_));
    const int w = int(std::lround(float(width_) * scale));
    const int h = int(std::lround(float(height_) * scale));
    presented_ = SDL_Rect{(ww - w) / 2, (wh - h) / 2, w, h};
    sdl().SetTextureScaleMode(frame_, SDL_ScaleModeLinear);
    sdl().RenderCopy(renderer_, frame_, nullptr, &presented_);
    sdl().RenderPresent(renderer_);
}

}  // namespace tarvex::desktop
