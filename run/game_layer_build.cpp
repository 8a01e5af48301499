// What the run builds when it is created, in drawing order: equal z values
// are drawn in the order they are added, so the order here is part of the look.
#include <algorithm>
#include <cstdio>

#include "app/ad_control.h"
#include "run/game_layer.h"
#include "run/piece_pool.h"
#include "run/rising_texts.h"
#include "run/run_constants.h"
#include "services/helper.h"
#include "services/localized_string.h"

using namespace tarvex::run;

namespace {

constexpr eng::Color3B kBlack{0, 0, 0};
constexpr eng::Color3B kWhite{255, 255, 255};
// Colours that continue each sky above its picture on tall screens.
constexpr std::array<eng::Color3B, 4> kSkyTops{
    {{70, 190, 255}, {255, 102, 0}, {0, 0, 0}, {0, 255, 204}}};
// Sky 1 has the highest z and each later sky lies behind it, so stepSkyFade can show the next sky
// at full opacity and simply fade the one in front of it away. Raising a later sky above an
// earlier one would make the change a hard cut.
constexpr std::array<int, 4> kSkyZ{-5, -6, -7, -8};
// Best distance from which the demo shows sky 2, 3 and 4.
constexpr std::array<int, 3> kDemoSkyMetres{60, 120, 180};

constexpr int kSkyZFarStrip = -2;
constexpr int kSkyZNearStrip = -1;
constexpr int kBuildingZ = 1;
constexpr int kWindowZ = 2;
constexpr int kShadowZ = 4;
constexpr int kNoHoleRoadZ = 6;
constexpr int kHudZ = 100;
constexpr int kHudTopZ = 101;
// Within the control band this lies above both the jump button and its label, which share kHudTopZ
// and keep their order only because the label is added second.
constexpr int kWingLabelZ = 102;
constexpr int kHintZ = 110;
constexpr int kHintLabelZ = 111;
constexpr int kPlateZ = 120;
// One above the greyed plate at the same position, so making the enabled plate visible covers the
// disabled one, which never has to be hidden for it.
constexpr int kEnabledPlateZ = 121;
constexpr int kPlateIconZ = 122;

constexpr float kMetresFontSize = 40.f;
// Every character that "%d m" and "%d coins" can produce for a count from 0 up. If either text
// gains a new character, it belongs in this set too.
constexpr char kCounterCharacters[] = "0123456789 mcoins";
constexpr float kCoinsFontSize = 30.f;
constexpr float kJumpFontSize = 80.f;
constexpr float kCountdownFontSize = 100.f;
constexpr float kStartFontSize = 72.f;
constexpr float kHintFontSize = 32.f;
constexpr float kPlateFontSize = 28.f;
constexpr std::uint8_t kCountdownBandOpacity = 150;
constexpr eng::Color3B kCountdownBandColour{100, 100, 100};
constexpr int kRunnerFrames = 6;
constexpr int kWingFrames = 4;
constexpr int kMaxHearts = 5;  // four bought ranks and the spare slot
constexpr int kMaxDashRank = 4;

// The label is not yet in the node tree: the caller sets its anchor and position and adds it, and
// so decides where it falls in the drawing order.
eng::Label* makeText(const std::string& text, float size, eng::Color3B colour) {
    eng::Label* label = eng::Label::createWithSystemFont(text, Helper::getFontToUse(), size);
    label->setTextColor(eng::Color4B(colour, 255));
    return label;
}

// Adds the sprite before returning it, so the order of calls is the drawing order among children
// of equal z. The position is relative to the given parent, and the returned pointer is a plain
// one to a node that the parent holds.
eng::Sprite* placeSprite(eng::Node* parent, const std::string& file, eng::Vec2 anchor,
                         eng::Vec2 position, int z) {
    eng::Sprite* sprite = eng::Sprite::create(file);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace

// When the layer cannot be made the caller still gets a scene, only an empty one. The layer is
// fully built before it joins the scene.
eng::Scene* GameLayer::sceneWithInt(int mode) {
    eng::Scene* scene = eng::Scene::create();
    if (GameLayer* layer = createScene()) {
        layer->initWithInt(mode);
        scene->addChild(layer);
    }
    return scene;
}

// For a caller that places the layer itself. The result is null when createScene fails, and
// initWithInt is then not reached.
GameLayer* GameLayer::createWithInt(int mode) {
    GameLayer* layer = createScene();
    if (layer) layer->initWithInt(mode);
    return layer;
}

GameLayer* GameLayer::createScene() {
    auto* layer = new GameLayer();
    // The layer is not yet autoreleased at this point, so a failed init has to delete it by hand.
    if (!layer->Layer::init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The sprite lists release their references with the vectors.
GameLayer::~GameLayer() = default;

// The order of the steps carries dependencies: the screen size and groundY come before the
// builders that read them, the lane values before buildRunner, the runner before the heart marker
// that copies its position, and the ranks before the start items, hearts, effect lengths and
// pools. Returns null only when the base init fails.
GameLayer* GameLayer::initWithInt(int mode) {
    if (!Layer::init()) return nullptr;
    setName("GameLayer");
    visibleSize = eng::Director::get().getVisibleSize();
    playMode = mode;
    // The demo leaves the music as it is; only a real run stops it and starts the game's own.
    if (mode != 0) {
        Helper::stopBGM();
        Helper::playGameBGM();
    }
    frameCache = &eng::SpriteFrameCache::get();
    textureCache = &eng::TextureCache::get();
    piecePool = std::make_unique<PiecePool>();
    // A text's rise ends by removing the first child with its tag.
    risingTexts = std::make_unique<RisingTexts>(
        [this](eng::Label* label) { removeChildByTag(label->getTag(), true); });
    groundY = kGroundY;
    pauseZone = kPauseZone;

    buildSkies();
    buildBuildings();

    const float w = visibleSize.width;
    const float h = visibleSize.height;
    pauseButton = placeSprite(this, "pause_btn.png", {0.5f, 0.5f},
                              {kPauseCornerWidth / 2, h - kPauseZone / 2}, kHudZ);

    // Both counts are set before buildCounters, which prints them into the labels' first texts, "0
    // m" and "0 coins".
    coins = 0;
    metres = 0;
    obstaclesA.clear();
    obstaclesB.clear();
    coinField.clear();
    // Capacity for the largest segment and field, so laying reuses it.
    obstaclesA.reserve(kLaneCount);
    obstaclesB.reserve(kLaneCount);
    coinField.reserve(kCoinGroups * kCoinsPerGroup);

    buildCounters();
    if (isDemo()) {
        // The button is moved off the top of the screen, not hidden: isPaused() reads an invisible
        // pause button as a paused game, and startGame would then return at once and freeze the
        // demo. The counters have no such meaning and can be hidden.
        pauseButton->setPositionY(h + kPauseZone);
        metresLabel->setVisible(false);
        coinsLabel->setVisible(false);
    }
    buildControlBand();
    building = placeSprite(this, "building.png", {0.5f, 0.f}, {w / 2, groundY}, kBuildingZ);
    buildWindows();

    laneShift = 0.f;
    // buildRunner derives the z of the runner and its wings from currentLane, so the lane has to
    // be set first.
    currentLane = kMiddleLane;
    targetLane = kMiddleLane;
    laneStep = kLaneStep;
    laneBaseY = groundY + kRoadLift;
    laneBaseX = kLaneBaseX;
    // The middle lane lies one step above the base lane and one slant to its right. With the
    // header's default values that is 380 + 56 = 436 for y.
    runnerY = laneBaseY + laneStep;
    runnerX = laneBaseX + kLaneSlant;
    buildRunner();
    noHoleRoad = placeSprite(this, "noholeroad.png", {0.f, 0.f}, {0.f, kNoHoleRoadY}, kNoHoleRoadZ);
    noHoleRoad->setVisible(false);

    verticalSpeed = 0.f;
    jumpHeight = 0.f;
    isJumping = false;
    holeUnderfoot = false;
    // startGame returns before setSpeedAndGravity in both the intro and the demo, so motion there
    // starts from this speed and gravity and not from the speed bands.
    runSpeed = kStartSpeed;
    gravity = kIntroGravity;
    introActive = true;
    introTime = 0.f;
    buildCountdown();
    buildHints();

    isDead = false;
    isFallDeath = false;
    fallSoundDone = false;
    deadSpeed = kDeadJumpSpeed;
    hintPhase = 0.f;
    hintOpacity = 255.f;
    hintStep = 0;
    segmentGap = kSegmentGap;
    coinStage = coinMetreFar = coinMetreNear = false;
    segmentPairs = 0;
    coinFields = 0;
    invincibleOn = wingOn = noHoleOn = false;
    invincibleMetres = wingMetres = noHoleMetres = 0;
    invincibleFade = wingFade = noHoleFade = 0.f;
    // With both lists empty the first segment due is A. Laying it sets scrolledA to 0, and B then
    // waits until that value has fallen below -segmentGap, which is -640 with the header's
    // default, or until A is empty.
    scrolledA = kClearedScroll;
    scrolledB = kClearedScroll;

    // These indices are the numbering of the stored ranks and differ from ItemKind: invincible is
    // 4 here but 0 there.
    coinLevelRank = Helper::getRank(0);
    muchCoinRank = Helper::getRank(1);
    noHoleRank = Helper::getRank(2);
    wingRank = Helper::getRank(3);
    invincibleRank = Helper::getRank(4);
    startDashRank = Helper::getRank(5);
    permanentLifeRank = Helper::getRank(6);
    tempLifeRank = Helper::getRank(7);
    // Cleared before buildStartItems, which may set it; clearing it afterwards would lose the dash
    // distance.
    dashMetres = 0;
    // In the demo, or when the matching rank is 0, the pointers in dashPlate and lifePlate stay
    // null, so code that uses a plate has to check first.
    if (!isDemo()) buildStartItems();
    buildHearts();

    heartLost = placeSprite(this, "heart.png", {0.5f, 0.5f}, runner->getPosition(), kHudZ);
    heartLost->setVisible(false);
    damageTimer = 0;
    dashActive = false;

    // Lengths grow in step with the rank: at 7 metres a rank, rank 3 gives 21, and rank 0 gives
    // none. setSpeedAndGravity works out the invincible and no-hole lengths again when a start
    // dash ends, from the metresPerRank member set below.
    invincibleLength = kMetresPerRank * invincibleRank;
    wingLength = kMetresPerRank * wingRank;
    noHoleLength = kMetresPerRank * noHoleRank;
    metresPerRank = kMetresPerRank;
    demoStep = 0;
    wingColour = eng::Color3B(200, 50, 50);
    // stepEffectEndings divides by this, so it must stay above 0. With 0.05, a fade of 1.02 gives
    // 20, which is even and shows the plain look, while 1.06 gives 21 and shows the effect look.
    blinkInterval = kBlinkInterval;
    // The demo returns from startGame before any segment or coin field is laid, so it needs no
    // reserve. For a real run this has to follow the reading of the ranks, which decide what is
    // reserved.
    if (!isDemo()) buildPools();

    // Being scheduled is also what marks the run as alive: phase() reports Finished as soon as
    // startGame is no longer scheduled, which is how finishRun ends it.
    schedule(&GameLayer::startGame);
    registerTouches();
    AdControl::hideFooterAd();
    AdControl::hideRectangleAd();
    return this;
}

void GameLayer::buildSkies() {
    const float h = visibleSize.height;
    for (std::size_t i = 0; i < skies.size(); ++i) {
        char file[48];
        std::snprintf(file, sizeof file, "back_sky_%zu.png", i + 1);
        skies[i] = placeSprite(this, file, {0.f, 0.f}, {0.f, kSkyY}, kSkyZ[i]);
        skies[i]->setVisible(false);
    }
    // The sky pictures end below the top of tall screens: continue each in
    // its own colour, fading with it.
    const float above = h - kSkyY - skies[0]->getContentSize().height;
    // Zero or less means the picture already reaches the top edge, and no strip is added. The
    // height is measured from the first sky alone, so the four pictures need to be equally tall
    // for the strips to fit.
    if (above > 0.f) {
        for (std::size_t i = 0; i < skies.size(); ++i) {
            const eng::Size sky = skies[i]->getContentSize();
            eng::ColorLayer* top =
                eng::ColorLayer::create(eng::Color4B(kSkyTops[i], 255), sky.width, above);
            top->setAnchorPoint({0.f, 0.f});
            // The strip is a child of its sky, so this y is counted from the sky's lower edge and
            // puts the strip directly on top of the picture.
            top->setPosition(0.f, sky.height);
            skies[i]->addChild(top, 1);
            // stepSkyFade lowers the opacity of the sky sprite only. Without the cascade the strip
            // would stay solid while the picture below it fades.
            skies[i]->setCascadeOpacityEnabled(true);
        }
    }

    // Each distance reached moves the demo one sky on: a best of 130 passes 60 and 120 but not
    // 180, so shown is 2 and the third sky appears. A real run keeps 0, the first sky.
    std::size_t shown = 0;
    if (isDemo()) {
        const int best = Helper::getSavedHighScore(0);
        for (int from : kDemoSkyMetres) {
            if (best >= from) ++shown;
        }
    }
    skies[shown]->setVisible(true);
    // Stage 0 falls to the default case of stepSkyFade, so no fade runs until the stage is raised
    // to 1.
    skyStage = 0;
}

void GameLayer::buildBuildings() {
    const float w = visibleSize.width;
    buildingFar = placeSprite(this, "back_bl_2.png", {0.f, 0.f}, {0.f, kSkyY}, kSkyZFarStrip);
    buildingNear = placeSprite(this, "back_bl_1.png", {0.f, 0.f}, {0.f, kSkyY}, kSkyZNearStrip);
    // A second copy makes each strip tile twice across the screen.
    placeSprite(buildingFar, "back_bl_2.png", {0.f, 0.f}, {w - kStripOverlap, 0.f}, 1);
    // The copy is a child of the first picture, so moving that one node carries both. It starts
    // kStripOverlap short of the screen's width, which lets the two overlap when the picture is as
    // wide as the screen.
    placeSprite(buildingNear, "back_bl_1.png", {0.f, 0.f}, {w - kStripOverlap, 0.f}, 1);
}

void GameLayer::buildCounters() {
    // The middle of the space to the right of kCounterLeft. For a width of 640 and a left edge of
    // 100, that is 270 + 100 = 370.
    const float x = (visibleSize.width - kCounterLeft) * 0.5f + kCounterLeft;
    const float h = visibleSize.height;
    char text[32];
    std::snprintf(text, sizeof text, "%d m", metres);
    metresLabel = makeText(text, kMetresFontSize, kBlack);
    std::snprintf(text, sizeof text, "%d coins", coins);
    coinsLabel = makeText(text, kCoinsFontSize, kBlack);
    // They change with every metre and coin: drawn from a glyph atlas.
    metresLabel->useGlyphAtlas(kCounterCharacters);
    coinsLabel->useGlyphAtlas(kCounterCharacters);
    metresLabel->setAnchorPoint({0.5f, 1.f});
    coinsLabel->setAnchorPoint({0.5f, 1.f});
    metresLabel->setPosition(x, h - kMetresLabelTop);
    coinsLabel->setPosition(x, h - kCoinsLabelTop);
    addChild(metresLabel, kHudZ);
    addChild(coinsLabel, kHudZ);
}

void GameLayer::buildControlBand() {
    const float w = visibleSize.width;
    // The band fills the screen from its lower edge up to groundY, so groundY must be set before
    // this runs. Its z hides any scenery or course piece of lower z that reaches below the ground
    // line.
    controlBand = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 255), w, groundY);
    controlBand->setPosition(0.f, 0.f);
    addChild(controlBand, kHudZ);
    const eng::Vec2 centre(w / 2, groundY / 2);
    jumpButton = placeSprite(controlBand, "jump.png", {0.5f, 0.5f}, centre, kHudTopZ);
    jumpLabel = makeText("JUMP", kJumpFontSize, kBlack);
    jumpLabel->setAnchorPoint({0.5f, 0.5f});
    jumpLabel->setPosition(centre);
    controlBand->addChild(jumpLabel, kHudTopZ);
    wingLabel = placeSprite(controlBand, "winglabel.png", {0.5f, 0.5f}, centre, kWingLabelZ);
    // Matches wingOn being false at the start. showEffectLook later swaps this label with
    // jumpLabel, so exactly one of the two should be visible.
    wingLabel->setVisible(false);
}

void GameLayer::buildWindows() {
    windowGap = kWindowGap;
    windows.clear();
    windows.reserve(kWindowCount);
    for (int i = 0; i < kWindowCount; ++i) {
        eng::Sprite* window =
            placeSprite(this, "window.png", {0.f, 0.f},
                        {kWindowGap * float(i) + kWindowFirstX, kWindowY}, kWindowZ);
        windows.emplace_back(window);
    }
    // The windows are laid from left to right, so the last index is the rightmost one.
    lastWindow = kWindowCount - 1;
}

void GameLayer::buildRunner() {
    const eng::Vec2 foot(runnerX, runnerY);
    // The z falls by kLaneZStep with each lane, so a runner in a lane further back is drawn behind
    // things in the lanes before it.
    const int z = kRunnerZBase - kLaneZStep * currentLane;
    backWing = makeLoopingSprite("back_wing_%d.png", nullptr, kWingFrames);
    // The anchor at the lower right corner puts that corner on the foot point. Runner, wings and
    // dead runner share it, so one position lines them all up.
    backWing->setAnchorPoint({1.f, 0.f});
    backWing->setPosition(foot);
    backWing->setVisible(false);
    addChild(backWing, z);

    runner = makeLoopingSprite("runner_%d.png", nullptr, kRunnerFrames);
    runner->setAnchorPoint({1.f, 0.f});
    runner->setPosition(foot);
    addChild(runner, z);

    shadow = makeTextureSprite("shadow.png");
    shadow->setAnchorPoint({1.f, 0.5f});
    shadow->setPosition(foot);
    addChild(shadow, kShadowZ);

    frontWing = makeLoopingSprite("front_wing_%d.png", nullptr, kWingFrames);
    frontWing->setAnchorPoint({1.f, 0.f});
    frontWing->setPosition(foot);
    frontWing->setVisible(false);
    // Back wing, runner and front wing have the same z, and only the order of the three addChild
    // calls puts one wing behind the runner and the other before it.
    addChild(frontWing, z);

    deadRunner = placeSprite(this, "runner_dead.png", {1.f, 0.f}, runner->getPosition(), z);
    deadRunner->setVisible(false);
}

void GameLayer::buildCountdown() {
    const float w = visibleSize.width;
    countdownBand = eng::ColorLayer::create(
        eng::Color4B(kCountdownBandColour, kCountdownBandOpacity), w, kCountdownBandH);
    countdownBand->setAnchorPoint({0.f, 0.f});
    countdownBand->setPosition(0.f, kCountdownBandY);
    // The demo hides the band but still builds it with its labels, so these pointers are valid in
    // both modes.
    countdownBand->setVisible(!isDemo());
    addChild(countdownBand, kHudZ);

    countdownNumber = makeText("3", kCountdownFontSize, kWhite);
    countdownNumber->setAnchorPoint({0.5f, 0.5f});
    countdownNumber->setPosition(w / 2, kCountdownBandH / 2);
    countdownNumber->setVisible(false);
    countdownBand->addChild(countdownNumber, kHudTopZ);

    startLabel = makeText("START!", kStartFontSize, kWhite);
    startLabel->setAnchorPoint({0.5f, 0.5f});
    // Centred half a screen beyond the right edge, at 960 for a width of 640, so the label starts
    // outside the picture even once it is made visible.
    startLabel->setPosition(1.5f * w, kCountdownBandH / 2);
    startLabel->setVisible(false);
    countdownBand->addChild(startLabel, kHudTopZ);
}

void GameLayer::buildHints() {
    const float w = visibleSize.width;
    hintUpArrow = placeSprite(this, "swipe.png", {0.5f, 0.5f}, {w / 2, kHintUpY}, kHintZ);
    hintUpArrow->setVisible(false);
    hintDownArrow = placeSprite(this, "swipe.png", {0.5f, 0.5f}, {w / 2, kHintDownY}, kHintZ);
    // Both arrows use the same picture, and the flip turns this one downward.
    hintDownArrow->setFlippedY(true);
    hintDownArrow->setVisible(false);

    hintUpLabel = makeText(LocalizedString("Flick_to_move_upward", "flick up to move to the back"),
                           kHintFontSize, kBlack);
    hintDownLabel =
        makeText(LocalizedString("Flick_to_move_downward", "flick down to move to the front"),
                 kHintFontSize, kBlack);
    for (eng::Label* label : {hintUpLabel, hintDownLabel}) {
        label->setAnchorPoint({0.5f, 1.f});
        // The two labels share one position, so only one of them may be shown at a time.
        label->setPosition(w / 2, kHintLabelY);
        label->setVisible(false);
        addChild(label, kHintLabelZ);
    }
}

GameLayer::StartItemPlate GameLayer::buildStartPlate(float x, const char* icon,
                                                     const std::string& text) {
    StartItemPlate plate;
    const eng::Vec2 at(x, kStartPlateY);
    plate.disabled = placeSprite(this, "item_plate_disable.png", {0.5f, 0.5f}, at, kPlateZ);
    plate.enabled = placeSprite(this, "item_plate.png", {0.5f, 0.5f}, at, kEnabledPlateZ);
    // The item starts as not chosen, since this sprite's visibility is itself the stored choice.
    plate.enabled->setVisible(false);
    plate.icon = placeSprite(this, icon, {0.5f, 0.5f}, at, kPlateIconZ);
    plate.label = makeText(text, kPlateFontSize, kBlack);
    plate.label->setAnchorPoint({0.5f, 1.f});
    plate.label->setPosition(x, kStartPlateLabelY);
    addChild(plate.label, kPlateZ);
    return plate;
}

void GameLayer::buildStartItems() {
    char text[32];
    if (startDashRank >= 1) {
        // setSpeedAndGravity ends the dash once metres reaches dashMetres, so the distance printed
        // on the plate is also the one that is run.
        if (startDashRank <= kMaxDashRank) dashMetres = kDashMetresPerRank * startDashRank;
        std::snprintf(text, sizeof text, "%d m", dashMetres);
        dashPlate = buildStartPlate(kStartPlateInset, "startdash.png", text);
    }
    if (tempLifeRank >= 1) {
        std::snprintf(text, sizeof text, "x%d", tempLifeRank);
        lifePlate = buildStartPlate(visibleSize.width - kStartPlateInset, "heart.png", text);
    }
}

void GameLayer::buildHearts() {
    hearts.clear();
    // One heart more than the rank, with the extra one built hidden. Rank 2 gives three sprites: 0
    // and 1 visible, 2 in reserve. The demo has none, so lastVisibleHeart finds nothing there.
    const int n = isDemo() ? 0 : permanentLifeRank + 1;
    // Taking the larger of the two keeps the capacity sufficient even if a rank goes beyond four.
    hearts.reserve(std::size_t(std::max(n, kMaxHearts)));
    const float y = visibleSize.height - kHeartsY;
    for (int i = 0; i < n; ++i) {
        eng::Sprite* heart = placeSprite(this, "heart.png", {0.5f, 0.5f},
                                         {kHeartSpacing * float(i) + kHeartFirstX, y}, kHudZ);
        heart->setVisible(i < permanentLifeRank);
        hearts.emplace_back(heart);
    }
}

void GameLayer::buildPools() {
    // Both segments of one kind at most: three pieces each.
    constexpr std::size_t kPiecesPerKind = 2 * std::size_t(kLaneCount);
    constexpr std::size_t kHolesPerKind = 2;  // one a segment
    constexpr std::size_t kItemsPerKind = 1;  // one segment of a cycle offers one
    // One field at a time, and the texts of all its pick-ups rising at once.
    constexpr std::size_t kFieldCoins = std::size_t(kCoinGroups) * std::size_t(kCoinsPerGroup);
    for (PieceKind kind : {PieceKind::Wall, PieceKind::Needle, PieceKind::Rock, PieceKind::Bullet,
                           PieceKind::Empty}) {
        // Twice the lane count covers the worst case, in which segments A and B are on the road
        // together and every lane of both holds the same kind.
        reservePieces(kind, kPiecesPerKind);
    }
    reservePieces(PieceKind::NarrowHole, kHolesPerKind);
    reservePieces(PieceKind::WideHole, kHolesPerKind);
    const std::array<std::pair<int, PieceKind>, 4> items{
        {{invincibleRank, PieceKind::InvincibleItem},
         {wingRank, PieceKind::WingItem},
         {noHoleRank, PieceKind::NoHoleItem},
         {muchCoinRank, PieceKind::MuchCoinItem}}};
    for (const auto& [rank, kind] : items) {
        // A rank of 0 means the item has not been bought, so no node is made for it.
        if (rank > 0) reservePieces(kind, kItemsPerKind);
    }
    // The coin values the coin level can draw, and their texts.
    const CoinValues values = coinValuesAt(coinLevelRank);
    constexpr std::array<PieceKind, 3> kCoins{PieceKind::BronzeCoin, PieceKind::SilverCoin,
                                              PieceKind::GoldCoin};
    for (int value = values.lowest; value <= values.highest; ++value) {
        // Values run from 1 to 3 and the array from 0, so value 1 is bronze at index 0;
        // coinValuesAt must stay in that range. Each value gets a whole field's worth, because a
        // field could turn out to be all one coin.
        reservePieces(kCoins[std::size_t(value - 1)], kFieldCoins);
        risingTexts->reserve(value, kFieldCoins);
    }
    if (muchCoinRank > 0) risingTexts->reserve(muchCoinPayout(muchCoinRank), 1);
    // All of them at once: the most the run's frames could show together.
    piecePool->rehearse(this);
    // The rehearsals come after all the reserve calls so that they cover everything the pools
    // hold.
    risingTexts->rehearse(this);
}

void GameLayer::registerTouches() {
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    // The only callback with a result: what onTouchBegan returns is handed on to the engine. The
    // lambdas hold a plain pointer to the layer, so the listener is registered with the layer as
    // its node and must not outlive it.
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
    eng::Director::get().input().addListener(listener, this);
}
