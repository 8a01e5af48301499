/*
 * Carries a launch from the first frame to the title as a state machine over `step`. `init` puts
 * up the boot image and schedules `goGame`, which runs steps through `runStep` until one answers
 * false. A step that needs the player opens a dialog and answers false, and `goGame` then does
 * nothing while `modal` is set. `checkModal` turns the player's answer into saved state and the
 * next step. The last working step preloads what the title and the run need and fades to the
 * title.
 */
#include "app/default_layer.h"

#include <string>
#include <vector>

#include "app/ad_control.h"
#include "app/app_platform.h"
#include "screens/modal_layer.h"
#include "screens/modal_protocol.h"
#include "screens/title_layer.h"
#include "services/helper.h"
#include "services/localized_string.h"
#include "services/save_groups.h"

namespace {

// What the run needs at hand, loaded before the title so that its first
// frames do not stall.
const char* const kSpriteSheets[] = {"runner.plist", "wings.plist", "coin_images.plist",
                                     "bullet.plist"};
const char* const kTextures[] = {"shadow.png", "hole.png",    "hole2.png",      "rock.png",
                                 "needle.png", "wall.png",    "invincible.png", "wing.png",
                                 "nohole.png", "muchcoin.png"};

constexpr float kFadeSeconds = 0.3f;
// The counter value at which the request is made: launches count it up from 0,
// so the request comes at every fifth launch.
constexpr int kReviewAskAt = 4;
// The review counter's value for a player who declined for good.
constexpr int kReviewDeclined = -1;

}  // namespace

eng::Scene* DefaultLayer::createScene() {
    auto* scene = eng::Scene::create();
    if (DefaultLayer* layer = create()) scene->addChild(layer);
    return scene;
}

