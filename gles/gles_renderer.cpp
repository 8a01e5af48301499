/*
 * Turns a draw list into GL calls: a clearing draw counts a frame and blackens the target, then a
 * shared pass uploads the vertices once, walks the commands, keeps a stack of clip rectangles and
 * draws runs of triangles. Textures are uploaded on first use or when their revision changes, and
 * dropped after long disuse. Bound texture, program and blend state are remembered to skip
 * repeated GL calls, so each pass first resets both GL and those records.
 */
#include "gles/gles_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <span>
#include <string>

#include "engine/texture.h"
#include "gles/frame_target.h"
#include "gles/new_texture.h"

namespace tarvex::gles {
namespace {

// The engine's vertices go to the GPU as they are: no per-vertex work here.
static_assert(sizeof(eng::DrawVertex) == 20, "DrawVertex is uploaded as is");
static_assert(offsetof(eng::DrawVertex, pos) == 0);
static_assert(offsetof(eng::DrawVertex, uv) == 8);
static_assert(offsetof(eng::DrawVertex, color) == 16);
constexpr GLsizei kVertexStride = sizeof(eng::DrawVertex);

// A texture not drawn for this many frames is dropped from the GPU.
constexpr std::uint64_t kUnusedFramesBeforePurge = 120;
// The sweep runs on multiples of 60, so a texture last used at frame 60 survives frame 180 (120 is
// not more than 120) and goes at frame 240.
constexpr std::uint64_t kPurgeEveryFrames = 60;

// glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER at the time, so
// beginPass() must have bound vertexBuffer_ before this runs. Colour bytes are normalised, so 255
// arrives in the shader as 1.0.
void bindVertexLayout() {
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kUvAttribute);
    glEnableVertexAttribArray(kColorAttribute);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          reinterpret_cast<const void*>(offsetof(eng::DrawVertex, pos)));
    glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          reinterpret_cast<const void*>(offsetof(eng::DrawVertex, uv)));
    glVertexAttribPointer(kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                          reinterpret_cast<const void*>(offsetof(eng::DrawVertex, color)));
}

// So that an error left by an earlier call is not taken for the next one's.
void discardErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Indexes without a bounds check: render() calls this only once first + count is known to fit the
// vertices.
bool invisibleVertices(std::span<const eng::DrawVertex> v, std::uint32_t first,
                       std::uint32_t count) {
    for (std::uint32_t i = first; i < first + count; ++i) {
        if (v[i].color.a != 0) return false;
    }
    return true;
}

bool opaqueVertices(std::span<const eng::DrawVertex> v, std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t i = first; i < first + count; ++i) {
        if (v[i].color.a != 255) return false;
    }
    return true;
}

}  // namespace

// A failed program build returns before any texture or buffer is made and before ok_ is set; the
// draws and blit() test ok_ first.
GlesRenderer::GlesRenderer() {
    std::string error;
    if (!buildTexturedProgram(textured_, &error)) {
        std::fprintf(stderr, "gles: %s\n", error.c_str());
        return;
    }
    white_ = newBoundTexture(GL_NEAREST);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenBuffers(1, &vertexBuffer_);
    ok_ = vertexBuffer_ != 0;
    if (!ok_) std::fprintf(stderr, "gles: no vertex buffer (GL error 0x%x)\n", glGetError());
}

GlesRenderer::~GlesRenderer() {
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (white_) glDeleteTextures(1, &white_);
    destroyProgram(textured_);
}

