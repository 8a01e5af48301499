/*
 * Draws, reads back and shows one fixed-size device frame through either of two back ends, chosen
 * once in the constructor. With GLES the frame lives in an off-screen target and this code does
 * the window scaling itself; otherwise the work is passed to FrameRenderer. Each GL path makes the
 * device's context current first, as GL calls act on whichever context is current. With neither
 * back end, drawing and presenting do nothing and ok() is false.
 */
#include "desktop/frame_canvas.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "desktop/frame_renderer.h"
#include "desktop/render_device.h"
#include "gles/frame_target.h"
#include "gles/gles_renderer.h"

namespace tarvex::desktop {
namespace {

// Around the frame where the window's shape differs from the device's.
constexpr SDL_Color kWindowBackground{24, 24, 24, 255};
// Rows read back at a time: a device frame in about a dozen strips, each
// handed on (to be compressed) while the next is read.
constexpr int kRowsPerStrip = 160;

}  // namespace

FrameCanvas::FrameCanvas(RenderDevice& device, int frameWidth, int frameHeight)
    : device_(device), width_(frameWidth), height_(frameHeight) {
    // GLES wins when both are on offer. The context must be current before the renderer and target
    // create their GL objects.
    if (device.gles()) {
        device.makeCurrent();
        gles_ = std::make_unique<gles::GlesRenderer>();
        target_ = std::make_unique<gles::FrameTarget>(frameWidth, frameHeight);
    } else if (device.renderer()) {
        software_ = std::make_unique<FrameRenderer>(device.renderer(), frameWidth, frameHeight);
    }
}

FrameCanvas::~FrameCanvas() {
    // GL objects are deleted in the current context, so it is set before the resets; the target
    // goes before the renderer that drew into it.
    if (gles_) device_.makeCurrent();
    target_.reset();
    gles_.reset();
}

bool FrameCanvas::ok() const {
    // target_ is made together with gles_, so it is non-null whenever the first test passes.
    return (gles_ && gles_->ok() && target_->ok()) || software_;
}

void FrameCanvas::draw(const eng::DrawList& game, const eng::View& gameView,
                       const eng::DrawList& overlay, const eng::View& overlayView) {
    if (gles_) {
        device_.makeCurrent();
        gles_->draw(game, gameView, *target_);
        if (!overlay.commands().empty()) gles_->drawOver(overlay, overlayView, *target_);
    } else if (software_) {
        software_->draw(game, gameView);
        if (!overlay.commands().empty()) software_->drawOver(overlay, overlayView);
    }
}

std::vector<std::uint8_t> FrameCanvas::readPixels() {
    std::vector<std::uint8_t> px;
    readPixels(px);
    return px;
}

void FrameCanvas::readPixels(std::vector<std::uint8_t>& rgba) {
    if (gles_) {
        device_.makeCurrent();
        gles_->readPixels(*target_, rgba);
    } else if (software_) {
        software_->readPixels(rgba);
    } else {
        // With no back end the result is an empty buffer, not a stale frame.
        rgba.clear();
    }
}

void FrameCanvas::readPixels(std::uint8_t* rgba, const std::function<void(int rows)>& rowsRead) {
    if (gles_) {
        device_.makeCurrent();
        const std::size_t stride = std::size_t(width_) * 4;
        // For a height of 2340 this makes 14 strips of 160 and a last one of 100; rowsRead gets
        // 160, 320, ... 2240, 2340.
        for (int row = 0; row < height_; row += kRowsPerStrip) {
            const int rows = std::min(kRowsPerStrip, height_ - row);
            gles_->readRows(*target_, row, rows, rgba + std::size_t(row) * stride);
            rowsRead(row + rows);
        }
    } else if (software_) {
        software_->readPixels(rgba);
        // The software path reads the whole frame at once, so there is a single callback. With no
        // back end the callback is not called at all.
        rowsRead(height_);
    }
}

void FrameCanvas::present() {
    if (software_) {
        software_->present();
        presented_ = software_->presentedRect();
        return;
    }
    if (!gles_) return;
    int ww = 0, wh = 0;
    device_.drawableSize(&ww, &wh);
    // A window without area leaves presented_ at its last value and avoids a zero scale.
    if (ww <= 0 || wh <= 0) return;
    // The smaller ratio fits the whole frame: 1080x1920 in a 540x1200 window gives min(0.5, 0.625)
    // = 0.5, so 540x960 placed at (0, 120).
    const float scale = std::min(float(ww) / float(width_), float(wh) / float(height_));
    const int w = int(std::lround(float(width_) * scale));
    const int h = int(std::lround(float(height_) * scale));
    presented_ = SDL_Rect{(ww - w) / 2, (wh - h) / 2, w, h};
    device_.makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor box, so one left on from drawing would leave part of the window
    // uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(float(kWindowBackground.r) / 255.f, float(kWindowBackground.g) / 255.f,
                 float(kWindowBackground.b) / 255.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    gles_->blit(*target_, presented_.x, presented_.y, presented_.w, presented_.h, ww, wh);
    device_.swapWindow();
}

std::size_t FrameCanvas::cachedTextures() const {
    if (gles_) return gles_->cachedTextures();
    return software_ ? software_->cachedTextures() : 0;
}

}  // namespace tarvex::desktop