// The new layer holds one reference: a failed `init` gives it up at once, while success hands it
// to the autorelease pool, so the caller must add the layer to a parent to keep it.
DefaultLayer* DefaultLayer::create() {
    auto* layer = new DefaultLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool DefaultLayer::init() {
    if (!eng::Layer::init()) return false;
    setName("DefaultLayer");
    LocalizedString("", "");  // loads the string table before any screen needs a text
    step = BootStep::Start;
    modal = nullptr;
    // A new process plays nothing yet, whatever the last one recorded.
    {
        tarvex::SaveBatch batch(tarvex::SaveGroup::Music);
        Helper::saveCurrentBGM(0);
        Helper::saveCurrentSoundId(-1);
    }

    const eng::Size visible = eng::Director::get().getVisibleSize();
    auto* image = eng::Sprite::create("default_image.png");
    image->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    image->setPosition(visible.width / 2, visible.height / 2);
    // Wide enough to cover the side bars of a pillarboxed screen too.
    eng::View* view = eng::Director::get().getView();
    const float frameWidth = view ? view->getFrameSize().width : 0.f;
    // With a frame 1000 wide and bars of 100 on each side, inner is 800 and the image is scaled by
    // 1.25. Without a view the width is 0, and the two checks leave the scale alone instead of
    // dividing by zero or a negative width.
    const float inner = frameWidth - 2 * Helper::getRightLeftBlackWidth();
    if (frameWidth > 0 && inner > 0) image->setScale(frameWidth / inner);
    addChild(image, 1);

    // `init` runs before `createScene` has added the layer to its scene, so the sequence starts
    // from the scheduler and not from here.
    schedule(&DefaultLayer::goGame);
    return true;
}

// One call can run several steps. With consent given, the version unchanged and the review counter
// at 2, a single call goes from Start through Leave.
void DefaultLayer::goGame(float) {
    if (modal) return;
    while (runStep()) {
    }
}

bool DefaultLayer::runStep() {
    switch (step) {
        case BootStep::Start:
            // An acceptance stored in the older form is turned into the passed notice, so that the
            // gate below does not ask again. Both writes belong to one batch.
            if (Helper::isConsented()) {
                tarvex::SaveBatch batch(tarvex::SaveGroup::ConsentCarryOver);
                Helper::setPassedGDPRNotice();
                Helper::saveConsentTime(0);
            }
            Helper::setPrivacyAreaUser();
            AdControl::prepareInitialize();
            step = BootStep::ConsentGate;
            return true;

        case BootStep::ConsentGate:
            if (Helper::hasPassedGDPRNotice()) {
                step = BootStep::AdStartup;
                return true;
            }
            // The step stays at ConsentGate and only `checkModal` moves it on. If the dialog could
            // not be made, the next `goGame` tries again, so advertising does not start without an
            // acceptance.
            openConsentDialog();
            return false;

        case BootStep::AdStartup:
            // The consent settings reach the host before `doInitialize`, so they are in place when
            // advertising starts.
            AdControl::setConsentForAdCCPA();
            AdControl::setConsentForCOPPATrue();
            AdControl::doInitialize();
            step = BootStep::VersionCheck;
            return true;

        case BootStep::VersionCheck: {
            const char* answer = AppPlatform::getAppVersion();
            // The host may answer null, which must not reach the string constructor; it counts as
            // an empty version.
            const std::string version = answer ? answer : "";
            const std::string saved = Helper::getCurrentVersion();
            if (version == saved) {
                step = BootStep::ReviewRequest;
                return true;
            }
            // Saved before the dialog opens, so the notice comes once per version even if the app
            // is closed while it shows. Moving on to Leave also means that a launch with a changed
            // version neither counts towards the review request nor makes it.
            Helper::saveCurrentVersion(version);
            // A first launch ever has nothing new to tell.
            step = BootStep::Leave;
            if (saved == "-") return true;
            openDialog(kWhatsNewDialog, LocalizedString("whats_new", ""),
                       LocalizedString("update_info_android", ""), {"OK"});
            return false;
        }

        case BootStep::ReviewRequest: {
            const int review = Helper::getCurrentReview();
            // Set first because every outcome below leads to Leave, including a dialog that could
            // not be made.
            step = BootStep::Leave;
            if (review < 0) return true;
            // Stored values 0, 1, 2 and 3 become 1, 2, 3 and 4 on four launches; the next one
            // finds 4 and asks.
            if (review < kReviewAskAt) {
                Helper::saveCurrentReview(review + 1);
                return true;
            }
            // The count restarts whatever the player answers; only a refusal overwrites it
            // afterwards, in `checkModal`.
            Helper::saveCurrentReview(0);
            openDialog(kReviewDialog, LocalizedString("Thank_you_for_playing", ""),
                       LocalizedString("write_review", ""),
                       {LocalizedString("Give_Stars", ""), LocalizedString("Later", ""),
                        LocalizedString("no_thank_you", "")});
            return false;
        }

        case BootStep::Leave:
            preloadAndLeave();
            // Later `goGame` calls during the fade find Finished, so the scene is not replaced
            // twice.
            step = BootStep::Finished;
            return false;

        case BootStep::Finished:
            return false;
    }
    return false;
}

// The position of a label in `labels` is the number `checkModal` receives as `selected`, so
// reordering labels changes what the answers do.
void DefaultLayer::openDialog(int kind, const char* title, const char* body,
                              std::vector<std::string> labels) {
    // Only reached with no dialog open; an open one would go without its shrink.
    if (modal) modal_protocol::dismissNow(this);
    ModalLayer* dialog = ModalLayer::create(kind, title, body, std::move(labels));
    if (dialog) modal_protocol::open(this, dialog);
}

// Uses the ordinary dialog with an empty body and lays its own text and policy link over the
// panel.
void DefaultLayer::openConsentDialog() {
    if (modal) modal_protocol::dismissNow(this);
    ModalLayer* dialog = ModalLayer::create(
        kConsentDialog, LocalizedString("consent_to_privacy_policy", ""), "", {"OK"});
    if (!dialog) return;

    const std::string font = Helper::getFontToUse();
    const eng::Size panelSize = dialog->panel->getContentSize();
    // Fully transparent: it serves only as a 512 by 412 box for placing the text and the link.
    auto* overlay = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 0), 512, 412);
    overlay->setAnchorPoint(eng::Vec2(0.5f, 1.f));
    overlay->setPosition(panelSize.width / 2, panelSize.height);
    dialog->panel->addChild(overlay, 1);
    const eng::Size box = overlay->getContentSize();

    auto* text = eng::Label::createWithSystemFont(LocalizedString("read_and_consent_to_policy", ""),
                                                  font, 26, eng::Size(box.width - 40, 0),
                                                  eng::TextHAlign::Left, eng::TextVAlign::Center);
    text->setTextColor(eng::Color4B(0, 0, 0, 255));
    text->setAnchorPoint(eng::Vec2(0.5f, 1.f));
    text->setPosition(box.width / 2, box.height - 80);
    overlay->addChild(text, 1);

    auto* linkLabel =
        eng::Label::createWithSystemFont(LocalizedString("privacy_policy_store", ""), font, 24);
    linkLabel->setTextColor(eng::Color4B(0, 0, 255, 255));
    linkLabel->enableUnderline();
    const eng::Size linkSize(linkLabel->getContentSize().width, 50);
    auto makeBack = [&linkSize]() {
        auto* back = eng::NineSlice::create("square_16x16.png", eng::Rect(0, 0, 16, 16),
                                            eng::Rect(4, 4, 8, 8));
        back->setContentSize(linkSize);
        return back;
    };
    eng::NineSlice* normal = makeBack();
    // The normal background is invisible but keeps its size, so the link looks like plain text,
    // with a touch area 50 units high. Pressing it shows the grey one.
    normal->setOpacity(0);
    eng::NineSlice* pressed = makeBack();
    pressed->setColor(eng::Color3B(100, 100, 100));
    auto* link = eng::MenuItem::create(normal, pressed,
                                       [this](eng::Ref* sender) { policyCallback(sender); });
    link->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    link->setPosition(box.width / 2, 100);
    linkLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    linkLabel->setPosition(linkSize.width / 2, linkSize.height / 2);
    // The label hangs on the item and not on either background, so it stays visible in both
    // states.
    link->addChild(linkLabel, 1);
    auto* menu = eng::Menu::create({link});
    menu->setPosition(0, 0);
    overlay->addChild(menu, 1);

    modal_protocol::open(this, dialog);
}

