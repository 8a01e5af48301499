// Launch, background and foreground: what the shell does, in which order.
#include "app/app_shell.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/foreground_listener.h"
#include "bridge_ops.h"
#include "harness/harness.h"
#include "harness/recording_host.h"
#include "harness/temp_dir.h"
#include "services/helper.h"

namespace tarvex::test {
namespace {

// Puts the audio engine's pause and resume into the host's log.
class NotingAudio : public eng::AudioBackend {
public:
    explicit NotingAudio(RecordingHost& host) : host_(host) {}
    // Returns 0, which the helper's music code treats as a real sound id. Playing, stopping and
    // preloading leave no line in the log.
    int play(const std::string&, bool, float) override { return 0; }
    void stop(int) override {}
    void pauseAll() override { host_.note("audio:pauseAll"); }
    void resumeAll() override { host_.note("audio:resumeAll"); }
    void preload(const std::string&) override {}
    void end() override { host_.note("audio:end"); }

private:
    RecordingHost& host_;
};

// Stands in for the menu's layer.
class ScreenLayer : public eng::Layer, public ForegroundListener {
public:
    static ScreenLayer* create(const std::string& name, RecordingHost& host) {
        auto* layer = new ScreenLayer(host);
        layer->init();
        layer->setName(name);
        // Hands the new layer over to the engine, so callers add it to a scene and do not delete
        // it themselves.
        layer->autorelease();
        return layer;
    }
    // The layer's name goes into the line, for example "MenuLayer:enterForeground", so the log
    // tells which layer was called.
    void enterForeground() override { host_.note(getName() + ":enterForeground"); }

private:
    explicit ScreenLayer(RecordingHost& host) : host_(host) {}
    RecordingHost& host_;
};

// Packaged files holding just the reminder texts, so that a reminder that
// skipped the lookup would show.
// Each test has its own folder: ctest runs the tests of this file in
// parallel processes, and a shared file could be read while rewritten.
tvx::test::HarnessOptions withReminderTexts(const tvx::test::TempDir& root) {
    root.write("Localized_en",
               "\"PlayAgain3Day\" = \"Back in 3 days?\";\n"
               "\"PlayAgain2Week\" = \"Two weeks!\";\n"
               "\"PlayAgain1Month\" = \"A month!\";\n");
    tvx::test::HarnessOptions options;
    options.assetRoot = root.path();
    return options;
}

class AppShellTest : public testing::Test {
protected:
    AppShellTest() : h(withReminderTexts(assets)) {
        // Sound calls and host calls now land in one list, which lets the tests check their order
        // relative to each other.
        eng::Audio::get().setBackend(std::make_unique<NotingAudio>(host));
        answerByRule(host);
        host.answer("existPopupAd", false);
    }

    // Runs a scene holding one layer of that name, with listener or not.
    void runScreen(const char* name, bool listens) {
        // A null name without listening gives a scene with no layer. With listening the name must
        // not be null, because it is turned into a std::string.
        eng::Scene* scene = eng::Scene::create();
        if (listens)
            scene->addChild(ScreenLayer::create(name, host));
        else if (name) {
            // A plain layer carries the name but not the listener interface, for the case where
            // the name alone must not be enough.
            eng::Layer* layer = eng::Layer::create();
            layer->setName(name);
            scene->addChild(layer);
        }
        h.run(scene);
        // Drops what was noted while the scene started, so that a test sees only the lines its own
        // calls cause.
        host.takeLines();
    }

