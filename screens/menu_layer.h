#pragma once
// The menu hub between runs: the orange header with the page title and the
// coin count, the footer with Back (and on the main page Setting, Friends and
// Ranking), one scrolling page and its scroll bar. It acts on the page's
// selections, handles the Back key and opens the return dialog after a
// minute without input or on the return to the foreground. Every page change
// builds a new menu scene; two scroll offsets travel with it so that the main
// page reopens where the player left it.
#include <string>
#include <vector>

#include "app/foreground_listener.h"
#include "app/host_news_listener.h"
#include "engine/all.h"

class ScrollLayer;

class MenuLayer : public eng::Layer,
                  public tarvex::ForegroundListener,
                  public tarvex::HostNewsListener {
public:
    // Page kinds: 0 main menu, 2 power-up shop, 4 other games, 5 settings.
    static eng::Scene* sceneWithInt(int kind, float scrollOffset, float returnOffset);
    static MenuLayer* createScene();
    MenuLayer* initWithInt(int kind, float scrollOffset, float returnOffset);
    std::string className() const override { return "MenuLayer"; }

    // Footer buttons: Back has tag 1; the icons 0 Setting, 1 Friends, 2 Ranking.
    static constexpr int kBackButton = 1;
    static constexpr int kSettingIcon = 0;
    static constexpr int kFriendsIcon = 1;
    static constexpr int kRankingIcon = 2;
    // The pause, exit or return dialog, and the privacy windows' base.
    static constexpr int kDialogTag = 10000;
    static constexpr const char* kPrivacyBaseName = "modal_base";

    void backCallback(eng::Ref* sender);
    void subCallback(eng::Ref* sender);
    void update(float dt) override;
    void checkApp(float dt);
    void enterForeground() override;
    // A payment that lands while the menu is up shows in the coin count.
    void rewardReported() override;
    void onKeyPressed(eng::KeyCode key, eng::Event* event);

    eng::Size visibleSize;
    bool leaving = false;
    eng::Label* coinLabel = nullptr;
    float returnOffset = 0.f;
    int kind = 0;
    ScrollLayer* page = nullptr;
    eng::ColorLayer* scrollTrack = nullptr;
    eng::ColorLayer* scrollTrackWide = nullptr;
    eng::ColorLayer* scrollKnob = nullptr;
    eng::ColorLayer* scrollKnobWide = nullptr;
    std::vector<std::vector<std::string>> catalogue;
    float idleTime = 0.f;

protected:
    MenuLayer() = default;

private:
    void buildHeader(float headerH);
    void buildFooter(float footerH, float buttonAreaH);
    void buildScrollBar(float headerH, float footerH, float span, float knobH);
    bool hasDialog() const;
    void openReturnDialog();
    void followPageWithKnob();
    // What a chosen item does, by page kind.
    void chooseOnMainPage(int tag);
    void buyPowerUp(int item);
    void openOtherGame(int row);
    static void go(eng::Scene* scene);
};
