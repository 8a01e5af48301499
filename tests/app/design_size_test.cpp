// The design area launch sets up for each screen shape.
#include <gtest/gtest.h>

#include "app/app_shell.h"
#include "harness/harness.h"
#include "harness/recording_host.h"

namespace {

TEST(DesignSize, LaunchPicksTheHeightBucketOfTheScreensRatio) {
    struct Case {
        float width, height;
        float designHeight;
    };
    const Case cases[] = {
        {1080, 2340, 1252},  // 2.1667
        {1080, 1920, 1136},  // 1.7778
        {768, 1024, 960},    // 1.3333
        {1000, 1600, 1066},  // exactly 1.6: the float 1.6 lies above the double bound
        {1080, 1728, 1066},  // 1.6 again
        {1000, 1700, 1136},  // exactly 1.7: same as 1.6
        {1080, 1944, 1136},  // exactly 1.8: the float lies below the bound, one step down
        {1080, 2052, 1194},  // exactly 1.9: likewise
        {1080, 2160, 1252},  // 2.0
        {1440, 2560, 1136},  // 1.7778
        {1000, 1599, 960},   // just below 1.6
        {2000, 1000, 960},   // landscape
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        tvx::test::Harness h(eng::Size(c.width, c.height));
        tarvex::test::RecordingHost host;
        AppShell shell;
        shell.setFirstSceneFactory(eng::Scene::create);
        ASSERT_TRUE(shell.applicationDidFinishLaunching());
        const eng::View* view = h.director().getView();
        EXPECT_EQ(view->getDesignResolutionSize(), eng::Size(640, c.designHeight));
        EXPECT_EQ(view->getResolutionPolicy(), eng::ResolutionPolicy::ShowAll);
    }
}

}  // namespace
