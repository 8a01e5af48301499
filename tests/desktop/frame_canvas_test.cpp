#include "desktop/frame_canvas.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/render_device.h"
#include "desktop/screenshooter.h"
#include "engine/texture.h"
#include "harness/harness.h"

namespace tarvex::desktop {
namespace {

constexpr int kFrame = 64;

// A frame with a bit of everything the renderers do: a texture with a
// transparent column, tint, opacity, a flip, a clip and a shape. Textures are
// drawn one texel to a pixel and edges lie on pixel boundaries: SDL's
// software renderer samples the nearest texel where GL filters linearly, and
// the rasterisers may break ties at pixel centres differently.
void busyFrame(eng::DrawList& list, const eng::Texture* t) {
    auto quad = [&](const eng::Texture* tex, eng::Rect r, eng::Color4B c, bool flip) {
        const eng::Vec2 corners[4] = {
            {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}};
        const eng::Vec2 upright[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        const eng::Vec2 flipped[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
        list.addQuad(tex, corners, flip ? flipped : upright, c, nullptr);
    };
    quad(nullptr, eng::Rect(0, 0, 64, 64), eng::Color4B(30, 40, 90, 255), false);
    quad(t, eng::Rect(4, 4, 8, 8), eng::Color4B(255, 200, 100, 255), false);
    quad(t, eng::Rect(20, 30, 8, 8), eng::Color4B(255, 255, 255, 160), true);
    list.pushClip(eng::Rect(10, 10, 20, 40), nullptr);
    quad(nullptr, eng::Rect(0, 20, 64, 8), eng::Color4B(250, 250, 250, 100), false);
    list.popClip(nullptr);
    list.addSolidTriangle(eng::Vec2(24, 2), eng::Vec2(62, 2), eng::Vec2(62, 40),
                          eng::Color4B(0, 220, 0, 200), nullptr);
}

eng::Texture* gradient() {
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            px.insert(px.end(), {std::uint8_t(x * 32), std::uint8_t(y * 32), 128,
                                 std::uint8_t(x == 0 ? 0 : 255)});
        }
    }
    return eng::Texture::createFromPixels(8, 8, std::move(px), "gradient");
}

TEST(FrameCanvas, TheNoGlFallbackDrawsTheSamePicture) {
    tvx::test::Harness harness;
    eng::RefPtr<eng::Texture> t(gradient());
    eng::DrawList list;
    busyFrame(list, t.get());
    eng::RefPtr<eng::View> view(eng::View::create("test", eng::Size(kFrame, kFrame)));
    view->setDesignResolutionSize(kFrame, kFrame, eng::ResolutionPolicy::ShowAll);
    const eng::DrawList noOverlay;

    std::string error;
    RenderDevice* gl = Screenshooter::device(&error);
    ASSERT_NE(gl, nullptr) << error;
    ASSERT_TRUE(gl->gles()) << gl->driver();
    FrameCanvas glCanvas(*gl, kFrame, kFrame);
    ASSERT_TRUE(glCanvas.ok());
    glCanvas.draw(list, *view, noOverlay, *view);
    const auto a = glCanvas.readPixels();

    auto software = RenderDevice::openSoftware(&error);
    ASSERT_NE(software, nullptr) << error;
    FrameCanvas softCanvas(*software, kFrame, kFrame);
    ASSERT_TRUE(softCanvas.ok());
    softCanvas.draw(list, *view, noOverlay, *view);
    const auto b = softCanvas.readPixels();

    ASSERT_EQ(a.size(), b.size());
    // SDL's software renderer blends by its own fixed-point rules (a few
    // steps off) and may pick the next texel; a shape or clip missing, moved
    // or mirrored would differ in whole regions.
    constexpr int kTolerance = 3;
    constexpr std::size_t kTexelPicksAllowed = kFrame * kFrame / 20;
    int worst = 0;
    std::size_t far = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        int d = 0;
        for (std::size_t c = 0; c < 4; ++c)
            d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
        worst = std::max(worst, d);
        if (d > kTolerance) ++far;
    }
    EXPECT_LE(far, kTexelPicksAllowed) << "worst difference " << worst;
}

TEST(FrameCanvas, AWindowShowsTheFrameScaledAndCentredOnGrey) {
    // SDL's off-screen video driver gives a window an OpenGL ES 2 context
    // with no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    std::string error;
    auto device = RenderDevice::openWindow("test", 40, 30, &error);
    ASSERT_NE(device, nullptr) << error;
    ASSERT_TRUE(device->gles()) << device->driver();
    tvx::test::Harness harness;
    eng::RefPtr<eng::View> view(eng::View::create("test", eng::Size(kFrame, kFrame)));
    view->setDesignResolutionSize(kFrame, kFrame, eng::ResolutionPolicy::ShowAll);
    eng::DrawList list;
    const eng::Vec2 top[4] = {{0, 32}, {64, 32}, {64, 64}, {0, 64}};
    const eng::Vec2 bottom[4] = {{0, 0}, {64, 0}, {64, 32}, {0, 32}};
    list.addSolidQuad(top, eng::Color4B(255, 0, 0, 255), nullptr);
    list.addSolidQuad(bottom, eng::Color4B(0, 0, 255, 255), nullptr);
    const eng::DrawList noOverlay;

    FrameCanvas canvas(*device, kFrame, kFrame);
    ASSERT_TRUE(canvas.ok());
    canvas.draw(list, *view, noOverlay, *view);
    canvas.present();
    // The 64 x 64 frame fits the 40 x 30 window at 30 x 30, centred.
    const SDL_Rect r = canvas.presentedRect();
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 30);
    EXPECT_EQ(r.h, 30);
    // The off-screen window is single-buffered: what was shown is still there.
    std::uint8_t px[40 * 30 * 4];
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 40, 30, GL_RGBA, GL_UNSIGNED_BYTE, px);
    auto at = [&](int x, int y) {  // window pixels, origin top-left
        const std::uint8_t* p = px + ((29 - y) * 40 + x) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(2, 15), (std::array<int, 3>{24, 24, 24}));
    EXPECT_EQ(at(37, 15), (std::array<int, 3>{24, 24, 24}));
    EXPECT_EQ(at(20, 3), (std::array<int, 3>{255, 0, 0})) << "the frame's top at the top";
    EXPECT_EQ(at(20, 26), (std::array<int, 3>{0, 0, 255}));
}

}  // namespace
}  // namespace tarvex::desktop