// The returned pointer refers to an entry in textures_, so use it before a failed upload or
// beginFrame() can erase that entry. Null means the upload failed. An upload leaves the texture
// bound and boundTexture_ says so.
GlesRenderer::CachedTexture* GlesRenderer::textureFor(const eng::Texture& t) {
    CachedTexture& c = textures_[t.id()];
    c.lastUsed = draws_;
    if (c.name && c.revision == t.revision()) return &c;
    const int w = std::max(1, t.width()), h = std::max(1, t.height());
    if (!c.name) {
        c.name = newBoundTexture(GL_LINEAR);
    } else {
        glBindTexture(GL_TEXTURE_2D, c.name);
    }
    boundTexture_ = c.name;
    const std::vector<std::uint8_t>& px = t.pixels();
    const bool whole = t.width() > 0 && t.height() > 0 &&
                       px.size() >= std::size_t(t.width()) * std::size_t(t.height()) * 4;
    // A texture without its pixels shows transparent, as an empty image would.
    const std::vector<std::uint8_t> none =
        whole ? std::vector<std::uint8_t>()
              : std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, 0);
    const void* data = whole ? px.data() : none.data();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    discardErrors();
    if (c.width == w && c.height == h) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, data);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    }
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        std::fprintf(stderr, "gles: cannot upload %s (%dx%d): GL error 0x%x\n", t.name().c_str(),
                     t.width(), t.height(), e);
        // Deleting the bound texture makes GL fall back to binding 0, so boundTexture_ follows.
        // The name is deleted before the erase because c lives in the map. With the entry gone,
        // the next draw of this texture tries the upload again.
        glDeleteTextures(1, &c.name);
        boundTexture_ = 0;
        textures_.erase(t.id());
        return nullptr;
    }
    c.width = w;
    c.height = h;
    c.opaque = whole;
    // Alpha is every fourth byte, starting at index 3; one value other than 255 ends the scan and
    // keeps blending on for this texture. Missing pixels already count as not opaque.
    for (std::size_t i = 3; i < px.size() && c.opaque; i += 4) c.opaque = px[i] == 255;
    c.revision = t.revision();
    return &c;
}

// In a window 100 rows high, y = 10 and h = 20 give 100 - 30 = 70 as the bottom edge. A
// top-row-first target already numbers its rows GL's way, so y passes unchanged.
void GlesRenderer::setScissor(const PixelRect& r) {
    // Scissor boxes count rows from GL's bottom row.
    glScissor(r.x, topRowFirst_ ? r.y : targetHeight_ - (r.y + r.h), r.w, r.h);
}

void GlesRenderer::setBlend(bool on) {
    if (on == blend_) return;
    blend_ = on;
    if (on) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
}

void GlesRenderer::useProgram(const Program& p) {
    if (program_ == &p) return;
    program_ = &p;
    glUseProgram(p.name);
}

