#pragma once
// Off-screen pictures of a session: the draw list and the host's
// placeholders rendered into an image of the device frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvex::desktop {

class FrameCanvas;
class HostOverlay;
class RenderDevice;
class Session;

class Screenshooter {
public:
    // The process's headless render device, opened on first use; null (with
    // the reason) when no renderer at all can be made.
    static RenderDevice* device(std::string* error);
    // Starts opening that device on a helper thread, so that the renderer's
    // start-up (the GL driver's loading) overlaps the game's. When device()
    // then has to wait for it, it touches up to `warmHeapBytes` of the heap
    // meanwhile, for the first frame's rendering (see warmHeap).
    static void openDeviceInBackground(std::size_t warmHeapBytes = 0);
    // Closes it (before the process exits, or to reopen with another driver).
    static void closeDevice();

    // The device, however it was opened, closed (its opening thread joined)
    // on every way out of the scope.
    class DeviceScope {
    public:
        DeviceScope() = default;
        ~DeviceScope() { closeDevice(); }
        DeviceScope(const DeviceScope&) = delete;
        DeviceScope& operator=(const DeviceScope&) = delete;
    };

    Screenshooter(int frameWidth, int frameHeight);
    ~Screenshooter();

    // RGBA pixels of the session's current frame, or nullopt with the reason.
    std::optional<std::vector<std::uint8_t>> shoot(Session& session, std::string* error);
    // The same into `rgba`, reusing its memory when it already holds a
    // frame of this size. False with the reason when nothing could be drawn.
    bool shoot(Session& session, std::vector<std::uint8_t>& rgba, std::string* error);
    // The same into width x height x 4 bytes at `rgba`, read back a strip
    // of rows at a time: rowsRead(n) after each, rows [0, n) then in place.
    bool shoot(Session& session, std::uint8_t* rgba, const std::function<void(int rows)>& rowsRead,
               std::string* error);
    int width() const { return width_; }
    int height() const { return height_; }

private:
    // The session's frame drawn, not yet read back.
    bool draw(Session& session, std::string* error);

    int width_, height_;
    std::unique_ptr<FrameCanvas> canvas_;
    std::unique_ptr<HostOverlay> overlay_;
};

}  // namespace tarvex::desktop
