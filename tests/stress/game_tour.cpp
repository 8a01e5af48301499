/*
 * Plays the game from launch through a fixed list of stops and notes which layers ran and which
 * stops passed their check. For each stop the tour loop swaps in a new scene, lets a script and
 * then a seeded bot act before each engine step, and afterwards looks at the layer that is
 * running. Scripts and bot drive the same director with the same touch number, so they must take
 * turns and never hold a finger down at once. Some stops set the purse or the ranks before making
 * their scene, because their check depends on them.
 */
#include "tests/stress/game_tour.h"

#include <algorithm>
#include <random>

#include "app/app_shell.h"
#include "app/default_layer.h"
#include "engine/all.h"
#include "run/game_layer.h"
#include "screens/interstitial_layer.h"
#include "screens/menu_layer.h"
#include "screens/result_layer.h"
#include "screens/scroll_layer.h"
#include "screens/share_layer.h"
#include "screens/title_layer.h"
#include "services/helper.h"

namespace tarvex::stress {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr char kBootLayer[] = "DefaultLayer";
constexpr int kMaxSettleFrames = 120;
// Past the menu's minute without input.
constexpr int kIdleReturnFrames = 62 * 60;
// Inside the run's pause corner, from the top-left.
constexpr float kPauseCorner = 40.f;

// The scene's second child is taken as the screen's layer. Null means that no scene runs or that
// the scene has fewer than two children, so callers have to check.
eng::Node* runningLayer() {
    const eng::Scene* scene = eng::Director::get().getRunningScene();
    if (!scene || scene->getChildrenCount() < 2) return nullptr;
    return scene->getChildren()[1];
}

// A hidden node is dropped with its whole subtree, since its children may still be flagged
// visible. A disabled item is left out, but its children are still searched.
void collectButtons(eng::Node* node, std::vector<eng::MenuItem*>& out) {
    if (!node->isVisible()) return;
    if (auto* item = dynamic_cast<eng::MenuItem*>(node); item && item->isEnabled())
        out.push_back(item);
    for (eng::Node* child : node->getChildren()) collectButtons(child, out);
}

eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
}

// Input for the coming frames, one gesture at a time. Buttons are found in
// the scene (visible and enabled ones), so the bot needs no screen's layout.
class Bot {
public:
    // Equal seeds give equal draws with any standard library: the generator's output is fixed by
    // the C++ standard, and plain remainders avoid the distributions, whose results are not. The
    // shell is borrowed and must outlive the bot.
    Bot(std::uint64_t seed, AppShell& shell) : rng_(seed), shell_(shell) {}

    // Expects the tour's running frame count, not the stop's. A release fires only on its exact
    // frame, so act must be called on every frame while a touch is held. A tap begun on frame 12
    // is released on 13 and the bot is free from 14, but its next choice waits for 18.
    void act(int frame) {
        eng::Director& director = eng::Director::get();
        if (frame < busyUntil_) {
            if (frame == releaseAt_) {
                director.touchUp(0, releasePoint_);
                releaseAt_ = -1;
            }
            return;
        }
        if (frame % 6 != 0) return;
        const eng::Size visible = director.getVisibleSize();
        // Of the 100 values, 65 press a button, 20 touch a random point, 8 flick, 4 press Back and
        // 3 visit the background: 84 is still a random point, 85 already a flick.
        const int pick = int(rng_() % 100);
        if (pick < 65) {
            std::vector<eng::MenuItem*> buttons;
            if (eng::Scene* scene = director.getRunningScene()) collectButtons(scene, buttons);
            if (buttons.empty()) return;
            press(frame, centreOf(buttons[rng_() % buttons.size()]), 1);
        } else if (pick < 85) {
            const eng::Vec2 at(float(rng_() % 640), float(rng_() % unsigned(visible.height)));
            press(frame, at, 1);
        } else if (pick < 93) {
            // A flick up or down on the playfield.
            const eng::Vec2 from(320.f, visible.height / 2);
            const float dy = rng_() % 2 ? 200.f : -200.f;
            director.touchDown(0, from);
            director.touchMove(0, from + eng::Vec2(0, dy / 2));
            releasePoint_ = from + eng::Vec2(0, dy);
            releaseAt_ = frame + 2;
            busyUntil_ = frame + 3;
        } else if (pick < 97) {
            director.keyDown(eng::KeyCode::Back);
            director.keyUp(eng::KeyCode::Back);
        } else {
            shell_.applicationDidEnterBackground();
            shell_.applicationWillEnterForeground();
        }
    }