// Reading the policy is not accepting it: neither `step` nor the dialog changes here.
void DefaultLayer::policyCallback(eng::Ref*) {
    Helper::playButton();
    // The privacy policy is published on the game's own store page.
    AppPlatform::toStore(Helper::getAppStoreId());
}

void DefaultLayer::preloadAndLeave() {
    // The title's images decode in the background while one pass decodes the
    // run's on several threads.
    TitleLayer::prefetchImages();
    eng::SpriteFrameCache::get().addSpriteFramesWithFiles(
        {std::begin(kSpriteSheets), std::end(kSpriteSheets)},
        {std::begin(kTextures), std::end(kTextures)});
    Helper::prepareAllSE();
    eng::Director::get().replaceScene(TitleLayer::createScene(), kFadeSeconds,
                                      eng::Color3B(0, 0, 0));
}

void DefaultLayer::modal_appear(float) {
    modal_protocol::appear(this);
}

void DefaultLayer::checkModal(float) {
    modal_protocol::check(this, [this](int kind, int selected) {
        switch (kind) {
            case kConsentDialog:
                Helper::setPassedGDPRNotice();
                step = BootStep::AdStartup;
                break;
            case kWhatsNewDialog:
                step = BootStep::Leave;
                break;
            case kReviewDialog:
                // The numbers follow the label order in ReviewRequest: 0 is Give_Stars, 1 is Later
                // and 2 is no_thank_you. Later needs no code, since the counter is already back at
                // 0.
                if (selected == 0) AppPlatform::toStore(Helper::getAppStoreId());
                if (selected == 2) Helper::saveCurrentReview(kReviewDeclined);
                step = BootStep::Leave;
                break;
            default:
                break;
        }
    });
}

void DefaultLayer::modal_disappear(float) {
    modal_protocol::disappear(this);
}
