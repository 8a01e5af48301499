/*
 * Renders small draw lists with GlesRenderer and checks single pixels of the frame read back,
 * covering blending, texture caching, clipping, black bars, overlays and blitting. The fixture
 * opens one EGL context per test suite and makes a new renderer, frame target and view for each
 * test. A test fills an eng::DrawList, passes it through draw() and read(), or render() for both,
 * and looks pixels up in design coordinates. The parameterised tests run once per output, a frame
 * target and the context's own surface, with the same expected pixels. The context has to be
 * current before a renderer is made.
 */
#include "gles/gles_renderer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>

#include "engine/texture.h"
#include "gles/egl_context.h"
#include "gles/frame_target.h"

namespace tarvex::gles {
namespace {

// Channels are int rather than bytes so that a failed comparison prints numbers; a std::uint8_t
// would be streamed as a character.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
// GoogleTest finds this operator through the namespace of Rgba and uses it to print both sides of
// a failed EXPECT_EQ.
std::ostream& operator<<(std::ostream& o, const Rgba& p) {
    return o << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// What a cleared frame holds where nothing was drawn: black, but opaque.
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr int kSize = 64;

// Builds w * h identical RGBA pixels, four bytes each. The factory's reference stays in the
// release pool until TearDown drains it, so tests that keep the texture wrap the result in a
// RefPtr.
eng::Texture* solidTexture(int w, int h, eng::Color4B c) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    return eng::Texture::createFromPixels(w, h, std::move(px), "solid");
}

// A 64 x 64 frame showing a 64 x 64 design area, one pixel per unit (y up),
// drawn into a frame target (top row first) or into the context's own
// surface (upright, as into a window): both must give the same picture.
enum class Into { FrameTarget, Surface };

class GlesFixture : public testing::Test {
protected:
    // GoogleTest runs this once per suite. A failure to open is only remembered here, and SetUp
    // then fails each test with the stored message.
    static void SetUpTestSuite() {
        std::string error;
        context_ = EglContext::open(kSize, kSize, &error).release();
        if (!context_) openError_ = error;
    }
    static void TearDownTestSuite() {
        delete context_;
        // The pointer is static and shared by the GlesFixture and GlesRendererTest suites, so it
        // is cleared to keep a deleted context from being seen by the next one.
        context_ = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, but TearDown still runs, so what it
        // touches must cope with members that were not made yet.
        ASSERT_NE(context_, nullptr) << openError_;
        context_->makeCurrent();
        renderer_ = std::make_unique<GlesRenderer>();
        ASSERT_TRUE(renderer_->ok());
        target_ = std::make_unique<FrameTarget>(kSize, kSize);
        ASSERT_TRUE(target_->ok());
        view_ = eng::RefPtr<eng::View>(eng::View::create("test", eng::Size(kSize, kSize)));
        view_->setDesignResolutionSize(kSize, kSize, eng::ResolutionPolicy::ShowAll);
    }
    void TearDown() override {
        // The target and the renderer go while the context still exists, since it is deleted only
        // after the suite's last test.
        target_.reset();
        renderer_.reset();
        eng::ReleasePool::current().drain();  // the textures' factory references
    }
    // uv in the draw list's order: bottom-left, bottom-right, top-right, top-left.
    static void quad(eng::DrawList& list, const eng::Texture* t, eng::Rect r, eng::Color4B c,
                     const std::array<eng::Vec2, 4>& uv = {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}}) {
        // The corners follow the same order as uv. Design y points up while v = 0 is the texture's
        // top row, so the default uv gives the bottom corners v = 1 and shows the texture upright.
        // A null texture draws a solid shape.
        const eng::Vec2 corners[4] = {
            {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}};
        list.addQuad(t, corners, uv.data(), c, nullptr);
    }
    // Pixel at design (x, y) of a frame read back top row first.
    static Rgba at(const std::vector<std::uint8_t>& px, int x, int y) {
        // Turns y over, because the first row read is the top one: with kSize 64, design (4, 4) is
        // row 63 - 4 = 59, which starts its pixel at byte (59 * 64 + 4) * 4 = 15120. Neither x nor
        // y is range checked.
        const std::size_t i = (std::size_t(kSize - 1 - y) * kSize + std::size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    // With over set, the list is drawn on top of what the output already holds; otherwise the
    // frame starts again from black.
    void draw(const eng::DrawList& list, bool over = false) {
        if (into_ == Into::FrameTarget) {
            if (over) {
                renderer_->drawOver(list, *view_, *target_);
            } else {
                renderer_->draw(list, *view_, *target_);
            }
        } else {
            // Framebuffer 0 is the context's own surface. The overload that takes a width and
            // height is given no target, so the surface is bound first.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            if (over) {
                renderer_->drawOver(list, *view_, kSize, kSize);
            } else {
                renderer_->draw(list, *view_, kSize, kSize);
            }
        }
    }
    // Reads from the output that draw() used. Both branches yield rows from the top, which at()
    // depends on.
    std::vector<std::uint8_t> read() {
        std::vector<std::uint8_t> px;
        if (into_ == Into::FrameTarget) {
            renderer_->readPixels(*target_, px);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            renderer_->readPixels(kSize, kSize, px);
        }
        return px;
    }
    std::vector<std::uint8_t> render(const eng::DrawList& list) {
        draw(list);
        return read();
    }

    static inline EglContext* context_ = nullptr;
    static inline std::string openError_;
    // Tests written directly on GlesFixture keep this default; GlesRendererTest replaces it with
    // its parameter.
    Into into_ = Into::FrameTarget;
    std::unique_ptr<GlesRenderer> renderer_;
    std::unique_ptr<FrameTarget> target_;
    eng::RefPtr<eng::View> view_;
};

class GlesRendererTest : public GlesFixture, public testing::WithParamInterface<Into> {
protected:
    void SetUp() override {
        into_ = GetParam();
        GlesFixture::SetUp();
    }
};

INSTANTIATE_TEST_SUITE_P(Targets, GlesRendererTest,
                         testing::Values(Into::FrameTarget, Into::Surface),
                         [](const testing::TestParamInfo<Into>& i) {
                             // The returned text becomes part of the test name, so it has to be
                             // unique and limited to letters, digits and underscores.
                             return i.param == Into::FrameTarget ? "FrameTarget" : "Surface";
                         });

TEST_P(GlesRendererTest, SolidShapesUseStraightAlphaOverBlack) {
    eng::DrawList list;
    quad(list, nullptr, eng::Rect(0, 0, 32, 64), eng::Color4B(255, 0, 0, 255));
    // Blue covers x 16 to 48, half over the red and half over the cleared frame. Over red, alpha
    // 128 leaves 255 * (1 - 128 / 255) = 127 of the red and adds 128 of blue.
    quad(list, nullptr, eng::Rect(16, 0, 32, 64), eng::Color4B(0, 0, 255, 128));
    list.addSolidTriangle(eng::Vec2(48, 48), eng::Vec2(64, 48), eng::Vec2(64, 64),
                          eng::Color4B(0, 255, 0, 255), nullptr);
    const auto px = render(list);
    EXPECT_EQ(at(px, 4, 4), (Rgba{255, 0, 0, 255}));
    const Rgba mix = at(px, 20, 4);  // half blue over red; the frame stays opaque
    EXPECT_NEAR(mix.r, 127, 1);
    EXPECT_NEAR(mix.b, 128, 1);
    // Blending the alpha channel with the same factors as the colour would bring it below 255
    // here.
    EXPECT_EQ(mix.a, 255);
    EXPECT_NEAR(at(px, 40, 4).b, 128, 1) << "half blue over the black clear";
    EXPECT_EQ(at(px, 60, 4), kBlack);
    EXPECT_EQ(at(px, 62, 50), (Rgba{0, 255, 0, 255})) << "y is up: the triangle is at the top";
}

TEST_P(GlesRendererTest, TintAndOpacityMultiplyTheTexture) {
    struct Case {
        eng::Color4B texel, tint;
        Rgba expected;  // over opaque red
    };
    // Texel and tint are multiplied channel by channel, alpha included, and the result is blended
    // over red. In the case with both alphas at 128, 128 * 128 / 255 is about 64, so green reaches
    // 64 and red keeps 255 - 64 = 191.
    const Case cases[] = {
        {{255, 255, 255, 255}, {255, 128, 0, 255}, {255, 128, 0, 255}},  // tint only
        {{255, 255, 255, 255}, {0, 0, 255, 128}, {127, 0, 128, 255}},    // opacity
        {{0, 255, 0, 128}, {255, 255, 255, 255}, {127, 128, 0, 255}},    // texture alpha
        {{0, 255, 0, 128}, {255, 255, 255, 128}, {191, 64, 0, 255}},     // both: a quarter
        {{0, 255, 0, 255}, {255, 255, 255, 0}, {255, 0, 0, 255}},        // invisible
    };
    for (const Case& c : cases) {
        eng::RefPtr<eng::Texture> t(solidTexture(4, 4, c.texel));
        eng::DrawList list;
        quad(list, nullptr, eng::Rect(0, 0, 64, 64), eng::Color4B(255, 0, 0, 255));
        quad(list, t.get(), eng::Rect(0, 0, 64, 64), c.tint);
        const Rgba got = at(render(list), 32, 32);
        SCOPED_TRACE(testing::Message()
                     << "texel alpha " << int(c.texel.a) << ", tint " << int(c.tint.r) << ","
                     << int(c.tint.g) << "," << int(c.tint.b) << "," << int(c.tint.a));
        // One step of tolerance leaves room for rounding in the multiplication and the blend.
        EXPECT_NEAR(got.r, c.expected.r, 1);
        EXPECT_NEAR(got.g, c.expected.g, 1);
        EXPECT_NEAR(got.b, c.expected.b, 1);
        EXPECT_EQ(got.a, 255);
    }
}

TEST_P(GlesRendererTest, AShapeWithNoAlphaIsSkippedWithItsUpload) {
    eng::RefPtr<eng::Texture> t(solidTexture(4, 4, eng::Color4B(0, 255, 0, 255)));
    eng::DrawList list;
    quad(list, nullptr, eng::Rect(0, 0, 64, 64), eng::Color4B(255, 0, 0, 255));
    quad(list, nullptr, eng::Rect(0, 0, 64, 64), eng::Color4B(0, 0, 255, 0));
    quad(list, t.get(), eng::Rect(0, 0, 64, 64), eng::Color4B(255, 255, 255, 0));
    const auto hidden = render(list);
    EXPECT_EQ(at(hidden, 32, 32), (Rgba{255, 0, 0, 255}));
    // The red pixel alone proves little, since blending with zero alpha would give it too. The
    // cache count shows the skip; it starts at zero because each test has its own renderer.
    EXPECT_EQ(renderer_->cachedTextures(), 0u) << "an invisible texture is not uploaded";

    // Batched with a visible quad on the same texture, an invisible one
    // goes to the driver with it: the batch as a whole shows.
    eng::DrawList batched;
    quad(batched, nullptr, eng::Rect(0, 0, 64, 64), eng::Color4B(255, 0, 0, 255));
    quad(batched, t.get(), eng::Rect(0, 0, 32, 64), eng::Color4B(255, 255, 255, 0));
    quad(batched, t.get(), eng::Rect(32, 0, 32, 64), eng::Color4B(255, 255, 255, 255));
    const auto shown = render(batched);
    // The visible right half forces the upload. The left half was sent in the same batch, yet its
    // zero alpha leaves the red below it unchanged.
    EXPECT_EQ(renderer_->cachedTextures(), 1u);
    EXPECT_EQ(at(shown, 16, 32), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(shown, 48, 32), (Rgba{0, 255, 0, 255}));
}

TEST_P(GlesRendererTest, FlippedTextureCoordinatesMirrorThePicture) {
    // A 2 x 2 texture: red, green on the top row; blue, white below.
    std::vector<std::uint8_t> px = {255, 0, 0,   255, 0,   255, 0,   255,
                                    0,   0, 255, 255, 255, 255, 255, 255};
    eng::RefPtr<eng::Texture> t(eng::Texture::createFromPixels(2, 2, px, "quadrants"));
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
        white{255, 255, 255, 255};
    struct Case {
        const char* name;
        std::array<eng::Vec2, 4> uv;  // bottom-left, bottom-right, top-right, top-left
        Rgba topLeft, topRight, bottomLeft;
    };
    // The uv of a corner names the part of the texture shown there. For "flipped x" the
    // bottom-left corner gets (1, 1), the texture's bottom-right, so white is expected in that
    // place.
    const Case cases[] = {
        {"upright", {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}}, red, green, blue},
        {"flipped x", {{{1, 1}, {0, 1}, {0, 0}, {1, 0}}}, green, red, white},
        {"flipped y", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, blue, white, red},
        {"flipped both", {{{1, 0}, {0, 0}, {0, 1}, {1, 1}}}, white, blue, green},
    };
    for (const Case& c : cases) {
        eng::DrawList list;
        quad(list, t.get(), eng::Rect(0, 0, 64, 64), eng::Color4B(255, 255, 255, 255), c.uv);
        const auto frame = render(list);
        SCOPED_TRACE(c.name);
        // Each texel spans 32 pixels, so the texel centres fall at 16 and 48. Samples at 4 and 59
        // lie between those centres and the edges, away from the middle where linear filtering
        // would mix neighbouring colours.
        EXPECT_EQ(at(frame, 4, 59), c.topLeft);
        EXPECT_EQ(at(frame, 59, 59), c.topRight);
        EXPECT_EQ(at(frame, 4, 4), c.bottomLeft);
    }
}

TEST_P(GlesRendererTest, ATextureIsUploadedAgainWhenItsRevisionChanges) {
    eng::RefPtr<eng::Texture> t(solidTexture(4, 4, eng::Color4B(255, 255, 255, 255)));
    eng::DrawList list;
    // The list is built once and refers to the texture object, so the later renders pick up new
    // pixels without a new list. The tint stays (255, 128, 0) throughout and decides the expected
    // colours: white gives (255, 128, 0), green gives (0, 128, 0) and red stays (255, 0, 0).
    quad(list, t.get(), eng::Rect(0, 0, 64, 64), eng::Color4B(255, 128, 0, 255));
    EXPECT_EQ(at(render(list), 32, 32), (Rgba{255, 128, 0, 255}));
    EXPECT_EQ(at(render(list), 32, 32), (Rgba{255, 128, 0, 255})) << "the cached upload";

    // Same size, new pixels; then a new size (a label whose text grew).
    {
        eng::RefPtr<eng::Texture> green(solidTexture(4, 4, eng::Color4B(0, 255, 0, 255)));
        t->replacePixels(4, 4, green->pixels());
    }
    EXPECT_EQ(at(render(list), 32, 32), (Rgba{0, 128, 0, 255}));
    {
        eng::RefPtr<eng::Texture> red(solidTexture(8, 2, eng::Color4B(255, 0, 0, 255)));
        t->replacePixels(8, 2, red->pixels());
    }
    EXPECT_EQ(at(render(list), 32, 32), (Rgba{255, 0, 0, 255}));
    // Replacing pixels must update the entry for this texture, not add a second one per revision
    // or size.
    EXPECT_EQ(renderer_->cachedTextures(), 1u);
}

TEST_P(GlesRendererTest, ATextureNotDrawnForAWhileIsDropped) {
    eng::RefPtr<eng::Texture> t(solidTexture(4, 4, eng::Color4B(255, 255, 255, 255)));
    eng::DrawList used;
    quad(used, t.get(), eng::Rect(0, 0, 8, 8), eng::Color4B(255, 255, 255, 255));
    render(used);
    ASSERT_EQ(renderer_->cachedTextures(), 1u);
    const eng::DrawList empty;
    // An empty list still counts as a frame, so these renders age the cached texture. The two
    // loops only bound the limit: an unused texture has to survive 100 frames and be gone after
    // 200.
    for (int i = 0; i < 100; ++i) render(empty);
    EXPECT_EQ(renderer_->cachedTextures(), 1u) << "kept across a short gap";
    for (int i = 0; i < 100; ++i) render(empty);
    // The test's RefPtr still holds the texture, so it is the lack of use that drops the upload,
    // not the end of the texture.
    EXPECT_EQ(renderer_->cachedTextures(), 0u);
    EXPECT_EQ(at(render(used), 4, 4), (Rgba{255, 255, 255, 255})) << "and made again on use";
}

TEST_P(GlesRendererTest, ClipsNestAndEnd) {
    eng::DrawList list;
    list.pushClip(eng::Rect(0, 0, 32, 32), nullptr);
    // Nested clips intersect: 0 to 32 and 16 to 48 leave 16 to 32 on both axes, which is where the
    // white quad may show.
    list.pushClip(eng::Rect(16, 16, 32, 32), nullptr);
    quad(list, nullptr, eng::Rect(0, 0, 64, 64), eng::Color4B(255, 255, 255, 255));
    list.pushClip(eng::Rect(40, 40, 8, 8), nullptr);  // outside the clip it is in
    // The clip from 40 to 48 has nothing in common with 16 to 32, so the intersection is empty and
    // no red may appear at all. An empty clip must not be taken as no clip.
    quad(list, nullptr, eng::Rect(0, 0, 64, 64), eng::Color4B(255, 0, 0, 255));
    list.popClip(nullptr);
    // The second pop also ends the 16 to 48 clip, so green at 4 to 8 is limited by the outer clip
    // alone.
    list.popClip(nullptr);
    quad(list, nullptr, eng::Rect(4, 4, 4, 4), eng::Color4B(0, 255, 0, 255));
    list.popClip(nullptr);
    quad(list, nullptr, eng::Rect(56, 56, 8, 8), eng::Color4B(0, 0, 255, 255));
    // A clip with fractional edges covers every pixel it touches.
    list.pushClip(eng::Rect(40.5f, 0.5f, 2.f, 1.f), nullptr);
    quad(list, nullptr, eng::Rect(32, 0, 32, 8), eng::Color4B(255, 255, 0, 255));
    list.popClip(nullptr);
    const auto px = render(list);
    EXPECT_EQ(at(px, 20, 20), (Rgba{255, 255, 255, 255})) << "inside both clips";
    EXPECT_EQ(at(px, 12, 12), kBlack) << "inside the outer clip only";
    EXPECT_EQ(at(px, 40, 40), kBlack) << "inside the inner clip only";
    EXPECT_EQ(at(px, 44, 44), kBlack) << "a clip never widens the one it is in";
    EXPECT_EQ(at(px, 5, 5), (Rgba{0, 255, 0, 255})) << "back to the outer clip";
    EXPECT_EQ(at(px, 60, 60), (Rgba{0, 0, 255, 255})) << "after the pops nothing clips";
    // The clip spans x 40.5 to 42.5 and y 0.5 to 1.5. Rounding outwards gives columns 40 to 42 and
    // rows 0 and 1, so columns 39 and 43 and row 2 stay black although the yellow quad covers
    // them.
    for (int x : {40, 41, 42}) EXPECT_EQ(at(px, x, 0), (Rgba{255, 255, 0, 255})) << x;
    for (int x : {39, 43}) EXPECT_EQ(at(px, x, 0), kBlack) << x;
    EXPECT_EQ(at(px, 41, 1), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(at(px, 41, 2), kBlack);
}

TEST_P(GlesRendererTest, NothingIsDrawnOutsideTheDesignArea) {
    struct Case {
        float designW, designH;
        eng::Vec2 bar, inside;  // frame pixels: in a black bar, in the design area
    };
    // 32 x 64 design: bars of 16 px left and right; 64 x 32: above and below.
    const Case cases[] = {{32, 64, {8, 30}, {32, 30}},
                          {32, 64, {56, 30}, {47, 30}},
                          {64, 32, {30, 8}, {30, 16}},
                          {64, 32, {30, 56}, {30, 47}}};
    for (const Case& c : cases) {
        view_->setDesignResolutionSize(c.designW, c.designH, eng::ResolutionPolicy::ShowAll);
        eng::DrawList list;
        // The quad runs from -100 to 200, past the design area on all sides, so the bars stay
        // black only if drawing is limited to the viewport.
        quad(list, nullptr, eng::Rect(-100, -100, 300, 300), eng::Color4B(255, 255, 0, 255));
        const auto px = render(list);
        auto pixel = [&](eng::Vec2 p) {
            // Unlike at(), this takes frame pixels counted from the top, so the row is used
            // without turning it over.
            const std::size_t i = (std::size_t(p.y) * kSize + std::size_t(p.x)) * 4;
            return Rgba{px[i], px[i + 1], px[i + 2], px[i + 3]};
        };
        SCOPED_TRACE(testing::Message() << c.designW << " x " << c.designH);
        EXPECT_EQ(pixel(c.bar), kBlack);
        EXPECT_EQ(pixel(c.inside), (Rgba{255, 255, 0, 255}));
    }
    // Design units scale to pixels: the 32 x 64 area is 64 px tall, so one
    // unit is one pixel, offset by the 16 px bar.
    view_->setDesignResolutionSize(32, 64, eng::ResolutionPolicy::ShowAll);
    eng::DrawList list;
    // The scale is min(64 / 32, 64 / 64) = 1, so this quad should fill columns 16 and 17 of the
    // two bottom rows, and the pixels just past it stay black.
    quad(list, nullptr, eng::Rect(0, 0, 2, 2), eng::Color4B(255, 0, 255, 255));
    const auto px = render(list);
    EXPECT_EQ(at(px, 16, 0), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(at(px, 17, 1), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(at(px, 18, 0), kBlack);
    EXPECT_EQ(at(px, 16, 2), kBlack);
}

TEST_P(GlesRendererTest, DrawOverKeepsTheFrame) {
    eng::DrawList game;
    quad(game, nullptr, eng::Rect(0, 0, 64, 64), eng::Color4B(0, 0, 255, 255));
    eng::DrawList overlay;
    quad(overlay, nullptr, eng::Rect(0, 0, 64, 32), eng::Color4B(255, 255, 255, 128));
    draw(game);
    // Blue at (10, 50), where the overlay draws nothing, shows that this second pass did not
    // clear. Under the overlay, half white adds 128 red, while blue stays full: 128 from the white
    // plus 127 from the frame.
    draw(overlay, true);
    const auto px = read();
    EXPECT_EQ(at(px, 10, 50), (Rgba{0, 0, 255, 255}));
    const Rgba veiled = at(px, 10, 10);
    EXPECT_NEAR(veiled.r, 128, 1);
    EXPECT_EQ(veiled.b, 255);
}

TEST_F(GlesFixture, AFrameTargetShowsUprightScaledIntoAWindow) {
    eng::DrawList list;
    quad(list, nullptr, eng::Rect(0, 0, 64, 64), eng::Color4B(0, 0, 255, 255));
    quad(list, nullptr, eng::Rect(0, 0, 64, 32), eng::Color4B(255, 0, 0, 255));
    // The two halves differ in colour so that a picture turned upside down would be noticed: blue
    // is the upper half, red the lower.
    renderer_->draw(list, *view_, *target_);
    // Into the context's surface as into a window: the frame at half size
    // in its top-left quarter.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Green does not occur in the frame, so it marks the window pixels that the blit left alone.
    glClearColor(0.f, 1.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The rectangle is in window pixels from the top left. Halving 64 to 32 puts the line between
    // blue and red at row 16, so row 2 should be blue and row 29 red, while column 33 and row 33
    // are just outside.
    renderer_->blit(*target_, 0, 0, 32, 32, kSize, kSize);
    std::vector<std::uint8_t> window;
    renderer_->readPixels(kSize, kSize, window);
    auto windowAt = [&](int x, int y) {  // window pixels, origin top-left
        const std::size_t i = (std::size_t(y) * kSize + std::size_t(x)) * 4;
        return Rgba{window[i], window[i + 1], window[i + 2], window[i + 3]};
    };
    EXPECT_EQ(windowAt(2, 2), (Rgba{0, 0, 255, 255})) << "the frame's top is at the top";
    EXPECT_EQ(windowAt(2, 29), (Rgba{255, 0, 0, 255})) << "and its bottom at the bottom";
    EXPECT_EQ(windowAt(33, 2), (Rgba{0, 255, 0, 255})) << "outside the rectangle untouched";
    EXPECT_EQ(windowAt(2, 33), (Rgba{0, 255, 0, 255}));
}

}  // namespace
}  // namespace tarvex::gles
