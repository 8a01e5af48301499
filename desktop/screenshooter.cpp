#include "desktop/screenshooter.h"

#include <atomic>
#include <thread>
#include <utility>

#include "desktop/frame_canvas.h"
#include "desktop/heap_warmup.h"
#include "desktop/host_overlay.h"
#include "desktop/render_device.h"
#include "desktop/sdl_library.h"
#include "desktop/session.h"
#include "engine/director.h"

namespace tarvex::desktop {
namespace {

struct SharedDevice {
    // A thread still joinable here would end the process in std::terminate.
    ~SharedDevice() {
        if (opening.joinable()) opening.join();
    }
    std::unique_ptr<RenderDevice> device;
    std::thread opening;
    std::string error;                // of the background opening
    std::atomic<bool> opened{false};  // the background opening is done
    std::size_t warmHeapBytes = 0;
};

SharedDevice& shared() {
    static SharedDevice d;
    return d;
}

}  // namespace

void Screenshooter::openDeviceInBackground(std::size_t warmHeapBytes) {
    SharedDevice& d = shared();
    if (d.device || d.opening.joinable()) return;
    d.opened = false;
    d.warmHeapBytes = warmHeapBytes;
    d.opening = std::thread([&d] {
        d.device = RenderDevice::openHeadless(&d.error);
        if (d.device) d.device->releaseContext();
        // SDL keeps per-thread data (its error text) that only this frees
        // (the software fallback, the one user of SDL here).
        if (const SdlLibrary* sdl = sdlIfLoaded()) sdl->TLSCleanup();
        d.opened = true;
    });
}

RenderDevice* Screenshooter::device(std::string* error) {
    SharedDevice& d = shared();
    if (d.opening.joinable()) {
        // Stops as soon as the opening is done: nothing waits for it.
        if (d.warmHeapBytes > 0) warmHeap(std::exchange(d.warmHeapBytes, 0), d.opened);
        d.opening.join();
        if (!d.device && error) *error = d.error;
        return d.device.get();
    }
    if (!d.device) d.device = RenderDevice::openHeadless(error);
    return d.device.get();
}

void Screenshooter::closeDevice() {
    SharedDevice& d = shared();
    if (d.opening.joinable()) d.opening.join();
    d.device.reset();
}

Screenshooter::Screenshooter(int frameWidth, int frameHeight)
    : width_(frameWidth), height_(frameHeight) {}

Screenshooter::~Screenshooter() = default;

std::optional<std::vector<std::uint8_t>> Screenshooter::shoot(Session& session,
                                                              std::string* error) {
    std::vector<std::uint8_t> rgba;
    if (!shoot(session, rgba, error)) return std::nullopt;
    return rgba;
}

bool Screenshooter::shoot(Session& session, std::vector<std::uint8_t>& rgba, std::string* error) {
    if (!draw(session, error)) return false;
    canvas_->readPixels(rgba);
    return true;
}

bool Screenshooter::shoot(Session& session, std::uint8_t* rgba,
                          const std::function<void(int rows)>& rowsRead, std::string* error) {
    if (!draw(session, error)) return false;
    canvas_->readPixels(rgba, rowsRead);
    return true;
}

bool Screenshooter::draw(Session& session, std::string* error) {
    // The host's placeholders first: their texts are rasterised while the
    // renderer may still be opening on its helper thread.
    if (!overlay_) overlay_ = std::make_unique<HostOverlay>(width_, height_);
    const eng::DrawList& overlay =
        overlay_->build(session.host().ads(), session.host().footerAdHeight());
    if (!canvas_) {
        RenderDevice* d = device(error);
        if (!d) return false;
        canvas_ = std::make_unique<FrameCanvas>(*d, width_, height_);
    }
    if (!canvas_->ok()) {
        if (error)
            *error = "no renderer for a " + std::to_string(width_) + "x" + std::to_string(height_) +
                     " frame";
        return false;
    }
    eng::Director& director = session.engine().director();
    canvas_->draw(director.drawList(), *director.getView(), overlay, overlay_->view());
    return true;
}

}  // namespace tarvex::desktop
