// The placeholders' texts are the engine's labels, drawn one texel per frame
// pixel inside their boxes at any render scale, and left out without a font.
#include "app/placeholder_ads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/label.h"
#include "harness/harness.h"
#include "harness/temp_dir.h"

namespace {

using tarvex::PixelRect;
using tarvex::PlaceholderAds;
using tarvex::PlaceholderOverlay;

constexpr int kWidth = 540, kHeight = 960;
constexpr float kBannerPixels = 75.f;

struct Quad {
    const eng::Texture* texture;
    float minX, minY, maxX, maxY;  // frame pixels, y down
};

std::vector<Quad> texturedQuads(const eng::DrawList& list) {
    std::vector<Quad> out;
    for (const eng::DrawCommand& c : list.commands()) {
        if (c.type != eng::DrawCommand::Type::Triangles || !c.texture) continue;
        for (std::uint32_t v = c.firstVertex; v < c.firstVertex + c.vertexCount; v += 6) {
            Quad q{c.texture, 1e9f, 1e9f, -1e9f, -1e9f};
            for (std::uint32_t i = v; i < v + 6; ++i) {
                const eng::Vec2 p = list.vertices()[i].pos;
                q.minX = std::min(q.minX, p.x);
                q.maxX = std::max(q.maxX, p.x);
                q.minY = std::min(q.minY, float(kHeight) - p.y);
                q.maxY = std::max(q.maxY, float(kHeight) - p.y);
            }
            out.push_back(q);
        }
    }
    return out;
}

bool inside(const Quad& q, const PixelRect& r) {
    return q.minX >= float(r.x) && q.maxX <= float(r.x + r.w) && q.minY >= float(r.y) &&
           q.maxY <= float(r.y + r.h);
}

std::vector<Quad> bannerAndRectangleTexts(PlaceholderOverlay& overlay, float renderScale) {
    eng::setLabelRenderScale(renderScale);
    PlaceholderAds ads;
    ads.banner = true;
    ads.rectangle = true;
    std::vector<Quad> quads = texturedQuads(overlay.build(ads, kBannerPixels));
    eng::setLabelRenderScale(1.f);
    return quads;
}

// The game's render scale (here that of a 540 px frame over 640 design units)
// changes neither where the texts go nor their size in pixels.
TEST(PlaceholderTexts, SitInTheirBoxesOneTexelPerPixelAtAnyRenderScale) {
    tvx::test::Harness h{eng::Size(float(kWidth), float(kHeight))};
    PlaceholderOverlay overlay(kWidth, kHeight);
    const std::vector<Quad> plain = bannerAndRectangleTexts(overlay, 1.f);
    const std::vector<Quad> scaled = bannerAndRectangleTexts(overlay, 540.f / 640.f);
    const PixelRect banner{0, kHeight - int(kBannerPixels), kWidth, int(kBannerPixels)};
    const PixelRect rectangle = overlay.rectangleAdRect();
    ASSERT_EQ(plain.size(), 3u);  // the banner's line, the rectangle's two
    ASSERT_EQ(scaled.size(), plain.size());
    EXPECT_TRUE(inside(plain[0], banner));
    EXPECT_TRUE(inside(plain[1], rectangle) && inside(plain[2], rectangle));
    for (std::size_t i = 0; i < plain.size(); ++i) {
        for (const Quad& q : {plain[i], scaled[i]}) {
            EXPECT_EQ(q.maxX - q.minX, float(q.texture->width()));
            EXPECT_EQ(q.maxY - q.minY, float(q.texture->height()));
            EXPECT_EQ(q.minX, std::round(q.minX));
            EXPECT_EQ(q.minY, std::round(q.minY));
        }
        // Glyph metrics round at each size: a pixel either way.
        EXPECT_NEAR(scaled[i].maxY - scaled[i].minY, plain[i].maxY - plain[i].minY, 1.f) << i;
        EXPECT_NEAR(scaled[i].maxX - scaled[i].minX, plain[i].maxX - plain[i].minX, 2.f) << i;
        EXPECT_NEAR(scaled[i].minY, plain[i].minY, 1.f) << i;
    }
    // The large line is larger.
    EXPECT_GT(plain[1].maxY - plain[1].minY, plain[2].maxY - plain[2].minY);
}

TEST(PlaceholderBoxes, StayWithoutAFont) {
    const tvx::test::TempDir noAssets;
    tvx::test::HarnessOptions options;
    options.frame = eng::Size(float(kWidth), float(kHeight));
    options.assetRoot = noAssets.path();
    tvx::test::Harness h(options);
    PlaceholderOverlay overlay(kWidth, kHeight);
    PlaceholderAds ads;
    ads.banner = true;
    const eng::DrawList& list = overlay.build(ads, kBannerPixels);
    EXPECT_TRUE(texturedQuads(list).empty());
    EXPECT_FALSE(list.commands().empty());
}

}  // namespace