    // A touch the bot still holds is released (before a stop's script).
    void letGo() {
        // The tour does not call act while a script runs, so a pending release would miss its
        // frame and the script's own touch would begin with a finger still down.
        if (releaseAt_ >= 0) eng::Director::get().touchUp(0, releasePoint_);
        releaseAt_ = -1;
        busyUntil_ = 0;
    }

private:
    // The release is left to act, so the game steps at least once with the finger down. The bot
    // stays busy one frame past the release, because act looks for releases only while it is busy.
    void press(int frame, eng::Vec2 at, int frames) {
        eng::Director::get().touchDown(0, at);
        releasePoint_ = at;
        releaseAt_ = frame + frames;
        busyUntil_ = frame + frames + 1;
    }

    std::mt19937_64 rng_;
    AppShell& shell_;
    int busyUntil_ = 0;
    int releaseAt_ = -1;
    eng::Vec2 releasePoint_;
};

// The purse the tour's shop and result stops start from: enough for any
// first rank.
constexpr int kTourPurse = 100000;
constexpr int kPowerUps = 8;

template <class T>
T* findUnder(eng::Node* node) {
    if (!node) return nullptr;
    if (auto* found = dynamic_cast<T*>(node)) return found;
    for (eng::Node* child : node->getChildren())
        if (T* found = findUnder<T>(child)) return found;
    return nullptr;
}

// Searches below the layer and not the layer itself, so an InterstitialLayer running as the screen
// is no dialog over it. The layer must not be null.
bool hasDialog(eng::Node* layer) {
    for (eng::Node* child : layer->getChildren())
        if (findUnder<InterstitialLayer>(child)) return true;
    return false;
}

int menuPage(eng::Node* layer) {
    auto* menu = dynamic_cast<MenuLayer*>(layer);
    return menu ? menu->kind : -1;
}

// One rank gained on any item raises the sum, so a purchase shows without knowing which item was
// bought.
int rankSum() {
    int sum = 0;
    for (int item = 0; item < kPowerUps; ++item) sum += Helper::getRank(item);
    return sum;
}

// The privacy windows hang from one dimmed base; the settings window's panel
// has a name of its own.
constexpr char kPrivacyPanelName[] = "window_base_close_to_settings";

eng::Node* privacyBase(eng::Node* layer) {
    return layer ? layer->getChildByName(MenuLayer::kPrivacyBaseName) : nullptr;
}

bool hasNamed(eng::Node* node, const std::string& name) {
    if (node->getName() == name) return true;
    for (eng::Node* child : node->getChildren())
        if (hasNamed(child, name)) return true;
    return false;
}

void pressBack() {
    eng::Director::get().keyDown(eng::KeyCode::Back);
    eng::Director::get().keyUp(eng::KeyCode::Back);
}

// Down on the first frame, up on the third.
void tapAt(const StopFrame& f, eng::Vec2 at) {
    if (f.frame == 1) eng::Director::get().touchDown(0, at);
    if (f.frame == 3) eng::Director::get().touchUp(0, at);
}

}  // namespace

