#pragma once
// The screen after every run: credits the coins, keeps the records, counts
// the purse up, offers the rewarded video and slides up the way back.
#include "app/host_news_listener.h"
#include "engine/all.h"

class ModalLayer;

class ResultLayer : public eng::Layer, public tarvex::HostNewsListener {
public:
    // Tips dialog kinds.
    static constexpr int kPowerUpTip = 0;
    static constexpr int kMoveTip = 1;
    // Tags of the bottom panel's buttons.
    static constexpr int kMenuButton = 0;
    static constexpr int kOtherGamesButton = 1;
    // Tags of the pop-ups on the purse label.
    static constexpr int kCoinPopUpTag = 1;
    static constexpr int kBonusPopUpTag = 2;

    static eng::Scene* sceneWithInt(int meters, int coins);
    static ResultLayer* create();
    ~ResultLayer() override;

    ResultLayer* initWithInt(int meters, int coins);
    std::string className() const override { return "ResultLayer"; }
    void update(float dt) override;

    void twitter_button_pushed(eng::Ref* sender);
    void movie_button_pushed(eng::Ref* sender);
    void button_pushed(eng::Ref* sender);

    void startAddCoin();
    void startAddMovieCoin();
    void updateCoinLabel(int value);
    void checkMovieReward(float dt);
    void rewardReported() override;

    void modal_appear(float dt);
    void checkModal(float dt);
    void modal_disappear(float dt);

    bool busy = false;
    ModalLayer* modal = nullptr;
    bool startCoinsAfterModal = false;
    int meters = 0;
    int coins = 0;
    int purseBefore = 0;
    float countUp = 0.f;
    int bonusCoins = 0;
    // The video bonus once the poll has shown it, so that the count-up still
    // running keeps it in the purse display.
    int bonusShown = 0;
    // Set on the engine's thread when the host reports the video complete
    // after this screen's offer; the one-second poll shows the bonus then.
    bool rewardArrived = false;
    eng::Sprite* coinIcon = nullptr;
    eng::Label* purseLabel = nullptr;
    eng::MenuItem* movieItem = nullptr;
    eng::Size visibleSize;
    float downBlank = 0.f;
    float panelHeight = 218.f;
    eng::ColorLayer* bottomPanel = nullptr;

protected:
    ResultLayer() = default;

private:
    void buildPanel();
    void openTips();
    void openTip(int kind, const char* title, const char* body, std::vector<std::string> labels);
    void startPopUp(int amount, int tag, bool soundAtEnd);
};
