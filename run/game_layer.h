#pragma once
// The run: one layer that holds the scenery, the runner, the course, the
// counters and the start countdown. Play mode 1 is a real run; mode 0 is the
// title screen's self-playing demo (autopilot, no counters, no touches).
//
// Its work is spread over the run's files, one step each:
//   game_layer_build.cpp  factories and initWithInt (what is built, where)
//   frame_step.cpp        startGame: the frame order, speed, segment schedule
//   runner_motion.cpp     scenery scroll, lane change, vertical motion, death
//   intro.cpp             countdown, flick hints, start items taking effect
//   autopilot.cpp         the demo's driver
//   course_patterns.cpp   choice by distance, patterns, coin fields
//   course_pieces.cpp     make_wall, make_needle, ... one piece each
//   collisions.cpp        move_obst, gameover_obst, checkDeadAndSubLife
//   effects.cpp           power-up looks, their blinking end, sky, heart marker
//   scoring.cpp           addMeter, add_coin, showAddCoin, coin pick-up
//   touch_input.cpp       jump, flick, pause and start-item touches
//
// The state is public on purpose: the run's files share it, and tests set a
// distance or an effect and read heights and lanes frame by frame.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/all.h"

namespace tarvex::run {
class PiecePool;
class RisingTexts;
struct PieceLoop;
enum class PieceKind : std::uint8_t;
}  // namespace tarvex::run

class GameLayer : public eng::Layer {
public:
    using SpriteList = std::vector<eng::RefPtr<eng::Sprite>>;

    // Where the frame step is; derived from the member flags below.
    enum class RunPhase { Paused, Demo, Intro, Running, StartDash, Dying, Finished };

    // The course piece kinds, stored as node tags.
    enum PieceTag : int {
        kEmptyTag = 0,
        kNarrowHoleTag = 1,
        kNeedleTag = 2,
        kWallTag = 3,
        kSweepNeedleFartherTag = 4,
        kSweepNeedleNearerTag = 5,
        kSweepWallFartherTag = 6,
        kSweepWallNearerTag = 7,
        kRockTag = 8,
        kWideHoleTag = 11,
        kLowBulletTag = 12,
        kHighBulletTag = 13,
        kRoadItemTag = 40,  // + item kind
        kAirItemTag = 50,   // + item kind
    };
    // The child of a rock or bullet shadow that is the rock or the bullet.
    static constexpr int kPieceChildTag = 1;

    enum ItemKind : int { kInvincibleItem = 0, kWingItem = 1, kNoHoleItem = 2, kMuchCoinItem = 3 };
    enum class Effect { Invincible, Wing, NoHole };

    static eng::Scene* sceneWithInt(int mode);
    static GameLayer* createWithInt(int mode);
    // The layer's plain factory (it makes no scene).
    static GameLayer* createScene();
    ~GameLayer() override;

    GameLayer* initWithInt(int mode);
    std::string className() const override { return "GameLayer"; }

    // ---- the frame step and its parts -----------------------------------------
    void startGame(float dt);
    RunPhase phase() const;
    bool isPaused() const { return pauseButton != nullptr && !pauseButton->isVisible(); }
    bool isDemo() const { return playMode == 0; }
    bool isAirborne() const { return jumpHeight > 0.f; }
    bool isInHole() const { return jumpHeight < 0.f; }
    bool isInvincible() const { return invincibleOn; }
    bool isChangingLane() const { return laneShift != 0.f; }
    // The invincible look shows outside the blink's dark half.
    bool showsInvincibleLook() const;

    // ---- course (course_patterns.cpp, course_pieces.cpp) --------------------------
    void make_obst_by_level(int metres, SpriteList& list, bool item);
    void make_obst(SpriteList& list, int pattern, bool item);
    void make_wall(SpriteList& list, int lane);
    void make_needle(SpriteList& list, int lane);
    void make_rock(SpriteList& list, int lane);
    void make_bullet(SpriteList& list, int lane);
    void make_item(SpriteList& list, int lane);
    void make_empty(SpriteList& list, int lane);
    void makeCoinField();

