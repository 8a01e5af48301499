// A coin field's late metres and the moment it lets segments be laid again,
// all keyed to its last coin: e = its start-of-frame x − 28 × its lane.
#include "run/run_constants.h"
#include "tests/run/run_fixture.h"

namespace tarvex::test {
namespace {

using CoinFieldTest = RunTest;

TEST_F(CoinFieldTest, TheLastCoinCountsTwoMetresAndFreesTheSegmentsAtItsMarks) {
    startRun();
    finishIntro();
    holdEffects();
    holdCourse();
    for (const auto& piece : run->coinField) piece->removeFromParentAndCleanup(true);
    run->coinField.clear();
    // A field just laid: it still owes two metres and holds segments back.
    run->coinStage = run->coinMetreFar = run->coinMetreNear = true;
    // Groups in lanes 2, 0 and 1 (the last coin's lane), all on the road.
    h.random().script({2, 0, 0, 0, 1, 0});
    run->makeCoinField();
    ASSERT_EQ(run->coinField.size(), 9u);

    struct Mark {
        const char* what;
        float e;  // the first frame that starts with e below this
        int frame = -1;
    };
    Mark far{"second metre", 640.f + 300.f};
    Mark near{"third metre", 640.f - 140.f};
    Mark free{"segments free", 640.f - 640.f};
    Mark gone{"field removed", -116.f};
    const eng::Sprite* last = run->coinField.back().get();
    EXPECT_EQ(last->getPositionX() - 28.f, 640.f + 1000.f);

    int segmentFrame = -1;
    for (int frame = 1; frame <= 400 && !run->coinField.empty(); ++frame) {
        const float e = run->coinField.back()->getPositionX() - 28.f;
        const int metres = run->metres;
        const bool farOwed = run->coinMetreFar;
        const bool nearOwed = run->coinMetreNear;
        const bool held = run->coinStage;
        h.step();
        for (Mark* m : {&far, &near, &free, &gone}) {
            if (m->frame < 0 && e < m->e) m->frame = frame;
        }
        if (farOwed && !run->coinMetreFar) {
            EXPECT_EQ(frame, far.frame) << far.what << " at e " << e;
        }
        if (nearOwed && !run->coinMetreNear) {
            EXPECT_EQ(frame, near.frame) << near.what << " at e " << e;
        }
        if (held) {
            // Each late metre is one metre, and nothing else counts meanwhile.
            EXPECT_EQ(run->metres - metres,
                      int(farOwed && !run->coinMetreFar) + int(nearOwed && !run->coinMetreNear));
            EXPECT_TRUE(run->obstaclesA.empty()) << "frame " << frame;
        }
        if (held && !run->coinStage) {
            EXPECT_EQ(frame, free.frame) << free.what << " at e " << e;
        }
        if (run->coinField.empty()) {
            EXPECT_EQ(frame, gone.frame) << gone.what << " at e " << e;
        }
        if (segmentFrame < 0 && !run->obstaclesA.empty()) segmentFrame = frame;
    }
    EXPECT_FALSE(run->coinMetreFar);
    EXPECT_FALSE(run->coinMetreNear);
    EXPECT_FALSE(run->coinStage);
    EXPECT_TRUE(run->coinField.empty());
    for (const Mark* m : {&far, &near, &free, &gone}) EXPECT_GT(m->frame, 0) << m->what;
    EXPECT_LT(far.frame, near.frame);
    EXPECT_LT(near.frame, free.frame);
    EXPECT_LT(free.frame, gone.frame);
    // Freed, the course goes on: a segment is laid on the next frame.
    EXPECT_EQ(segmentFrame, free.frame + 1);
}

}  // namespace
}  // namespace tarvex::test
