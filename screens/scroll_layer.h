#pragma once
// One page of the menu scene: the main menu, the power-up shop, the other
// games or the settings, moved up and down between the menu's header and
// footer. It follows one finger, chooses items on release, glides on after a
// flick and jumps by the scroll-bar strip at its right edge. The menu scene
// reads the chosen item's tag from `selectedIndex` and sets it back to -1.
#include <string>
#include <vector>

#include "engine/all.h"

class ScrollLayer : public eng::Layer {
public:
    enum Kind : int { kMainPage = 0, kShopPage = 2, kOtherGamesPage = 4, kSettingsPage = 5 };
    // Tags of the main page's rows.
    static constexpr int kGameStartRow = 1;
    static constexpr int kPowerUpRow = 2;
    static constexpr int kOtherGamesRow = 4;
    static constexpr int kNewAppRow = 6;
    static constexpr int kTrackingHelpRow = 8;
    // Tags of an other-games card's state children.
    static constexpr int kInstallTag = 1;
    static constexpr int kGetCoinsTag = 2;
    static constexpr int kPlayTag = 3;
    static constexpr int kNewBadgeTag = 4;

    // What the last touch that reached the page did: began, or moved the page.
    enum class TouchState { None = 0, Began = 1, Scrolled = 2 };
    // The page's state, read from its flags.
    enum class Phase { Idle, Pressing, Dragging, Gliding, BarDragging };

    static ScrollLayer* createWithInt(int kind);
    static ScrollLayer* createScene();
    ScrollLayer* initWithInt(int kind);
    std::string className() const override { return "ScrollLayer"; }

    float getScrollRatio() const { return scrollRatio; }
    void setScrollRatio();
    int getSelectedIndex() const { return selectedIndex; }
    void setSelectedIndex(int index) { selectedIndex = index; }
    // How far the page has been scrolled from its top.
    float getScrollOffset() const { return getPositionY() - startY; }
    // Moves the page to y when it can scroll; always recomputes the ratio.
    void placeAt(float y);
    void setSelfPositionWithScrollbar(float y);
    Phase phase() const;
    // The item with this tag that can be chosen, or null.
    eng::Sprite* tappableWithTag(int tag) const;

    void addTime(float dt);
    void smoothScroll(float dt);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onTouchCancelled(eng::Touch* touch, eng::Event* event);

    // Settings page buttons.
    void meButton(eng::Ref* sender);
    void seButton(eng::Ref* sender);
    void toReview(eng::Ref* sender);
    void showPrivacyPolicy(eng::Ref* sender);
    void sendBugReport(eng::Ref* sender);

    // The main page's content height for its optional rows.
    static float mainMenuHeight(bool newApp, bool trackingHelp);
    // An other-games card's children for the app's state.
    static void showCardState(eng::Node* card, bool installed, bool played);
    // The problem-report mail's texts; a text the host does not give is empty.
    static std::string bugReportSubject();
    static std::string bugReportBody();

    int kind = 0;
    eng::RefPtr<eng::Touch> trackedTouch;
    float scrollRatio = 0.f;
    bool scrollable = false;
    eng::Size visibleSize;
    float headerH = 0.f;
    float footerH = 0.f;
    float barZoneWidth = 50.f;
    float contentHeight = 0.f;
    std::vector<eng::RefPtr<eng::Sprite>> tappables;
    eng::Vec2 lastLocation;
    eng::Vec2 startLocation;
    bool touching = false;
    bool barDragging = false;
    bool dragging = false;
    float timeSinceMove = 0.f;
    float gestureTime = 0.f;
    TouchState touchState = TouchState::None;
    float glideVelocity = 0.f;
    float maxY = 0.f;
    float startY = 0.f;
    bool gliding = false;
    int pressedIndex = -1;
    int selectedIndex = -1;

protected:
    ScrollLayer() = default;

private:
    void buildMainMenu();
    void buildShop();
    void buildOtherGames();
    void buildSettings();
    void placeFromContentHeight();
    void stopGlide();
    void unpress();
    // Rebuilds the settings page so that its toggles show the new state.
    static void reopenSettings();
};
