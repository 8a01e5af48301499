#include "tests/stress/game_tour.h"

#include <algorithm>
#include <random>

#include "app/app_shell.h"
#include "app/default_layer.h"
#include "engine/all.h"
#include "run/game_layer.h"
#include "screens/menu_layer.h"
#include "screens/result_layer.h"
#include "screens/share_layer.h"
#include "screens/title_layer.h"
#include "services/helper.h"

namespace tarvex::stress {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

eng::Node* runningLayer() {
    const eng::Scene* scene = eng::Director::get().getRunningScene();
    if (!scene || scene->getChildrenCount() < 2) return nullptr;
    return scene->getChildren()[1];
}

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
    Bot(std::uint64_t seed, AppShell& shell) : rng_(seed), shell_(shell) {}

    void act(int frame) {
        eng::Director& director = eng::Director::get();
        if (frame < busyUntil_) {
            if (frame == releaseAt_) director.touchUp(0, releasePoint_);
            return;
        }
        if (frame % 6 != 0) return;
        const eng::Size visible = director.getVisibleSize();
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

private:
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

}  // namespace

const std::vector<ScreenStop>& everyScreen() {
    static const std::vector<ScreenStop> stops = {
        {"TitleLayer", [] { return TitleLayer::createScene(); }, {}},
        {"MenuLayer", [] { return MenuLayer::sceneWithInt(0, 0, 0); }, {}},
        {"MenuLayer", [] { return MenuLayer::sceneWithInt(2, 0, 0); }, {}},
        {"MenuLayer", [] { return MenuLayer::sceneWithInt(4, 0, 0); }, {}},
        {"MenuLayer", [] { return MenuLayer::sceneWithInt(5, 0, 0); },
         [](eng::Node* layer) { Helper::showPrivacySettingsWindow(layer); }},
        {"MenuLayer", [] { return MenuLayer::sceneWithInt(5, 0, 0); },
         [](eng::Node* layer) { Helper::showPrivacyConfirmWindow(layer); }},
        {"GameLayer", [] { return GameLayer::sceneWithInt(1); }, {}},
        {"ResultLayer", [] { return ResultLayer::sceneWithInt(1234, 56); }, {}},
        {"ShareLayer", [] { return ShareLayer::sceneWithFloat(0.f); }, {}},
    };
    return stops;
}

bool TourResult::saw(const std::string& layer) const {
    return std::find(seen.begin(), seen.end(), layer) != seen.end();
}

std::string runningLayerName() {
    const eng::Node* layer = runningLayer();
    return layer ? layer->getName() : std::string();
}

TourResult tourTheGame(const TourOptions& options) {
    TourResult result;
    eng::Director& director = eng::Director::get();
    AppShell shell;
    shell.initGLContextAttrs();
    result.launched = shell.applicationDidFinishLaunching();
    Bot bot(options.seed, shell);

    auto play = [&](int frames) {
        for (int i = 0; i < frames; ++i, ++result.frames) {
            if (options.eachFrame) options.eachFrame(result.frames);
            bot.act(result.frames);
            director.step(kFrame);
            const std::string name = runningLayerName();
            if (!name.empty() && !result.saw(name)) result.seen.push_back(name);
        }
    };
    play(options.bootFrames);
    for (const ScreenStop& stop : everyScreen()) {
        director.replaceScene(stop.make());
        play(1);
        if (stop.then) {
            if (eng::Node* layer = runningLayer()) stop.then(layer);
        }
        play(options.framesPerScreen - 1);
    }
    // The shell ends the audio engine as the process would; the scenes go
    // with the engine.
    return result;
}

}  // namespace tarvex::stress
