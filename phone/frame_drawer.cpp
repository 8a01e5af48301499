#include "phone/frame_drawer.h"

#include "engine/log.h"
#include "gles/gles_renderer.h"

namespace tarvex::phone {
namespace {

// Into the surface's own framebuffer, the one bound when the renderer of a
// phone's surface view is called.
class GlesFrameDrawer : public FrameDrawer {
public:
    bool ok() const { return renderer_.ok(); }
    void draw(const eng::DrawList& list, const eng::View& view, int widthPixels,
              int heightPixels) override {
        renderer_.draw(list, view, widthPixels, heightPixels);
    }

private:
    gles::GlesRenderer renderer_;
};

}  // namespace

std::unique_ptr<FrameDrawer> makeFrameDrawer() {
    auto drawer = std::make_unique<GlesFrameDrawer>();
    if (drawer->ok()) return drawer;
    eng::logLine("tarvex: no OpenGL ES 2 renderer in this surface: frames step undrawn");
    return nullptr;
}

}  // namespace tarvex::phone
