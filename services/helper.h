#pragma once
// The game's shared services: static functions over the saved state, text,
// sound, the power-up catalogue, coins and records, layout metrics and
// widgets, ad pacing, remote configuration, the cross-promotion catalogue and
// the privacy state. Helper keeps no state of its own beyond the store.
//
// The functions the host callbacks reach (movieSucceeded, interstitialAdShown,
// processRemoteConfig, the privacy flags) may run on any thread: they touch
// nothing but the store, which is thread-safe, and movieSucceeded's analytics
// report, which has no text result. A value both threads change is changed
// only by its owners, each one read-modify-write in a batch. Everything else
// belongs to the engine's thread.
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/label.h"

namespace eng {
class DrawNode;
class Label;
class Node;
class PushButton;
class ScrollView;
class Touch;
}  // namespace eng

class Helper {
public:
    Helper() = delete;

    // ---- progress kept between launches -----------------------------------
    static std::string getCurrentVersion();
    static void saveCurrentVersion(std::string version);
    static int getCurrentReview();
    static void saveCurrentReview(int review);
    static int getGameOverCount();
    static void saveGameOverCount(int count);

    // ---- text ----------------------------------------------------------------
    // "/system/fonts/DroidSans.ttf", the system font of every label.
    static const char* getFontToUse();

    // ---- sound ---------------------------------------------------------------
    static bool checkMuteMe();
    static bool setMuteMe(bool mute);  // returns the value written
    static bool checkMuteSe();
    static bool setMuteSe(bool mute);  // returns the value written
    static void saveCurrentBGM(int music);
    static void saveCurrentSoundId(int soundId);

    static void playBGM(std::string track, int music);
    static void playGameBGM();
    static void playMenuBGM();
    static void stopBGM();
    static void pauseAllSound();
    static void resumeAllSound();
    static void playSE(std::string effect);
    static void prepareAllSE();

    static void playJump1();
    static void playGravity();
    static void playSpeedup();
    static void playCoin();
    static void playStar();
    static void playDead();
    static void playCountdown();
    static void playCountdownend();
    static void playButton();
    static void playCasher();
    static void playDamage();
    static void playSelect();

    // ---- power-up catalogue (items 0..7) ---------------------------------------
    static std::string getRankString(int item);
    static int getRank(int item);
    static void setRank(int item, int rank);
    static int getItemMaxRank(int item);
    static int getItemPrice(int item, int rank);
    static std::string getItemImageName(int item);
    static std::string getItemDesc(int item, int rank);

    // ---- coins, records and rewards ---------------------------------------------
    static int getCurrentCoin();
    static void saveCurrentCoin(int coins);  // capped at 999999999
    static int getPlayBonusCoin();

    // The purse's owners (with movieSucceeded): nothing else changes "coin".
    // Each reads and writes its values in one batch of its save group
    // (save_groups.h), on whichever thread calls it.
    //
    // The item's next rank is for sale and the purse can pay for it.
    static bool canBuyPowerUp(int item);
    // Sells the item's next rank if the purse can pay: the rank and the purse
    // less the price together. False when nothing was sold.
    static bool purchasePowerUp(int item);
    // What crediting a run left.
    struct RunCredit {
        int purseBefore = 0;
        bool distanceRecord = false;  // the run beat the best distance
        bool coinRecord = false;      // the run beat the most coins of a run
        int bestDistance = 0;         // the records held now
        int bestCoins = 0;
    };
    // Adds a run's coins to the purse, keeps beaten records with their check
    // values and counts the run for the tips, together.
    static RunCredit creditRun(int metres, int coins);
    // Pays the other-games bonus and flags the app together; false (nothing
    // paid) when the app's bonus was already paid.
    static bool payPlayBonus(std::string appId);

    // kind 0: best distance; any other kind: most coins of one run.
    static int getSavedHighScore(int kind);
    static void saveHighScore(int value, int kind);
    static int getSavedHighScoreHash(int kind);
    static void saveHighScoreHash(int hash, int kind);
    static int calcHash(int value, int kind);

    static void saveMovieCoin(int coins);
    static void saveGotMovieReward(bool got);
    static bool getGotMovieReward();
    // The video button's press: the coins the next completion pays, and the
    // offer pending, together.
    static void offerMovieReward(int coins);
    static void movieSucceeded();  // host callback; pays a pending offer once
    static void movieFinished();
    static void saveMovieTime(int slot, long time);

    static bool isPlayed(std::string appId);
    static void setPlayed(std::string appId);
    static int howManyCanGetBounus();

    // ---- layout metrics ---------------------------------------------------------
    static float getUpDownBlackHeight();    // device pixels, each bar
    static float getRightLeftBlackWidth();  // device pixels, each bar
    static float getDesignSize(float pixels);
    static float getDownBlank();
    static float getRealFooterH();
    static float getHeaderH();
    static float getFooterButtonAreaH();
    static float getScrollKnobH();
    static float getScrollbarUpSpan();
    static eng::Vec2 locationFromTouch(eng::Touch* touch);
    static eng::Vec2 getAbsolutePos(eng::Node* layer, eng::Node* node);

    // ---- widget kit -------------------------------------------------------------
    static eng::Label* makeLabel(std::string text, float fontSize, eng::Color3B color,
                                 eng::TextHAlign alignment, float width);
    static eng::PushButton* makeSelectButtonWithText(float width, float height, std::string text,
                                                     float fontSize);
    static eng::PushButton* makeTextButton(std::string text, float fontSize, float width,
                                           float height, eng::Color3B color);
    static void makeToggle(eng::DrawNode* node, bool on);
    static void putScrollBar(eng::Node* layer, eng::ScrollView* view, eng::Node* frame,
                             eng::Color3B knobColor);
    static std::string addConma(int number);

    // ---- ad pacing --------------------------------------------------------------
    static void interstitialAdShown();  // host callback
    static bool canShowInterstitialAdByTime();

    // ---- remote configuration and new-app notices ---------------------------------
    static void processRemoteConfig(int kind, const char* value);  // host callback
    static std::string getNewAppId();
    static std::string getNewAppName();
    static void saveNewAppId(const char* appId);
    static void saveNewAppName(const char* name);
    static bool shouldCheckNewAppAtWeb();
    static void setCheckNewAppAtWeb(bool check);
    static bool shouldCheckNewAppAtStore();
    static void setCheckNewAppAtStore(bool check);

    // ---- cross-promotion catalogue and fixed addresses ------------------------------
    // Rows of five texts: icon file, display name, package name, launch key,
    // App Store id. A fresh copy on every call.
    static std::vector<std::vector<std::string>> getIconInfos();
    static std::string getRecommendedAppURL();
    static const char* getShareURL();
    static const char* getAppStoreId();
    static const char* getMailAddress();

    // ---- privacy region and consent ---------------------------------------------------
    static void setPrivacyAreaUser();
    static bool isCCPAUser();  // host callback
    static bool hasPassedGDPRNotice();
    static void setPassedGDPRNotice();
    static bool hasConsent();  // host callback
    static bool isConsented();
    static void saveConsentTime(long seconds);
    static bool isNotificationPermissionRequested();  // host callback
    static void requestedNotificationPermission();    // host callback
    static void setNoMoreLogin(bool noMore);          // host callback
    static bool getNoMoreLogin();                     // host callback

    // ---- privacy windows (privacy/privacy_*_window.cpp) --------------------------------
    // Each opens its window over `layer` on a base named "modal_base".
    static void showPrivacySettingsWindow(eng::Node* layer);
    static void showPrivacyConfirmWindow(eng::Node* layer);
};
