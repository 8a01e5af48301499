// The phone session as an activity drives it, with the real game and assets,
// a drawer that only counts and a clock the test moves.
#include "phone/phone_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/host_methods.h"
#include "app/host_transport.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/input.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/seams.h"
#include "harness/temp_dir.h"

namespace tarvex::phone {
namespace {

// Drives PhoneSession through the calls an activity makes: surface, start, frames, touches, pause,
// resume and end. The game behind it is real; the fixture supplies a drawer that appends one Drawn
// per frame and a clock that returns whatever the test has put in now. Results are read from the
// session's state, the runner's stepped time and the drawn list, while a Witness in the running
// scene shows which input got through. The game runs only once both a start and a surface size are
// there, in either order.
struct Drawn {
    int width, height;
    std::size_t commands;
};

// A node on top of the running scene that sees every touch and key first
// and claims none.
struct Witness {
    // The listeners capture this, so a Witness must stay where it was built for as long as input
    // can reach it. It belongs to the scene running at that moment and would not follow a change
    // to another scene.
    explicit Witness(eng::Director& director) {
        eng::Node* node = eng::Node::create();
        director.getRunningScene()->addChild(node, 1 << 20);
        auto* touches = eng::TouchListener::create();
        touches->onTouchBegan = [this](eng::Touch* t, eng::Event*) {
            began.push_back(t->getLocation());
            return false;
        };
        director.input().addListener(touches, node);
        auto* keys = eng::KeyListener::create();
        keys->onKeyPressed = [this](eng::KeyCode k, eng::Event*) {
            if (k == eng::KeyCode::Back) ++backs;
        };
        director.input().addListener(keys, node);
    }
    std::vector<eng::Vec2> began;
    int backs = 0;
};

class PhoneSessionTest : public testing::Test {
protected:
    // The factory counts the drawers it makes, and the clock reads now at each call, so a test
    // moves time by assigning to it. Recorder can be named above its declaration because member
    // initialisers are compiled as if the class were complete.
    PhoneSession session{[this] {
                             ++drawersMade;
                             return std::make_unique<Recorder>(drawn);
                         },
                         [this] { return now; }};

    struct Recorder : FrameDrawer {
        explicit Recorder(std::vector<Drawn>& out) : out_(out) {}
        void draw(const eng::DrawList& list, const eng::View&, int w, int h) override {
            out_.push_back({w, h, list.commands().size()});
        }
        // A reference to the fixture's list, so successive drawers all add to the same record.
        std::vector<Drawn>& out_;
    };

    StartRequest request(const std::string& settings = "") {
        return {data.path() + "/files", TARVEX_ASSET_DIR, "en", settings};
    }
    void surface() {
        session.surfaceCreated();
        session.surfaceChanged(540, 960, 1.5f);
    }
    // The stepped time each of `times` frames took.
    std::vector<double> framesAt(std::initializer_list<double> times) {
        std::vector<double> steps;
        for (double t : times) {
            now = t;
            // The runner gives a running total, so a frame's own step is the difference around
            // drawFrame(). This needs a launched session, as runner() is null before that.
            const double before = session.runner()->steppedSeconds();
            session.drawFrame();
            steps.push_back(session.runner()->steppedSeconds() - before);
        }
        return steps;
    }

