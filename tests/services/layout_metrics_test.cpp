#include <gtest/gtest.h>

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/ref.h"
#include "services/helper.h"
#include "tests/services/service_fixture.h"

namespace tarvex {
namespace {

struct BucketRow {
    float width, height;  // device pixels
    float upDownBar, rightLeftBar;
    double unitsPerPixel;
};

// Expected values worked out by hand from the bucket table.
constexpr BucketRow kBuckets[] = {
    {1080, 2340, 113.625f, 0, 640.0 / 1080},   // r 2.167: tallest bucket, bars above and below
    {1080, 2100, 0, 3.2588f, 1252.0 / 2100},   // r 1.944: 1252 high, side bars
    {1000, 1900, 17.1875f, 0, 640.0 / 1000},   // r = 1.9f lies below the double 1.9
    {1080, 2030, 7.5625f, 0, 640.0 / 1080},    // r 1.880
    {1080, 2000, 0, 3.9866f, 1194.0 / 2000},   // r 1.852
    {1080, 1920, 1.5f, 0, 640.0 / 1080},       // r 1.778
    {1080, 1890, 0, 7.6056f, 1136.0 / 1890},   // r 1.75
    {1080, 1820, 10.5625f, 0, 640.0 / 1080},   // r 1.685
    {1000, 1600, 0, 19.6998f, 1066.0 / 1600},  // r exactly 1.6: 1.6f is above the double 1.6
    {1080, 1700, 40.f, 0, 640.0 / 1080},       // r 1.574
    {1080, 1620, 0, 0, 960.0 / 1620},          // r exactly 1.5
    {768, 1024, 0, 42.6667f, 960.0 / 1024},    // r 1.333
};

using LayoutMetricsTest = test::ServiceTest;

TEST_F(LayoutMetricsTest, BarsAndScaleOfEveryBucket) {
    for (const BucketRow& row : kBuckets) {
        setFrame(eng::Size(row.width, row.height));
        SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
        EXPECT_NEAR(Helper::getUpDownBlackHeight(), row.upDownBar, 1e-3);
        EXPECT_NEAR(Helper::getRightLeftBlackWidth(), row.rightLeftBar, 1e-3);
        EXPECT_NEAR(Helper::getDesignSize(100.f), 100.0 * row.unitsPerPixel, 1e-4);
    }
}

TEST_F(LayoutMetricsTest, DownBlankIsTheBannerBeyondTheBottomBar) {
    setFrame(eng::Size(1080, 1920));               // bottom bar 1.5 px
    EXPECT_FLOAT_EQ(Helper::getDownBlank(), 0.f);  // no banner method at all
    EXPECT_FLOAT_EQ(Helper::getRealFooterH(), 160.f);
    host.setFloat("getFooterAdHeight", 0.f);
    EXPECT_FLOAT_EQ(Helper::getDownBlank(), 0.f);
    host.setFloat("getFooterAdHeight", 150.f);
    EXPECT_NEAR(Helper::getDownBlank(), (150.f - 1.5f) * 640.f / 1080.f, 1e-3);
    EXPECT_NEAR(Helper::getRealFooterH(), (150.f - 1.5f) * 640.f / 1080.f + 160.f, 1e-3);
    setFrame(eng::Size(1080, 2340));  // bottom bar 113.625 px covers a 100 px banner
    host.setFloat("getFooterAdHeight", 100.f);
    EXPECT_FLOAT_EQ(Helper::getDownBlank(), 0.f);
}

TEST(FixedHeights, MenuLayout) {
    EXPECT_FLOAT_EQ(Helper::getHeaderH(), 120.f);
    EXPECT_FLOAT_EQ(Helper::getFooterButtonAreaH(), 160.f);
    EXPECT_FLOAT_EQ(Helper::getScrollKnobH(), 200.f);
    EXPECT_FLOAT_EQ(Helper::getScrollbarUpSpan(), 10.f);
}

using AbsolutePosTest = test::ServiceTest;

TEST_F(AbsolutePosTest, ClimbsToTheLayerThroughAnchorsAndScales) {
    eng::RefPtr<eng::Node> root(eng::Node::create());
    eng::Node* layer = eng::Node::create();
    root->addChild(layer);
    layer->setPosition(1000, 1000);  // the layer's own place never counts
    eng::Node* panel = eng::Node::create();
    panel->setContentSize(eng::Size(200, 100));
    panel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    panel->setPosition(100, 50);
    panel->setScale(2.f);
    layer->addChild(panel);
    eng::Node* inner = eng::Node::create();
    inner->setContentSize(eng::Size(40, 40));
    inner->setAnchorPoint(eng::Vec2(0.f, 1.f));
    inner->setPosition(30, 60);
    panel->addChild(inner);
    eng::Node* dot = eng::Node::create();
    dot->setPosition(10, 20);
    inner->addChild(dot);

    // inner: (30 + 10, 60 + 20 - 40) = (40, 40) in the panel;
    // panel: (100 + (40 - 100) * 2, 50 + (40 - 50) * 2) = (-20, 30).
    const eng::Vec2 p = Helper::getAbsolutePos(layer, dot);
    EXPECT_FLOAT_EQ(p.x, -20.f);
    EXPECT_FLOAT_EQ(p.y, 30.f);

    // A layer that is not an ancestor: the climb stops below the root.
    eng::Node* stranger = eng::Node::create();
    root->addChild(stranger);
    const eng::Vec2 q = Helper::getAbsolutePos(stranger, dot);
    EXPECT_FLOAT_EQ(q.x, 1000.f - 20.f);
    EXPECT_FLOAT_EQ(q.y, 1000.f + 30.f);
}

}  // namespace
}  // namespace tarvex