    // ---- collisions and scoring (collisions.cpp, scoring.cpp) -----------------------
    bool move_obst(SpriteList& list, float dt);
    void gameover_obst();
    bool checkDeadAndSubLife();
    void addMeter();
    void add_coin(int n);
    void showAddCoin(int n, eng::Vec2 where, int tag);

    // ---- touches (touch_input.cpp) --------------------------------------------------
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onTouchCancelled(eng::Touch* touch, eng::Event* event);

    // ---- state ----------------------------------------------------------------------
    int playMode = 0;
    eng::Size visibleSize;
    float groundY = 200.f;
    float pauseZone = 100.f;
    float laneBaseY = 380.f;
    float laneStep = 56.f;
    float laneBaseX = 90.f;
    int currentLane = 1;
    int targetLane = 1;
    float laneShift = 0.f;
    float runnerY = 436.f;
    float runnerX = 118.f;
    float jumpHeight = 0.f;
    float verticalSpeed = 0.f;
    float gravity = 4882.8125f;
    float runSpeed = 500.f;
    bool isJumping = false;
    bool holeUnderfoot = false;
    bool isDead = false;
    bool isFallDeath = false;
    bool fallSoundDone = false;
    float deadSpeed = 2000.f;
    bool introActive = true;
    float introTime = 0.f;
    int hintStep = 0;
    float hintPhase = 0.f;
    float hintOpacity = 255.f;
    int metres = 0;
    int coins = 0;
    int skyStage = 0;
    SpriteList obstaclesA, obstaclesB;
    float scrolledA = 2.f, scrolledB = 2.f;
    float segmentGap = 640.f;
    int segmentPairs = 0;
    int coinFields = 0;
    bool coinStage = false;
    bool coinMetreFar = false, coinMetreNear = false;
    SpriteList coinField;
    SpriteList windows;
    float windowGap = 130.f;
    int lastWindow = 5;
    int coinLevelRank = 0, muchCoinRank = 0, noHoleRank = 0, wingRank = 0, invincibleRank = 0,
        startDashRank = 0, permanentLifeRank = 0, tempLifeRank = 0;
    bool invincibleOn = false, wingOn = false, noHoleOn = false;
    int invincibleMetres = 0, wingMetres = 0, noHoleMetres = 0;
    float invincibleFade = 0.f, wingFade = 0.f, noHoleFade = 0.f;
    int invincibleLength = 0, wingLength = 0, noHoleLength = 0;
    int metresPerRank = 7;
    float blinkInterval = 0.05f;
    eng::Color3B wingColour{200, 50, 50};
    bool dashActive = false;
    int dashMetres = 0;
    int damageTimer = 0;
    eng::Vec2 damagePos;
    bool swipeTracking = false;
    eng::RefPtr<eng::Touch> swipeTouch;
    float swipeStartY = 0.f;
    int demoStep = 0;
    SpriteList hearts;
    // Pieces, coins and rising texts for reuse (piece_pool.h, rising_texts.h).
    std::unique_ptr<tarvex::run::PiecePool> piecePool;
    std::unique_ptr<tarvex::run::RisingTexts> risingTexts;