    tvx::test::TempDir data;
    std::vector<Drawn> drawn;
    int drawersMade = 0;
    double now = 100.0;
};

TEST_F(PhoneSessionTest, TheGameLaunchesOnceAStartAndASurfaceSizeHaveBothArrived) {
    // Start first has to be the first round: a surface outlives end(), so after the other round a
    // start would launch at once and never be seen waiting in Started.
    for (const bool surfaceFirst : {false, true}) {
        SCOPED_TRACE(surfaceFirst ? "surface first" : "start first");
        if (surfaceFirst) surface();
        ASSERT_TRUE(session.start(request()));
        if (!surfaceFirst) {
            EXPECT_EQ(session.state(), PhoneSession::State::Started);
            EXPECT_EQ(session.runner(), nullptr);
            session.drawFrame();  // nothing to step yet
            surface();
        }
        ASSERT_EQ(session.state(), PhoneSession::State::Running);
        const eng::View* view = session.runner()->engine().director().getView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getFrameSize().width, 540.f);
        EXPECT_EQ(view->getDesignResolutionSize().height, 1136.f);

        // Drops earlier frames, so the two below must give exactly two entries.
        drawn.clear();
        session.drawFrame();
        session.drawFrame();
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[1].width, 540);
        EXPECT_EQ(drawn[1].height, 960);
        EXPECT_GT(drawn[1].commands, 0u) << "the boot screen is drawn";
        session.end();
        EXPECT_EQ(session.state(), PhoneSession::State::Stopped);
    }
}

TEST_F(PhoneSessionTest, MeasuredFramesStepByTheTimeBetweenThemCappedAndNotAcrossABreak) {
    surface();
    ASSERT_TRUE(session.start(request()));
    // The gaps are 0.02, 0.01 and 0.97 seconds. The first frame has no predecessor and takes 1/60,
    // and the last gap is cut to kLongestFrameSeconds.
    const std::vector<double> steps = framesAt({100.0, 100.02, 100.03, 101.0});
    EXPECT_FLOAT_EQ(float(steps[0]), 1.0f / 60.0f) << "the first frame: one frame interval";
    EXPECT_NEAR(steps[1], 0.02, 1e-6);
    EXPECT_NEAR(steps[2], 0.01, 1e-6);
    EXPECT_FLOAT_EQ(float(steps[3]), kLongestFrameSeconds) << "a stall is not caught up";

    session.pause();
    session.resume();
    // The clock has jumped by 399 seconds, yet the step is 1/60 and not even the cap: after a
    // resume the next frame counts as a first one.
    EXPECT_FLOAT_EQ(float(framesAt({500.0})[0]), 1.0f / 60.0f) << "the time away is no frame";
    // From 500 to 499 would be a step of -1; it becomes 0, so the stepped total does not shrink.
    EXPECT_FLOAT_EQ(float(framesAt({499.0})[0]), 0.f) << "time never runs back";
}

TEST_F(PhoneSessionTest, AFixedStepAndClockRunAsTheDesktopRunsThem) {
    surface();
    ASSERT_TRUE(session.start(request("seed=7 clock=1700000000 step=0.016666668")));
    eng::Engine& engine = session.runner()->engine();
    // After 59 steps about 0.983 seconds have passed and the clock still shows its starting
    // second. The step is rounded slightly above 1/60, so the 60th frame reaches the full second.
    for (int frame = 0; frame < 59; ++frame) session.drawFrame();
    EXPECT_EQ(engine.clock().now(), 1700000000);
    now = 9999.0;  // measured time plays no part
    session.drawFrame();
    EXPECT_EQ(engine.clock().now(), 1700000001) << "a second every 60 frames";
    // The expected step is computed in float and then widened, as the step itself is a float.
    // Using 1.0 / 60.0 in double would differ by more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(session.runner()->steppedSeconds(), 60 * double(1.0f / 60.0f));
}

TEST_F(PhoneSessionTest, UnreadableSettingsOrAnUnusableDataFolderStartNothing) {
    // With the surface in place, a start that was accepted would go straight to Running, so
    // Stopped below really means refused.
    surface();
    EXPECT_FALSE(session.start(request("step=2")));
    EXPECT_EQ(session.state(), PhoneSession::State::Stopped);
    data.write("plain-file", "x");
    // A plain file stands where the data folder should be, so no folder can be used or created at
    // that path.
    EXPECT_FALSE(session.start({data.file("plain-file"), TARVEX_ASSET_DIR, "en", ""}));
    EXPECT_EQ(session.state(), PhoneSession::State::Stopped);
    EXPECT_EQ(session.runner(), nullptr);
}

