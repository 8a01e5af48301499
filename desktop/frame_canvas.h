#pragma once
// The device frame a session draws into, on whatever the render device
// offers: the GLES renderer into an off-screen frame target of the device's
// size, or SDL's software renderer where no GL exists. The game's draw list
// first, then the host's placeholders over it; read back (pictures) or shown
// scaled in the window.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/draw_list.h"
#include "engine/view.h"

namespace tarvex::gles {
class FrameTarget;
class GlesRenderer;
}  // namespace tarvex::gles

namespace tarvex::desktop {

class FrameRenderer;
class RenderDevice;

class FrameCanvas {
public:
    // The device must outlive the canvas.
    FrameCanvas(RenderDevice& device, int frameWidth, int frameHeight);
    ~FrameCanvas();
    FrameCanvas(const FrameCanvas&) = delete;
    FrameCanvas& operator=(const FrameCanvas&) = delete;

    // False when neither renderer could be made (the reason was logged).
    bool ok() const;
    // Clears the frame to black, draws the game's list through its view, then
    // the overlay's list through its own.
    void draw(const eng::DrawList& game, const eng::View& gameView, const eng::DrawList& overlay,
              const eng::View& overlayView);
    // The frame, RGBA rows top to bottom.
    std::vector<std::uint8_t> readPixels();
    // The same into `rgba`: a buffer of the frame's size is reused as it is,
    // with no allocation and no clearing before the read.
    void readPixels(std::vector<std::uint8_t>& rgba);
    // The same into width x height x 4 bytes at `rgba`, a strip of rows at a
    // time: rowsRead(n) after each, rows [0, n) then in place.
    void readPixels(std::uint8_t* rgba, const std::function<void(int rows)>& rowsRead);
    // Shows the frame scaled into the window, centred on grey, and swaps.
    void present();
    // Where present() put the frame in window pixels (for mouse mapping).
    SDL_Rect presentedRect() const { return presented_; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t cachedTextures() const;

private:
    RenderDevice& device_;
    int width_, height_;
    std::unique_ptr<gles::GlesRenderer> gles_;
    std::unique_ptr<gles::FrameTarget> target_;
    std::unique_ptr<FrameRenderer> software_;
    SDL_Rect presented_{};
};

}  // namespace tarvex::desktop