    // ---- the layer's own nodes (children; plain pointers) ------------------------------
    struct StartItemPlate {
        eng::Sprite* disabled = nullptr;
        eng::Sprite* enabled = nullptr;  // its visibility is the player's choice
        eng::Sprite* icon = nullptr;
        eng::Label* label = nullptr;
    };
    std::array<eng::Sprite*, 4> skies{};
    eng::Sprite* buildingFar = nullptr;
    eng::Sprite* buildingNear = nullptr;
    eng::Sprite* pauseButton = nullptr;
    eng::Label* metresLabel = nullptr;
    eng::Label* coinsLabel = nullptr;
    eng::ColorLayer* controlBand = nullptr;
    eng::Sprite* jumpButton = nullptr;
    eng::Label* jumpLabel = nullptr;
    eng::Sprite* wingLabel = nullptr;
    eng::Sprite* building = nullptr;
    eng::Sprite* backWing = nullptr;
    eng::Sprite* runner = nullptr;
    eng::Sprite* shadow = nullptr;
    eng::Sprite* frontWing = nullptr;
    eng::Sprite* deadRunner = nullptr;
    eng::Sprite* noHoleRoad = nullptr;
    eng::ColorLayer* countdownBand = nullptr;
    eng::Label* countdownNumber = nullptr;
    eng::Label* startLabel = nullptr;
    eng::Sprite* hintUpArrow = nullptr;
    eng::Sprite* hintDownArrow = nullptr;
    eng::Label* hintUpLabel = nullptr;
    eng::Label* hintDownLabel = nullptr;
    StartItemPlate dashPlate;
    StartItemPlate lifePlate;
    eng::Sprite* heartLost = nullptr;
    eng::Sprite* holeEdge = nullptr;
    eng::SpriteFrameCache* frameCache = nullptr;
    eng::TextureCache* textureCache = nullptr;

protected:
    GameLayer() = default;

private:
    // frame_step.cpp
    void setSpeedAndGravity();
    void stepSegments(float dt);
    void laySegmentA();
    void laySegmentB();
    void stepCoinFieldLaying();
    void finishRun();
    // runner_motion.cpp
    void scrollScenery(float dt);
    void changeLane(float dt);
    // False when the step ended the frame.
    bool moveVertically(float dt);
    void land(eng::Color3B buttonTint);
    void placeRunner();
    void stepDeath(float dt);
    void startLaneChange(int direction);
    // intro.cpp
    void runIntro(float dt);
    void runFlickHints(float dt);
    void runCountdown(float dt);
    void endIntro();
    // autopilot.cpp
    void runAutopilot(float dt);
    void jump();
    // effects.cpp
    void showEffectLook(Effect effect, bool on);
    void stepEffectEndings(float dt);
    void stepSkyFade();
    void stepHeartLost();
    void startNoHoleBridge();
    // collisions.cpp
    // The last visible heart (the highest index), or null.
    eng::Sprite* lastVisibleHeart() const;
    void loseHeart(eng::Sprite* heart);
    void hitDeath();
    void testHole(eng::Sprite* hole, float x, float newX);
    bool testPickUp(eng::Sprite* item, float x, float y);
    void moveSweeper(eng::Sprite* piece, float y, float& newX, float& newY, float dt);
    void showPieceLook(eng::Sprite* piece, int tag);
    // scoring.cpp
    void stepCoins(float dt);
    // course_pieces.cpp
    eng::Sprite* makeTextureSprite(const std::string& file);
    // `loop`, when given, receives the animation so that a pool can restart it.
    eng::Sprite* makeLoopingSprite(const char* frameFormat, const char* name, int frames,
                                   tarvex::run::PieceLoop* loop = nullptr);
    void addPiece(SpriteList& list, eng::Sprite* piece, int lane);
    // A new node of the kind, as the pool keeps it (piece_pool.h).
    eng::Sprite* makePiece(tarvex::run::PieceKind kind, tarvex::run::PieceLoop& loop);
    // A node of the kind from the pool, shown as new; the maker places it.
    eng::Sprite* takePiece(tarvex::run::PieceKind kind);
    void reservePieces(tarvex::run::PieceKind kind, std::size_t count);
    // The pieces a segment, a coin field or a rising text take, made before
    // the first frame that lays them.
    void buildPools();
    // Gives every piece of the list back to the pool and empties it.
    void clearPieces(SpriteList& list);
    // game_layer_build.cpp
    void buildSkies();
    void buildBuildings();
    void buildCounters();
    void buildControlBand();
    void buildWindows();
    void buildRunner();
    void buildCountdown();
    void buildHints();
    void buildStartItems();
    StartItemPlate buildStartPlate(float x, const char* icon, const std::string& text);
    void buildHearts();
    void registerTouches();
};