TEST_F(PhoneSessionTest, PauseAndResumeReachTheGameOncePerChangeAndTouchesWaitForTheForeground) {
    InProcessHost host;
    int reminders = 0;
    const HostMethod& schedule = hostMethod("scheduleLocalNotification");
    host.define(schedule.name, schedule.signature, [&](auto) {
        ++reminders;
        return HostValue();
    });
    // Installed before the start, so that the game has this host from launch on.
    setHostTransport(&host);
    surface();
    ASSERT_TRUE(session.start(request()));
    session.drawFrame();

    session.pause();
    // The repeated call must change nothing; a second background would bring the reminders to six.
    session.pause();
    EXPECT_EQ(session.state(), PhoneSession::State::Paused);
    EXPECT_EQ(reminders, 3) << "one background: its three reminders";
    // The host lacks hasFirstSignInAttemptFinished, so the game keeps its
    // loop running in the background: only the session keeps input away.
    Witness witness(session.runner()->engine().director());
    session.touch(0, 0, 270.f, 480.f);
    session.backPressed();
    // A frame is drawn while paused, so the empty record is not merely input waiting for the next
    // frame.
    session.drawFrame();
    EXPECT_TRUE(witness.began.empty());
    EXPECT_EQ(witness.backs, 0);

    session.resume();
    session.resume();
    EXPECT_EQ(session.state(), PhoneSession::State::Running);
    session.touch(0, 0, 270.f, 480.f);
    session.backPressed();
    session.drawFrame();
    // Exactly one touch, although two were sent: the one made during the pause was dropped and not
    // kept for later. The same holds for the back key below.
    ASSERT_EQ(witness.began.size(), 1u);
    // The touch is at the middle of the surface: 270 of 540 across becomes 320, and 480 of 960
    // down becomes 568, half the design height of 1136.
    EXPECT_EQ(witness.began[0].x, 320.f) << "surface pixels in, design units out";
    EXPECT_EQ(witness.began[0].y, 568.f);
    EXPECT_EQ(witness.backs, 1);
    session.end();
    // The transport points to a local host, so it is cleared before that goes out of scope, and
    // only after end() has closed the game that uses it.
    setHostTransport(nullptr);
}

TEST_F(PhoneSessionTest, EndClosesTheGameAndAStartOnTheSameSurfaceLaunchesAtOnce) {
    surface();
    ASSERT_TRUE(session.start(request()));
    for (int i = 0; i < 5; ++i) session.drawFrame();
    session.end();
    EXPECT_EQ(eng::Application::getInstance(), nullptr) << "the game's teardown ran";
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/files/store.sqlite"));
    EXPECT_FALSE(eng::Engine::exists());

    // No surface call comes before this start; the size known from the first session is enough to
    // reach Running.
    ASSERT_TRUE(session.start(request()));
    EXPECT_EQ(session.state(), PhoneSession::State::Running);
    EXPECT_NE(eng::Application::getInstance(), nullptr);
    session.drawFrame();
    EXPECT_EQ(drawersMade, 1) << "the surface and its drawer outlive a session";

    // No end() is called here: the start itself has to close the running game before it launches
    // the next.
    ASSERT_TRUE(session.start(request())) << "a start while one runs ends it first";
    EXPECT_EQ(session.state(), PhoneSession::State::Running);

    // A lost GL context comes back as a new surface: a new drawer, the game
    // going on.
    session.surfaceCreated();
    session.surfaceChanged(540, 960, 1.5f);
    drawn.clear();
    session.drawFrame();
    // The second surfaceCreated() is what adds a drawer; the starts in between added none.
    EXPECT_EQ(drawersMade, 2);
    EXPECT_EQ(drawn.size(), 1u);
    EXPECT_EQ(session.state(), PhoneSession::State::Running);
}

}  // namespace
}  // namespace tarvex::phone
