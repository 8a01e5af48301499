/*
 * Draws small draw lists through FrameRenderer on SDL's software renderer and compares single
 * pixels of the read-back frame with the expected colours. One device serves the whole suite,
 * while each test gets a fresh renderer and view, so cached textures and a changed design size
 * don't reach the next test. A test fills a list with shapes, render() draws it and reads it back
 * at once, and at() turns a y-up position into a byte offset in that buffer.
 */
#include "desktop/frame_renderer.h"

#include <gtest/gtest.h>

#include "desktop/render_device.h"
#include "harness/harness.h"

namespace tarvex::desktop {
namespace {

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rgba& p) {
    return o << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// The fallback where no GL exists, on SDL's software renderer: a 64 x 64
// frame showing a 64 x 64 design area, one pixel per unit (y up).
class RendererTest : public testing::Test {
protected:
    // release() hands the device to the raw static pointer, which TearDownTestSuite deletes after
    // the last test. On failure the pointer is null and SetUp fails each test with the stored
    // error.
    static void SetUpTestSuite() { device_ = RenderDevice::openSoftware(&openError_).release(); }
    static void TearDownTestSuite() {
        delete device_;
        device_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(device_, nullptr) << openError_;
        renderer_ = std::make_unique<FrameRenderer>(device_->renderer(), 64, 64);
        view_ = eng::RefPtr<eng::View>(eng::View::create("test", eng::Size(64, 64)));
        view_->setDesignResolutionSize(64, 64, eng::ResolutionPolicy::ShowAll);
    }
    static void quad(eng::DrawList& list, const eng::Texture* t, eng::Rect r, eng::Color4B c) {
        const eng::Vec2 corners[4] = {
            {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}};
        // v runs against y: the bottom corners take v = 1 and the top ones v = 0.
        const eng::Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        list.addQuad(t, corners, uv, c, nullptr);
    }
    // Pixel at design (x, y).
    Rgba at(const std::vector<std::uint8_t>& px, int x, int y) const {
        // Rows are stored top first, so design y = 50 is row 13, and (62, 50) starts at byte (13 *
        // 64 + 62) * 4 = 3576.
        const std::size_t i = (std::size_t(63 - y) * 64 + std::size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    std::vector<std::uint8_t> render(const eng::DrawList& list) {
        renderer_->draw(list, *view_);
        return renderer_->readPixels();
    }

    static inline RenderDevice* device_ = nullptr;
    static inline std::string openError_;
    tvx::test::Harness harness_;
    std::unique_ptr<FrameRenderer> renderer_;
    eng::RefPtr<eng::View> view_;
};

TEST_F(RendererTest, SolidShapesUseStraightAlphaOverBlack) {
    eng::DrawList list;
    quad(list, nullptr, eng::Rect(0, 0, 32, 64), eng::Color4B(255, 0, 0, 255));
    quad(list, nullptr, eng::Rect(16, 0, 32, 64), eng::Color4B(0, 0, 255, 128));
    list.addSolidTriangle(eng::Vec2(48, 48), eng::Vec2(64, 48), eng::Vec2(64, 64),
                          eng::Color4B(0, 255, 0, 255), nullptr);
    const auto px = render(list);
    EXPECT_EQ(at(px, 4, 4), (Rgba{255, 0, 0, 255}));
    // x = 20 lies in both quads, which span 0 to 32 and 16 to 48. Blue's weight is 128 / 255,
    // which leaves 255 - 128 = 127 of the red.
    const Rgba mix = at(px, 20, 4);  // half blue over red
    EXPECT_NEAR(mix.r, 127, 2);
    EXPECT_NEAR(mix.b, 128, 2);
    EXPECT_EQ(at(px, 60, 4), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(px, 62, 50), (Rgba{0, 255, 0, 255})) << "y is up: the triangle is at the top";
}

TEST_F(RendererTest, TexturesAreTintedAndFollowTheirRevision) {
    std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    eng::RefPtr<eng::Texture> t(eng::Texture::createFromPixels(4, 4, white, "white"));
    eng::DrawList list;
    quad(list, t.get(), eng::Rect(0, 0, 64, 64), eng::Color4B(255, 128, 0, 255));
    EXPECT_EQ(at(render(list), 32, 32), (Rgba{255, 128, 0, 255}));

    std::vector<std::uint8_t> green(4 * 4 * 4, 0);
    for (std::size_t i = 1; i < green.size(); i += 4) green[i] = 255;
    for (std::size_t i = 3; i < green.size(); i += 4) green[i] = 255;
    t->replacePixels(4, 4, green);
    // The same list is drawn again: green (0, 255, 0) times the tint (255, 128, 0) gives (0, 128,
    // 0), where stale white pixels would still show red 255.
    EXPECT_EQ(at(render(list), 32, 32), (Rgba{0, 128, 0, 255}))
        << "a new revision is uploaded again";
    EXPECT_EQ(renderer_->cachedTextures(), 1u);
}

TEST_F(RendererTest, ClipsNestAndEnd) {
    eng::DrawList list;
    // Rect takes a size, so the second clip spans 16 to 48 and the two share only 16 to 32 on both
    // axes.
    list.pushClip(eng::Rect(0, 0, 32, 32), nullptr);
    list.pushClip(eng::Rect(16, 16, 32, 32), nullptr);
    quad(list, nullptr, eng::Rect(0, 0, 64, 64), eng::Color4B(255, 255, 255, 255));
    list.popClip(nullptr);
    list.popClip(nullptr);
    quad(list, nullptr, eng::Rect(56, 56, 8, 8), eng::Color4B(0, 0, 255, 255));
    const auto px = render(list);
    EXPECT_EQ(at(px, 20, 20), (Rgba{255, 255, 255, 255})) << "inside both clips";
    EXPECT_EQ(at(px, 8, 8), (Rgba{0, 0, 0, 255})) << "inside the outer clip only";
    EXPECT_EQ(at(px, 40, 40), (Rgba{0, 0, 0, 255})) << "inside the inner clip only";
    EXPECT_EQ(at(px, 60, 60), (Rgba{0, 0, 255, 255})) << "after the pops nothing clips";
}

TEST_F(RendererTest, NothingIsDrawnOutsideTheDesignArea) {
    // A 32 x 64 design area in the 64 x 64 frame: black bars of 16 px each side.
    view_->setDesignResolutionSize(32, 64, eng::ResolutionPolicy::ShowAll);
    eng::DrawList list;
    quad(list, nullptr, eng::Rect(-100, -100, 300, 300), eng::Color4B(255, 255, 0, 255));
    const auto px = render(list);
    // The positions are frame pixels here: design x = 0 is frame x = 16, so 8 and 56 fall in the
    // bars.
    EXPECT_EQ(at(px, 8, 30), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(px, 56, 30), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(px, 32, 30), (Rgba{255, 255, 0, 255}));
}

}  // namespace
}  // namespace tarvex::desktop