// Built on the first call, in the order the tour plays it. The rank sum is static so that the shop
// stop's make and arrived can share it without a capture; make has to run first, or the check
// compares with an old sum.
const std::vector<ScreenStop>& everyScreen() {
    static int ranksBeforeShop = 0;
    static const std::vector<ScreenStop> stops = {
        {"title",
         "TitleLayer",
         [] { return TitleLayer::createScene(); },
         {},
         [](eng::Node*) { return true; }},
        {"title exit dialog", "TitleLayer", [] { return TitleLayer::createScene(); },
         [](const StopFrame& f) {
             if (f.frame == 5) pressBack();
         },
         hasDialog},
        {"main menu",
         "MenuLayer",
         [] { return MenuLayer::sceneWithInt(0, 0, 0); },
         {},
         [](eng::Node* layer) { return menuPage(layer) == 0; }},
        // Back from the background, unless an ad covers the game; else after
        // a minute without input.
        {"menu return dialog", "MenuLayer", [] { return MenuLayer::sceneWithInt(0, 0, 0); },
         [](const StopFrame& f) {
             // One trip to the background, then no more input. If that opens no dialog, the stop
             // plays on without the bot for up to 3720 frames, 62 seconds of game time, so that no
             // touch breaks the wait.
             if (f.frame != 5) return;
             f.shell.applicationDidEnterBackground();
             f.shell.applicationWillEnterForeground();
         },
         hasDialog, kIdleReturnFrames},
        {"other games page",
         "MenuLayer",
         [] { return MenuLayer::sceneWithInt(4, 0, 0); },
         {},
         [](eng::Node* layer) { return menuPage(layer) == 4; }},
        {"settings page",
         "MenuLayer",
         [] { return MenuLayer::sceneWithInt(5, 0, 0); },
         {},
         [](eng::Node* layer) { return menuPage(layer) == 5; }},
        {"privacy settings window", "MenuLayer", [] { return MenuLayer::sceneWithInt(5, 0, 0); },
         [](const StopFrame& f) {
             if (f.frame == 1 && f.layer) Helper::showPrivacySettingsWindow(f.layer);
         },
         [](eng::Node* layer) {
             eng::Node* base = privacyBase(layer);
             return base && hasNamed(base, kPrivacyPanelName);
         }},
        {"privacy confirm window", "MenuLayer", [] { return MenuLayer::sceneWithInt(5, 0, 0); },
         [](const StopFrame& f) {
             if (f.frame == 1 && f.layer) Helper::showPrivacyConfirmWindow(f.layer);
         },
         [](eng::Node* layer) {
             eng::Node* base = privacyBase(layer);
             return base && !hasNamed(base, kPrivacyPanelName);
         }},
        {"result",
         "ResultLayer",
         [] { return ResultLayer::sceneWithInt(1234, 56); },
         {},
         [](eng::Node*) { return true; }},
        // Nothing bought yet and a purse that can buy: the power-up tip opens.
        {"result tip dialog",
         "ResultLayer",
         [] {
             for (int item = 0; item < kPowerUps; ++item) Helper::setRank(item, 0);
             Helper::saveCurrentCoin(kTourPurse);
             return ResultLayer::sceneWithInt(10, 3);
         },
         {},
         [](eng::Node* layer) {
             auto* result = dynamic_cast<ResultLayer*>(layer);
             return result && result->modal != nullptr;
         }},
        {"shop purchase", "MenuLayer",
         [] {
             Helper::saveCurrentCoin(kTourPurse);
             ranksBeforeShop = rankSum();
             return MenuLayer::sceneWithInt(2, 0, 0);
         },
         [](const StopFrame& f) {
             auto* menu = dynamic_cast<MenuLayer*>(f.layer);
             if (f.frame == 1 && (!menu || !menu->page || menu->page->tappables.empty())) return;
             // Static because the tap spans several calls: the centre is found on frame 1, and the
             // release on frame 3 must land on the same point even if the page has moved since.
             static eng::Vec2 at;
             if (f.frame == 1) at = centreOf(menu->page->tappables.front().get());
             tapAt(f, at);
         },
         [](eng::Node* layer) { return menuPage(layer) == 2 && rankSum() > ranksBeforeShop; }},
        {"run",
         "GameLayer",
         [] { return GameLayer::sceneWithInt(1); },
         {},
         [](eng::Node* layer) {
             auto* game = dynamic_cast<GameLayer*>(layer);
             return game && game->phase() == GameLayer::RunPhase::Running;
         }},
        {"pause dialog", "GameLayer", [] { return GameLayer::sceneWithInt(1); },
         [](const StopFrame& f) {
             const eng::Size visible = eng::Director::get().getVisibleSize();
             tapAt(f, eng::Vec2(kPauseCorner, visible.height - kPauseCorner));
         },
         [](eng::Node* layer) {
             auto* game = dynamic_cast<GameLayer*>(layer);
             return game && game->isPaused() && hasDialog(layer);
         }},
        {"share",
         "ShareLayer",
         [] { return ShareLayer::sceneWithFloat(0.f); },
         {},
         [](eng::Node*) { return true; }},
    };
    return stops;
}

