#pragma once
// The title screen: the game's name and records over a self-playing demo run,
// with the way into the menu, the newest app's notice and the other games.
#include <string>
#include <vector>

#include "app/host_news_listener.h"
#include "engine/all.h"

class GameLayer;
class ModalLayer;

class TitleLayer : public eng::Layer, public tarvex::HostNewsListener {
public:
    // Button tags.
    static constexpr int kStartButton = 0;
    static constexpr int kOtherGamesButton = 1;
    static constexpr int kRecommendButton = 2;

    static eng::Scene* createScene();
    static TitleLayer* create();

    std::string className() const override { return "TitleLayer"; }

    void button_pushed(eng::Ref* sender);
    void showNewAppModal();
    void checkSleepAndNewApp(float dt);
    void newAppNewsArrived() override;

    void modal_appear(float dt);
    void checkModal(float dt);
    void modal_disappear(float dt);

    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    void onKeyPressed(eng::KeyCode key, eng::Event* event);

    GameLayer* backdrop = nullptr;
    float idleTime = 0.f;
    ModalLayer* modal = nullptr;
    eng::Sprite* newIcon = nullptr;
    bool noticeShown = false;
    // Set when the new-app flags may have changed (the host's news, this
    // screen's own button); the next tick then shows them.
    bool newAppNewsChanged = false;

    // The title's rules, for its builders and tests.
    static bool hasRecommendButton();
    static bool recordLineIsWhite(float visibleHeight, int bestDistance);
    // The images the title and its demo run always load before their first
    // frame, in the order they ask for them.
    static const std::vector<std::string>& firstFrameImages();
    // Starts decoding those on helper threads, so that building the title
    // finds them ready (see eng::TextureCache::prefetchImages).
    static void prefetchImages();

protected:
    TitleLayer() = default;
    bool init() override;

private:
    bool hasDialog() const;
    // Opens the exit or return dialog and freezes the backdrop under it.
    void openDialog(int mode);
};