// Sets GL state and the remembered copies together, so the skip tests in setBlend(), useProgram()
// and the texture bind hold even if other code used the context in between. A null program_ forces
// the next glUseProgram.
void GlesRenderer::beginPass(int pixelWidth, int pixelHeight) {
    targetHeight_ = pixelHeight;
    glViewport(0, 0, pixelWidth, pixelHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glDisable(GL_STENCIL_TEST);
    // Straight alpha: colour blends by the source alpha; alpha accumulates.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
    glDisable(GL_BLEND);
    blend_ = false;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    boundTexture_ = 0;
    program_ = nullptr;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
}

namespace {

// glClear obeys the scissor box, so the test goes off first; otherwise the borders outside the
// design area could keep old pixels.
void clearToBlack() {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

// Draws into whichever framebuffer is bound and binds none itself. A draw into a FrameTarget
// leaves that target bound, so the caller must bind the window's framebuffer before coming here.
void GlesRenderer::draw(const eng::DrawList& list, const eng::View& view, int pixelWidth,
                        int pixelHeight) {
    if (!ok_) return;
    beginFrame();
    clearToBlack();
    render(list, view, pixelWidth, pixelHeight, false);
}

void GlesRenderer::drawOver(const eng::DrawList& list, const eng::View& view, int pixelWidth,
                            int pixelHeight) {
    if (!ok_) return;
    render(list, view, pixelWidth, pixelHeight, false);
}

void GlesRenderer::draw(const eng::DrawList& list, const eng::View& view,
                        const FrameTarget& target) {
    if (!ok_) return;
    beginFrame();
    target.bind();
    clearToBlack();
    render(list, view, target.width(), target.height(), true);
}

void GlesRenderer::drawOver(const eng::DrawList& list, const eng::View& view,
                            const FrameTarget& target) {
    if (!ok_) return;
    target.bind();
    render(list, view, target.width(), target.height(), true);
}

void GlesRenderer::render(const eng::DrawList& list, const eng::View& view, int pixelWidth,
                          int pixelHeight, bool topRowFirst) {
    beginPass(pixelWidth, pixelHeight);
    topRowFirst_ = topRowFirst;

    // Design point -> frame pixel: px = ox + x * sx, py = oy - y * sy; then
    // pixel -> clip space, in the vertex shader.
    const eng::Rect vp = view.getViewportPixels();
    const float sx = view.getScaleX(), sy = view.getScaleY();
    const float ox = vp.origin.x, oy = vp.origin.y + vp.size.height;
    const float w = float(pixelWidth), h = float(pixelHeight);
    const float ySign = topRowFirst ? -1.f : 1.f;
    // Scale x, scale y, offset x, offset y. With w = 200, sx = 2 and ox = 0 the x values are 0.02
    // and -1, so design x = 100 becomes pixel 200 and clip 1. Negating both y values for a
    // top-row-first target puts the picture's top at GL row 0.
    const float transform[4] = {2.f * sx / w, ySign * 2.f * sy / h, 2.f * ox / w - 1.f,
                                ySign * (1.f - 2.f * oy / h)};
    auto toPixel = [&](eng::Vec2 p) { return eng::Vec2(ox + p.x * sx, oy - p.y * sy); };
    auto intersect = [](const PixelRect& a, const PixelRect& b) {
        const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
        if (x1 <= x0 || y1 <= y0) return PixelRect{};
        return PixelRect{x0, y0, x1 - x0, y1 - y0};
    };

    // The show-all borders stay black: nothing is drawn outside the design
    // area. clips_ holds the effective rectangle at each nesting depth.
    clips_.clear();
    clips_.push_back(PixelRect{int(std::lround(vp.origin.x)), int(std::lround(vp.origin.y)),
                               int(std::lround(vp.size.width)), int(std::lround(vp.size.height))});
    glEnable(GL_SCISSOR_TEST);
    setScissor(clips_.back());

    const std::span<const eng::DrawVertex> vertices = list.vertices();
    const std::size_t bytes = vertices.size() * sizeof(eng::DrawVertex);
    if (bytes > 0) {
        // A fresh store each frame lets the driver keep drawing the last one.
        if (bytes > vertexBufferBytes_) vertexBufferBytes_ = bytes;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBufferBytes_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices.data());
    }
    bindVertexLayout();
    useProgram(textured_);
    glUniform4fv(textured_.transform, 1, transform);

    const std::span<const eng::DrawCommand> cmds = list.commands();
    for (std::size_t i = 0; i < cmds.size();) {
        const eng::DrawCommand& c = cmds[i];
        if (c.type == eng::DrawCommand::Type::ClipPush) {
            // toPixel() turns y over, so the clip's origin lands at the larger pixel y; min and
            // max sort the corners. Rounding outward keeps partly covered pixels: 10.4 to 20.2
            // becomes 10 to 21.
            const eng::Vec2 a = toPixel(c.clip.origin);
            const eng::Vec2 b = toPixel(eng::Vec2(c.clip.maxX(), c.clip.maxY()));
            const int x0 = int(std::floor(std::min(a.x, b.x))),
                      x1 = int(std::ceil(std::max(a.x, b.x)));
            const int y0 = int(std::floor(std::min(a.y, b.y))),
                      y1 = int(std::ceil(std::max(a.y, b.y)));
            clips_.push_back(intersect(clips_.back(), PixelRect{x0, y0, x1 - x0, y1 - y0}));
            setScissor(clips_.back());
            ++i;
            continue;
        }
        if (c.type == eng::DrawCommand::Type::ClipPop) {
            // The design area at the bottom is never popped, so an extra ClipPop cannot leave
            // clips_ empty and back() stays valid.
            if (clips_.size() > 1) clips_.pop_back();
            setScissor(clips_.back());
            ++i;
            continue;
        }
        // Consecutive commands on one texture with adjacent vertices go in one call.
        const std::uint32_t first = c.firstVertex;
        std::uint32_t count = 0;
        i = eng::batchFrom(cmds, i, count);
        // A range past the uploaded vertices would make glDrawArrays read outside the buffer, so
        // such a batch is dropped.
        if (count == 0 || first + count > vertices.size()) continue;
        // Blended with no alpha, a shape leaves every pixel as it was (a
        // faded-out layer over the whole frame, say): its pixels are not
        // worth a software rasteriser's pass, nor its texture an upload.
        if (invisibleVertices(vertices, first, count)) continue;
        CachedTexture* cached = c.texture ? textureFor(*c.texture) : nullptr;
        // A texture that failed to upload drops its batch; falling through would draw it with the
        // white texture instead.
        if (c.texture && !cached) continue;
        // Opaque pixels blend to themselves; skipping the blend saves a
        // software rasteriser much of its work for backgrounds.
        setBlend(!((!cached || cached->opaque) && opaqueVertices(vertices, first, count)));
        const unsigned name = cached ? cached->name : white_;
        if (boundTexture_ != name) {
            glBindTexture(GL_TEXTURE_2D, name);
            boundTexture_ = name;
        }
        glDrawArrays(GL_TRIANGLES, GLint(first), GLsizei(count));
    }
    glDisable(GL_SCISSOR_TEST);
}

// A frame is counted by its clearing draw, not by what is drawn over it.
void GlesRenderer::beginFrame() {
    ++draws_;
    if (draws_ % kPurgeEveryFrames != 0) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (draws_ - it->second.lastUsed > kUnusedFramesBeforePurge) {
            // GL may hand a deleted name out again, so the remembered one must not survive: a new
            // texture could otherwise be taken for already bound.
            if (boundTexture_ == it->second.name) boundTexture_ = 0;
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlesRenderer::readPixels(int pixelWidth, int pixelHeight,
                              std::vector<std::uint8_t>& rgba) const {
    readRows(pixelWidth, pixelHeight, true, rgba);
}

void GlesRenderer::readPixels(const FrameTarget& target, std::vector<std::uint8_t>& rgba) const {
    target.bind();
    readRows(target.width(), target.height(), false, rgba);
}

// The caller must give room for width * rows * 4 bytes (10 rows of a target 100 pixels wide take
// 4000) and keep the rows inside the target. A GL error is logged, not returned.
void GlesRenderer::readRows(const FrameTarget& target, int firstRow, int rows,
                            std::uint8_t* rgba) const {
    if (rows <= 0 || target.width() <= 0) return;
    target.bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The target's rows are the picture's from the top: no flip.
    glReadPixels(0, firstRow, target.width(), rows, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        std::fprintf(stderr, "gles: cannot read the frame back: GL error 0x%x\n", e);
    }
}

// Sizes the vector itself; negative dimensions count as 0 and give an empty result without a GL
// call.
void GlesRenderer::readRows(int pixelWidth, int pixelHeight, bool flip,
                            std::vector<std::uint8_t>& rgba) const {
    const std::size_t row = std::size_t(std::max(0, pixelWidth)) * 4;
    const std::size_t rows = std::size_t(std::max(0, pixelHeight));
    rgba.resize(row * rows);
    if (rgba.empty()) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, pixelWidth, pixelHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        std::fprintf(stderr, "gles: cannot read the frame back: GL error 0x%x\n", e);
    }
    if (!flip) return;
    // GL's rows run bottom to top.
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from both ends inward through one spare row; with 5 rows, 0 and 4 then 1 and 3
    // change places and row 2 stays.
    for (std::size_t y = 0; y < rows / 2; ++y) {
        std::uint8_t* a = rgba.data() + y * row;
        std::uint8_t* b = rgba.data() + (rows - 1 - y) * row;
        std::copy(a, a + row, swap.data());
        std::copy(b, b + row, a);
        std::copy(swap.data(), swap.data() + row, b);
    }
}

// Draws into the bound framebuffer, which must not be the source's own, since GL leaves sampling a
// texture while drawing into it undefined. Blending is off after beginPass(), so the rectangle is
// overwritten and the pixels around it are left alone.
void GlesRenderer::blit(const FrameTarget& source, int x, int y, int w, int h, int targetWidth,
                        int targetHeight) {
    if (!ok_ || w <= 0 || h <= 0) return;
    beginPass(targetWidth, targetHeight);
    glDisable(GL_SCISSOR_TEST);
    // The rectangle in clip space, with the source's first row (v = 0, the
    // frame's top) at the top.
    const float l = 2.f * float(x) / float(targetWidth) - 1.f;
    const float r = 2.f * float(x + w) / float(targetWidth) - 1.f;
    const float t = 1.f - 2.f * float(y) / float(targetHeight);
    const float b = 1.f - 2.f * float(y + h) / float(targetHeight);
    const eng::Color4B white(255, 255, 255, 255);
    const eng::DrawVertex quad[6] = {{{l, b}, {0, 1}, white}, {{r, b}, {1, 1}, white},
                                     {{r, t}, {1, 0}, white}, {{l, b}, {0, 1}, white},
                                     {{r, t}, {1, 0}, white}, {{l, t}, {0, 0}, white}};
    if (vertexBufferBytes_ < sizeof quad) vertexBufferBytes_ = sizeof quad;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBufferBytes_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
    bindVertexLayout();
    useProgram(textured_);
    // The corners are already in clip space, so scale 1 and offset 0 pass them through.
    const float identity[4] = {1.f, 1.f, 0.f, 0.f};
    glUniform4fv(textured_.transform, 1, identity);
    glBindTexture(GL_TEXTURE_2D, source.texture());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    // beginPass() set boundTexture_ to 0 and the bind above bypassed it, so unbinding makes the
    // record true again.
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace tarvex::gles
