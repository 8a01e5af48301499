// A menu page under the finger: the dead zone, choosing, the glide and its
// friction, the scroll-bar strip, touches outside the band and second fingers.
// The page runs on its own here, so that its selections stay unconsumed.
#include <gtest/gtest.h>

#include <cmath>

#include "screens/scroll_layer.h"
#include "services/helper.h"
#include "tests/menu/menu_fixture.h"

namespace tarvex::test {
namespace {

using Phase = ScrollLayer::Phase;

constexpr float kX = 300.f;  // a column clear of the scroll-bar strip

class PageTest : public MenuTest {
protected:
    ScrollLayer* openPage(int kind) {
        auto* scene = eng::Scene::create();
        auto* holder = eng::Layer::create();
        scene->addChild(holder);
        ScrollLayer* p = ScrollLayer::createWithInt(kind);
        holder->addChild(p, 1);
        h.run(scene);
        return p;
    }
    // The shop with every buy button affordable: a tall, scrollable page.
    ScrollLayer* openShop() {
        Helper::saveCurrentCoin(999999999);
        return openPage(ScrollLayer::kShopPage);
    }
    static eng::Vec2 centreOf(const ScrollLayer* p, int tag) {
        return worldCentre(p->tappableWithTag(tag));
    }
    // The time the page's timers add up over n frames.
    static float framesOfTime(int n) {
        float t = 0.f;
        for (int i = 0; i < n; ++i) t += Harness::kFrame;
        return t;
    }
    // Steps until the glide ends; answers the frames it took.
    int glideToRest(const ScrollLayer* p, int limit = 2000) {
        int frames = 0;
        while (p->gliding && frames < limit) {
            h.step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(PageTest, GeometryFollowsTheContentHeight) {
    // 1136 high, header 120, footer 160.
    const struct {
        int kind;
        float startY;
        bool scrollable;
        float maxY;
    } rows[] = {
        {ScrollLayer::kMainPage, 1136 - 470 - 120, false, 1136 - 470 - 120},
        {ScrollLayer::kShopPage, 1136 - 1440 - 120, true, 160},
        {ScrollLayer::kSettingsPage, 1136 - 835 - 120, false, 1136 - 835 - 120},
    };
    for (const auto& row : rows) {
        ScrollLayer* p = openPage(row.kind);
        EXPECT_EQ(p->startY, row.startY) << row.kind;
        EXPECT_EQ(p->scrollable, row.scrollable) << row.kind;
        EXPECT_EQ(p->maxY, row.maxY) << row.kind;
        EXPECT_EQ(p->getPosition(), eng::Vec2(0, row.startY)) << row.kind;
        EXPECT_EQ(p->getContentSize(), eng::Size(640, p->contentHeight)) << row.kind;
        EXPECT_EQ(p->getScrollRatio(), row.scrollable ? 1.f : 0.f) << row.kind;
    }
}

TEST_F(PageTest, NineteenPointsStillChooseAndTwentyScrollWithoutAJump) {
    const struct {
        float move;  // finger travel, up positive
        bool chooses;
    } rows[] = {{19, true}, {-19, true}, {20, false}, {-20, false}};
    for (const auto& row : rows) {
        ScrollLayer* p = openShop();
        const eng::Vec2 at = centreOf(p, 2);
        h.press(at);
        EXPECT_EQ(p->pressedIndex, 2) << row.move;
        EXPECT_EQ(p->tappableWithTag(2)->getColor(), eng::Color3B(100, 100, 100));
        h.drag(at + eng::Vec2(0, row.move));
        EXPECT_EQ(p->getPositionY(), p->startY) << "the dead zone never moves the page";
        EXPECT_EQ(p->phase(), row.chooses ? Phase::Pressing : Phase::Dragging) << row.move;
        h.release(at + eng::Vec2(0, row.move));
        EXPECT_EQ(p->getSelectedIndex(), row.chooses ? 2 : -1) << row.move;
        EXPECT_EQ(p->tappableWithTag(2)->getColor(), eng::Color3B::WHITE) << row.move;
    }

    // From the point where the drag started the page follows the finger exactly.
    ScrollLayer* p = openShop();
    const eng::Vec2 at = centreOf(p, 2);
    h.press(at);
    h.drag(at + eng::Vec2(0, 20));
    h.drag(at + eng::Vec2(0, 50));
    EXPECT_EQ(p->getPositionY(), p->startY + 30);
    h.drag(at + eng::Vec2(0, 45));
    EXPECT_EQ(p->getPositionY(), p->startY + 25);
    // Never above the top: the finger down past the start is clamped.
    h.drag(at + eng::Vec2(0, -200));
    EXPECT_EQ(p->getPositionY(), p->startY);
    EXPECT_EQ(p->getScrollRatio(), 1.f);
}

TEST_F(PageTest, AFlickGlidesWithTheWholeDragsSpeedAndStopsExactlyOnTheBound) {
    ScrollLayer* p = openShop();
    // Down at 300, then 350, 400, 450, 500: the drag starts at 350. The timer
    // runs from the press frame, so the gesture lasts five frames.
    h.flick(eng::Vec2(kX, 300), eng::Vec2(kX, 500), 4);
    const float gesture = framesOfTime(5);
    const float v0 = (500.f - 350.f) * 0.015f / gesture;
    EXPECT_TRUE(p->gliding);
    // The release frame already took the first glide step.
    EXPECT_FLOAT_EQ(p->glideVelocity, v0 * 0.95f);
    EXPECT_FLOAT_EQ(p->getPositionY(), p->startY + 150 + v0 * 0.95f);
    const float before = p->getPositionY();
    h.step();
    EXPECT_FLOAT_EQ(p->glideVelocity, v0 * 0.95f * 0.95f);
    EXPECT_FLOAT_EQ(p->getPositionY(), before + v0 * 0.95f * 0.95f);

    // 27 a frame would carry 513 points; 434 remain to the bottom.
    glideToRest(p);
    EXPECT_FALSE(p->gliding);
    EXPECT_EQ(p->getPositionY(), p->maxY);
    EXPECT_EQ(p->getScrollRatio(), 0.f);
    h.step(5);
    EXPECT_EQ(p->getPositionY(), p->maxY);
}

TEST_F(PageTest, AShortFlickEndsOnTheFirstFrameSlowerThanFiveHundredthsOfAPoint) {
    ScrollLayer* p = openPage(ScrollLayer::kOtherGamesPage);
    ASSERT_TRUE(p->scrollable);
    // The drag starts at 520; 40 points in four frames.
    h.flick(eng::Vec2(kX, 500), eng::Vec2(kX, 560), 3);
    EXPECT_FLOAT_EQ(p->glideVelocity, 40.f * 0.015f / framesOfTime(4) * 0.95f);
    glideToRest(p);
    EXPECT_FALSE(p->gliding);
    EXPECT_LT(std::fabs(p->glideVelocity), 0.05f);
    EXPECT_GE(std::fabs(p->glideVelocity) / 0.95f, 0.05f) << "it stops on the first slow frame";
    EXPECT_GT(p->getPositionY(), p->startY + 40);
    EXPECT_LT(p->getPositionY(), p->maxY);
}

TEST_F(PageTest, PastABoundTheGlideEasesBackByAFifthAndSnapsOntoIt) {
    const struct {
        const char* label;
        bool pastTheTop;  // below startY; else above maxY
    } rows[] = {{"past the bottom", false}, {"past the top", true}};
    for (const auto& row : rows) {
        ScrollLayer* p = openShop();
        const float bound = row.pastTheTop ? p->startY : p->maxY;
        const float side = row.pastTheTop ? -1.f : 1.f;
        p->setPosition(0, bound + side * 10);
        p->gliding = true;
        p->schedule(&ScrollLayer::smoothScroll);
        h.step();
        EXPECT_FLOAT_EQ(p->glideVelocity, -side * 2) << row.label;
        EXPECT_FLOAT_EQ(p->getPositionY(), bound + side * 8) << row.label;
        h.step();
        EXPECT_NEAR(p->getPositionY(), bound + side * 6.4f, 1e-4f) << row.label;
        // 10 * 0.8^k first falls under 0.05 at k = 24; frame 25 snaps.
        h.step(22);
        EXPECT_TRUE(p->gliding) << row.label;
        EXPECT_NE(p->getPositionY(), bound) << row.label;
        h.step();
        EXPECT_FALSE(p->gliding) << row.label;
        EXPECT_EQ(p->getPositionY(), bound) << row.label;
        EXPECT_EQ(p->getScrollRatio(), row.pastTheTop ? 1.f : 0.f) << row.label;
    }
}

TEST_F(PageTest, ASlowDragGlidesOnlyAfterAFinalDownwardMoveOfMoreThanTwoPoints) {
    const struct {
        float releaseBelow;  // release this far below the last move
        bool glides;
    } rows[] = {{0, false}, {-10, false}, {2, false}, {3, true}};
    for (const auto& row : rows) {
        ScrollLayer* p = openShop();
        h.press(eng::Vec2(kX, 400));
        h.drag(eng::Vec2(kX, 430));
        h.drag(eng::Vec2(kX, 630));
        h.step(15);                  // past 0.2 s
        h.drag(eng::Vec2(kX, 640));  // the finger last moved up
        const float before = p->getPositionY();
        h.release(eng::Vec2(kX, 640 - row.releaseBelow));
        if (row.glides) {
            // One frame since the last move; the release frame glides once.
            const float expected = -row.releaseBelow * 0.015f / Harness::kFrame * 0.95f;
            EXPECT_NEAR(p->glideVelocity, expected, 1e-4f);
            EXPECT_LT(p->getPositionY(), before) << row.releaseBelow;
        } else {
            EXPECT_EQ(p->glideVelocity, 0.f) << row.releaseBelow;
            h.step(3);
            EXPECT_EQ(p->getPositionY(), before) << row.releaseBelow;
            EXPECT_FALSE(p->gliding) << row.releaseBelow;
        }
        EXPECT_EQ(p->getSelectedIndex(), -1);
    }
}

TEST_F(PageTest, ATapDuringAFastGlideOnlyStopsItADuringASlowOneAlsoChooses) {
    ScrollLayer* p = openShop();
    h.flick(eng::Vec2(kX, 300), eng::Vec2(kX, 500), 4);
    h.step(2);
    ASSERT_GE(std::fabs(p->glideVelocity), 2.f);
    const eng::Vec2 fast = centreOf(p, 5);
    h.press(fast);
    EXPECT_FALSE(p->gliding);
    EXPECT_EQ(p->pressedIndex, -1);
    const float caught = p->getPositionY();
    h.release(fast);
    EXPECT_EQ(p->getSelectedIndex(), -1);
    h.step(3);
    EXPECT_EQ(p->getPositionY(), caught);

    // A slow glide: from the middle, a gentle flick.
    ScrollLayer* q = openShop();
    h.flick(eng::Vec2(kX, 300), eng::Vec2(kX, 360), 6);
    ASSERT_TRUE(q->gliding);
    while (q->gliding && std::fabs(q->glideVelocity) >= 2.f) h.step();
    ASSERT_TRUE(q->gliding);
    const eng::Vec2 slow = centreOf(q, 1);
    h.press(slow);
    EXPECT_FALSE(q->gliding);
    EXPECT_EQ(q->pressedIndex, 1);
    h.release(slow);
    EXPECT_EQ(q->getSelectedIndex(), 1);
}

TEST_F(PageTest, TheBarStripJumpsAScrollablePageAndIsPageElsewhere) {
    ScrollLayer* p = openShop();
    // The track is (1136 - 160 - 120) - 2 * 10 - 200 = 636 long from 160 + 10 + 100.
    const float middle = 160 + 10 + 100 + 318;
    h.press(eng::Vec2(630, middle));
    EXPECT_EQ(p->phase(), Phase::BarDragging);
    EXPECT_FLOAT_EQ(p->getPositionY(), 160 + (p->startY - 160) * 0.5f);
    EXPECT_FLOAT_EQ(p->getScrollRatio(), 0.5f);
    h.drag(eng::Vec2(630, 100));  // below the track: the bottom
    EXPECT_EQ(p->getPositionY(), p->maxY);
    h.release(eng::Vec2(630, 1000));  // above it: the top
    EXPECT_EQ(p->getPositionY(), p->startY);
    EXPECT_EQ(p->phase(), Phase::Idle);
    EXPECT_EQ(p->getSelectedIndex(), -1);

    // The strip of a page that fits is just more page.
    ScrollLayer* q = openPage(ScrollLayer::kMainPage);
    ASSERT_FALSE(q->scrollable);
    h.press(eng::Vec2(630, middle));
    EXPECT_EQ(q->phase(), Phase::Pressing);
    h.drag(eng::Vec2(630, middle + 100));
    EXPECT_EQ(q->phase(), Phase::Dragging);
    h.release(eng::Vec2(630, middle + 100));
    h.step(3);
    EXPECT_EQ(q->getPositionY(), q->startY);
    EXPECT_EQ(q->getScrollRatio(), 0.f);
}

TEST_F(PageTest, TouchesOnTheFooterOrHeaderAndSecondFingersDoNothing) {
    for (float y : {160.f, 100.f, 1136.f - 120.f, 1100.f}) {
        ScrollLayer* p = openShop();
        h.press(eng::Vec2(kX, y));
        EXPECT_EQ(p->phase(), Phase::Idle) << y;
        EXPECT_TRUE(p->trackedTouch) << "followed until it ends";
        h.drag(eng::Vec2(kX, y + 300));
        h.release(eng::Vec2(kX, y + 300));
        EXPECT_EQ(p->getPositionY(), p->startY) << y;
        EXPECT_FALSE(p->trackedTouch);
    }

    ScrollLayer* p = openShop();
    h.press(eng::Vec2(kX, 400), 0);
    h.drag(eng::Vec2(kX, 430), 0);
    const eng::Vec2 button = centreOf(p, 3);
    h.press(button, 1);
    EXPECT_EQ(p->pressedIndex, -1);
    h.drag(button + eng::Vec2(0, 200), 1);
    EXPECT_EQ(p->getPositionY(), p->startY);
    h.release(button + eng::Vec2(0, 200), 1);
    EXPECT_EQ(p->getSelectedIndex(), -1);
    EXPECT_EQ(p->phase(), Phase::Dragging);
    h.drag(eng::Vec2(kX, 470), 0);
    EXPECT_EQ(p->getPositionY(), p->startY + 40);
    h.release(eng::Vec2(kX, 470), 0);
}

TEST_F(PageTest, APageThatFitsNeverMoves) {
    ScrollLayer* p = openPage(ScrollLayer::kMainPage);
    h.flick(eng::Vec2(kX, 300), eng::Vec2(kX, 700), 3);
    EXPECT_EQ(p->getPositionY(), p->startY);
    h.step(30);
    EXPECT_EQ(p->getPositionY(), p->startY);
    EXPECT_EQ(p->getScrollRatio(), 0.f);
    EXPECT_FALSE(p->gliding);
}

}  // namespace
}  // namespace tarvex::test