    // The order of these members counts: the harness is built from the folder's path, so the
    // folder must exist before it and is removed only after it.
    tvx::test::TempDir assets;
    tvx::test::Harness h;
    RecordingHost host;
};

TEST_F(AppShellTest, AsksForTheDrawingContextItWants) {
    AppShell shell;
    shell.initGLContextAttrs();
    const eng::ContextAttributes& a = shell.contextAttributes();
    EXPECT_EQ(a.red, 8);
    EXPECT_EQ(a.green, 8);
    EXPECT_EQ(a.blue, 8);
    EXPECT_EQ(a.alpha, 8);
    EXPECT_EQ(a.depth, 24);
    EXPECT_EQ(a.stencil, 8);
    EXPECT_EQ(a.multisampling, 0);
}

TEST_F(AppShellTest, LaunchSetsUpTheViewAndRunsTheFirstScene) {
    // The view is taken away, and the statistics and the interval are set to values launch has to
    // change. Otherwise the checks below could pass on what was there before.
    h.director().setView(nullptr);
    h.director().setDisplayStats(true);
    h.director().setAnimationInterval(0.5f);
    eng::Scene* first = nullptr;
    AppShell shell;
    shell.setFirstSceneFactory([&] {
        // This note shows in the list below that the first scene is made before the old reminders
        // are cancelled.
        host.note("first scene");
        return first = eng::Scene::create();
    });

    EXPECT_TRUE(shell.applicationDidFinishLaunching());

    const eng::View* view = h.director().getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getName(), "Tarvex");
    EXPECT_EQ(view->getFrameSize(), eng::Size(1080, 1920));
    EXPECT_EQ(view->getDesignResolutionSize(), eng::Size(640, 1136));
    EXPECT_FALSE(h.director().isDisplayStats());
    // One sixtieth of a second as a float.
    EXPECT_EQ(h.director().getAnimationInterval(), 0.016666668f);
    EXPECT_EQ(host.takeLines(),
              (std::vector<std::string>{"first scene", "unscheduleAllLocalNotification()"}));
    // One step lets the director switch to the scene it was given.
    h.step();
    EXPECT_EQ(h.director().getRunningScene(), first);
}

TEST_F(AppShellTest, LaunchKeepsAViewTheFrontEndMade) {
    eng::View* frontEnds = h.director().getView();
    AppShell shell;
    shell.setFirstSceneFactory(eng::Scene::create);
    shell.applicationDidFinishLaunching();
    // Comparing pointers shows that the existing view was kept and not replaced by an equal one.
    // The next check shows that launch still gives it the design resolution.
    EXPECT_EQ(h.director().getView(), frontEnds);
    EXPECT_EQ(frontEnds->getDesignResolutionSize(), eng::Size(640, 1136));
}

TEST_F(AppShellTest, BackgroundStopsTheLoopOnlyOnceSignInHasFinished) {
    for (const bool signInFinished : {false, true}) {
        SCOPED_TRACE(signInFinished ? "sign-in finished" : "sign-in still running");
        // Each round starts with a running loop, so a stopped one can only come from the call
        // under test.
        h.director().startAnimation();
        host.answer("hasFirstSignInAttemptFinished", signInFinished);
        AppShell shell;
        // The shell of the previous round was destroyed at the end of the loop body and noted
        // "audio:end". That line must go before the calls of this round are compared.
        host.takeLines();

        shell.applicationDidEnterBackground();

        EXPECT_EQ(h.director().isAnimating(), !signInFinished);
        // Only the loop depends on the sign-in; the sound and the reminders are handled alike in
        // both rounds. The delays are in seconds: 3 x 86400 = 259200, 14 x 86400 = 1209600, and 30
        // x 86400 = 2592000 for the month. Old reminders are cancelled before the new ones are
        // set, so repeated trips to the background do not pile them up.
        EXPECT_EQ(host.takeLines(),
                  (std::vector<std::string>{
                      "hasFirstSignInAttemptFinished()",
                      "audio:pauseAll",
                      "unscheduleAllLocalNotification()",
                      R"(scheduleLocalNotification("Back in 3 days?",259200.0,false,1,1))",
                      R"(scheduleLocalNotification("Two weeks!",1209600.0,false,1,2))",
                      R"(scheduleLocalNotification("A month!",2592000.0,false,1,3))",
                  }));
    }
}

TEST_F(AppShellTest, ForegroundHandsTheMenuItsReturnOrResumesTheSound) {
    struct Case {
        const char* what;
        const char* layerName;  // null: the scene has no layer
        bool listens;
        bool popupAd;
        std::vector<std::string> calls;
    };
    // Each list holds either the layer's enterForeground or audio:resumeAll, never both. The layer
    // gets the call only if it is named MenuLayer, listens, and no pop-up ad is up. The host is
    // asked about the ad only when the name matches, even if that layer turns out not to listen.
    const Case cases[] = {
        {"menu, no pop-up ad",
         "MenuLayer",
         true,
         false,
         {"unscheduleAllLocalNotification()", "existPopupAd()", "MenuLayer:enterForeground",
          "getRemoteConfig()"}},
        {"menu under a pop-up ad",
         "MenuLayer",
         true,
         true,
         {"unscheduleAllLocalNotification()", "existPopupAd()", "audio:resumeAll",
          "getRemoteConfig()"}},
        {"another screen",
         "TitleLayer",
         true,
         false,
         {"unscheduleAllLocalNotification()", "audio:resumeAll", "getRemoteConfig()"}},
        {"a layer named MenuLayer that takes no return",
         "MenuLayer",
         false,
         false,
         {"unscheduleAllLocalNotification()", "existPopupAd()", "audio:resumeAll",
          "getRemoteConfig()"}},
        {"a scene without layers",
         nullptr,
         false,
         false,
         {"unscheduleAllLocalNotification()", "audio:resumeAll", "getRemoteConfig()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This also clears the "audio:end" line left by the shell of the previous round.
        runScreen(c.layerName, c.listens);
        host.answer("existPopupAd", c.popupAd);
        // The loop is stopped first, so finding it running afterwards proves that the call
        // restarted it.
        h.director().stopAnimation();
        AppShell shell;

        shell.applicationWillEnterForeground();

        EXPECT_TRUE(h.director().isAnimating());
        EXPECT_EQ(host.takeLines(), c.calls);
    }
}

TEST_F(AppShellTest, ForegroundLeavesTheSoundPausedWhenMusicIsMuted) {
    // With music muted, Helper::resumeAllSound() returns before it reaches the audio engine, so
    // the list below has no "audio:resumeAll". The other two calls are still made.
    Helper::setMuteMe(true);
    runScreen("TitleLayer", false);
    AppShell shell;
    shell.applicationWillEnterForeground();
    EXPECT_EQ(host.takeLines(),
              (std::vector<std::string>{"unscheduleAllLocalNotification()", "getRemoteConfig()"}));
}

TEST_F(AppShellTest, DestroyingTheShellEndsTheAudioEngine) {
    { AppShell shell; }
    EXPECT_EQ(host.takeLines(), std::vector<std::string>{"audio:end"});
}

TEST_F(AppShellTest, ASecondStartReplacesTheFirstShell) {
    AppShell* first = startAppShell();
    EXPECT_EQ(eng::Application::getInstance(), first);
    // The first start has no older shell to destroy, so no "audio:end" may appear yet.
    EXPECT_TRUE(host.takeLines().empty());

    // This destroys the shell that `first` points to, so that pointer must not be used from here
    // on.
    AppShell* second = startAppShell();
    EXPECT_EQ(eng::Application::getInstance(), second);
    EXPECT_EQ(host.takeLines(), std::vector<std::string>{"audio:end"}) << "the first one is gone";

    // Ends the second shell too, which leaves no application registered for the tests that follow.
    endAppShell();
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
    EXPECT_EQ(host.takeLines(), std::vector<std::string>{"audio:end"});
}

}  // namespace
}  // namespace tarvex::test