bool TourResult::saw(const std::string& layer) const {
    return std::find(seen.begin(), seen.end(), layer) != seen.end();
}

std::vector<std::string> TourResult::missed() const {
    std::vector<std::string> out;
    if (!saw(kBootLayer)) out.push_back("boot");
    for (const ScreenStop& stop : everyScreen())
        if (std::find(reached.begin(), reached.end(), stop.name) == reached.end())
            out.push_back(stop.name);
    return out;
}

std::string runningLayerName() {
    const eng::Node* layer = runningLayer();
    return layer ? layer->getName() : std::string();
}

// A failed launch is only recorded in the result and the tour still goes on, so callers must check
// the launched flag themselves.
TourResult tourTheGame(const TourOptions& options) {
    TourResult result;
    eng::Director& director = eng::Director::get();
    AppShell shell;
    shell.initGLContextAttrs();
    result.launched = shell.applicationDidFinishLaunching();
    Bot bot(options.seed, shell);

    // The callback gets the number of the frame about to run and acts before it. The name is read
    // after the step, so it already reflects a scene change which that step made.
    auto frame = [&] {
        if (options.eachFrame) options.eachFrame(result.frames);
        director.step(kFrame);
        ++result.frames;
        const std::string name = runningLayerName();
        if (!name.empty() && !result.saw(name)) result.seen.push_back(name);
        return name;
    };
    for (int i = 0; i < options.bootFrames; ++i) {
        bot.act(result.frames);
        frame();
    }
    for (const ScreenStop& stop : everyScreen()) {
        // A fade the bot started drops input until it ends, scripts' too.
        bot.letGo();
        for (int i = 0; i < kMaxSettleFrames && director.isInTransition(); ++i) frame();
        director.replaceScene(stop.make());
        bool reached = false;
        // With the default options, a stop reached at once ends after 150 frames, one first
        // reached at i = 400 ends after 401, and one never reached after 900. A quiet stop has its
        // own upper limit, but once reached it also leaves at 150.
        const int most = stop.quietFrames > 0 ? stop.quietFrames : options.maxFramesPerScreen;
        for (int i = 0; i < most; ++i) {
            if (reached && i >= options.framesPerScreen) break;
            // The bot stays out of the first 40 frames even when a stop has no script.
            if (i < kScriptFrames) {
                if (stop.script) stop.script(StopFrame{runningLayer(), i, shell});
            } else if (stop.quietFrames == 0) {
                bot.act(result.frames);
            }
            const std::string name = frame();
            // The name is compared first because the bot may have wandered to another screen, and
            // the checks that just return true rely on it. A match also proves the layer is not
            // null, which hasDialog needs.
            if (!reached && name == stop.layer && stop.arrived(runningLayer())) {
                reached = true;
                result.reached.push_back(stop.name);
            }
        }
    }
    // The shell ends the audio engine as the process would; the scenes go
    // with the engine.
    return result;
}

}  // namespace tarvex::stress
