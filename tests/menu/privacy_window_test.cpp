// The privacy settings window and its confirmation window: frame, stacking,
// the consent transitions, the two-tap confirm and the two-tap deletion mail.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ads/maker_site.h"
#include "services/helper.h"
#include "services/localized_string.h"
#include "services/saved_state.h"
#include "tests/menu/menu_fixture.h"

namespace tarvex::test {
namespace {

constexpr float kW = 540;  // 640 - 100
// Items are looked up by their whole text, so these constants must match the window's strings
// character by character, line breaks included.
constexpr char kHeading[] = "(California Residents Only) Do Not Sell My Personal Information";
constexpr char kExplanation[] =
    "This game is funded by advertising revenue displayed in the game. If you want to reduce "
    "the number of irrelevant ads, please turn on the toggle below. As a result, it will "
    "support the developer.\n\nIf you wish 'Do Not Sell My Personal Information', please turn "
    "off the toggle below. Of course, VELMORAK, the developer of this game, would never sell "
    "any of the data acquired by the game even if the toggle is turned on. However, as "
    "described in the privacy policy, the data can be used by third-party tools. So, if you "
    "turn off the toggle below, you can send a signal that means 'Do Not Sell My Personal "
    "Information' to these tools.\n\nPlease note that you will need to quit and restart the "
    "game in order for the settings to take effect. Also, don't forget to read the privacy "
    "policy for more detail.";
constexpr char kToggleText[] =
    "Don't send 'Do Not Sell My Personal Information' signal to third party tools. This will "
    "support the developer.";

float height(const eng::Node* n) {
    return n->getContentSize().height;
}

// The tests reach into the window by node names, z orders and label texts, so renaming a node or
// moving it to another z order breaks the lookups here. Lookups are repeated after each change,
// because windows are replaced while a test runs.
class PrivacyTest : public MenuTest {
protected:
    // A plain screen to open the windows over.
    eng::Node* openScreen() {
        auto* scene = eng::Scene::create();
        auto* screen = eng::Layer::create();
        screen->setName("Screen");
        scene->addChild(screen);
        h.run(scene);
        return screen;
    }
    // Fifteen frames let the window finish growing, so that positions and taps are right. forget()
    // comes last, which makes later counts of clicks and host calls start at zero for each opened
    // window.
    eng::Node* openSettings() {
        eng::Node* screen = openScreen();
        Helper::showPrivacySettingsWindow(screen);
        h.step(15);  // grown
        forget();
        return screen;
    }
    eng::Node* base() const { return h.find("modal_base"); }
    // Null once the settings window has closed. The confirmation window has no node of this name,
    // which is how the tests tell the two apart.
    eng::Node* panel() const { return h.find("window_base_close_to_settings"); }
    eng::ScrollView* view() const {
        auto views = all<eng::ScrollView>(panel());
        return views.empty() ? nullptr : views.front();
    }
    // Keeps the order in which the children are held. The stacked items are at z 1, and what lies
    // on the Californian panel (toggle, touch area, text, link, SAVE) is at z 2. The view must
    // exist when this is called.
    std::vector<eng::Node*> itemsAt(int z) const {
        std::vector<eng::Node*> out;
        for (eng::Node* c : view()->getInnerContainer()->getChildren()) {
            if (c->getLocalZOrder() == z) out.push_back(c);
        }
        return out;
    }
    // A short name of an item: its text, "line", "panel" or "toggle".
    static std::string describe(const eng::Node* n) {
        if (auto* label = dynamic_cast<const eng::Label*>(n)) return label->getString();
        if (dynamic_cast<const eng::DrawNode*>(n)) return "toggle";
        if (auto* layer = dynamic_cast<const eng::ColorLayer*>(n)) {
            // Separators and the panel are both plain colour layers; a height of exactly 2 is what
            // makes one a "line".
            return layer->getContentSize().height == 2 ? "line" : "panel";
        }
        // A button is named after the first label directly below it. A node without one, such as
        // the toggle's touch area, falls through to "area".
        for (const eng::Node* c : n->getChildren()) {
            if (auto* label = dynamic_cast<const eng::Label*>(c)) return label->getString();
        }
        return "area";
    }
    static std::vector<std::string> describe(const std::vector<eng::Node*>& nodes) {
        std::vector<std::string> out;
        for (const eng::Node* n : nodes) out.push_back(describe(n));
        return out;
    }
    // Answers the first match, z 1 before z 2, or null. Names that occur more than once, like
    // "line", reach only the first of their kind.
    eng::Node* item(const std::string& name) const {
        for (int z : {1, 2}) {
            for (eng::Node* n : itemsAt(z)) {
                if (describe(n) == name) return n;
            }
        }
        return nullptr;
    }
    // Null when the window has no toggle, since a dynamic_cast of null gives null.
    eng::DrawNode* toggle() const { return dynamic_cast<eng::DrawNode*>(item("toggle")); }
    // Scrolls the window's content so that `node` is inside the view.
    void bringIntoView(const eng::Node* node) {
        eng::ScrollView* v = view();
        const float viewH = height(v);
        const float innerH = v->getInnerContainerSize().height;
        const float top = node->getPositionY();
        // Aims the node at the middle of the view, then keeps the content from being pulled past
        // its ends. With a view of 550, content of 1000 and a node at 900, 275 - 900 = -625
        // becomes -450, the topmost position. The content must be at least as high as the view, or
        // the clamp's bounds would be reversed.
        const float y = std::clamp(viewH / 2 - top, viewH - innerH, 0.f);
        v->setInnerContainerPosition(eng::Vec2(0, y));
        h.step();
    }
    void tapItem(const std::string& name) {
        eng::Node* n = item(name);
        // A failed ASSERT leaves only this helper, not the test that called it, so the name in the
        // message shows which tap did not happen.
        ASSERT_NE(n, nullptr) << name;
        bringIntoView(n);
        tapNode(n);
    }
    // Reads the store directly to keep "never written" (nullopt) apart from a saved false.
    // Helper::hasConsent() answers a plain bool and can't show that difference.
    std::optional<bool> savedConsent() const {
        auto v = eng::Store::get().find(tarvex::key::kHasConsent);
        if (!v) return std::nullopt;
        return std::get<bool>(*v);
    }
    // Keeps the calls in the order they were made, so comparing with a list also checks that the
    // ad call comes before the Firebase one and that neither is repeated.
    std::vector<std::string> consentCalls() const {
        std::vector<std::string> out;
        for (const auto& c : host.calls()) {
            if (c.name == "setConsentForAdCCPA" || c.name == "setConsentForFirebase") {
                out.push_back(c.name);
            }
        }
        return out;
    }
};

// Without the Californian flag or the consent form, the window has a fixed height of 600 and
// stands in the middle of the 640 x 1136 screen. The top 50 points are the header, which leaves
// 550 for the view.
TEST_F(PrivacyTest, APlainPlayerSeesASmallWindowWithThePolicyAndTheDeletion) {
    eng::Node* screen = openSettings();
    ASSERT_NE(base(), nullptr);
    EXPECT_EQ(base()->getParent(), screen);
    EXPECT_EQ(base()->getLocalZOrder(), 2000);
    EXPECT_EQ(base()->getContentSize(), eng::Size(640, 1136));
    EXPECT_EQ(base()->getOpacity(), 180);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->getContentSize(), eng::Size(kW, 600));
    EXPECT_EQ(panel()->getPosition(), eng::Vec2(320, 568));
    EXPECT_EQ(panel()->getScale(), 1.f) << "grown in";
    EXPECT_EQ(height(view()), 550);
    EXPECT_NE(labelWithText(panel(), text("privacy_set_head")), nullptr);
    EXPECT_NE(labelWithText(panel(), "×"), nullptr);

    EXPECT_EQ(describe(itemsAt(1)),
              (std::vector<std::string>{text("privacy_policy"), "line",
                                        text("privacy_data_deletion"), text("deletion_inst"),
                                        text("deletion_confirm"), text("request_deletion")}));
    EXPECT_TRUE(itemsAt(2).empty()) << "no toggle";
    // Short content starts 10 below the top of the view.
    EXPECT_EQ(view()->getInnerContainerSize().height, 550);
    EXPECT_EQ(itemsAt(1).front()->getPositionY(), 540);
    // The confirmation text is in the list from the start and only hidden, so its place is already
    // reserved and nothing shifts when it appears.
    EXPECT_FALSE(item(text("deletion_confirm"))->isVisible());

    // Nothing here touches the saved consent.
    tapItem(text("privacy_policy"));
    // The first tap arms the request and the second one sends the mail, so both steps are covered
    // by the consent check that follows.
    tapItem(text("request_deletion"));
    tapItem(text("request_deletion"));
    EXPECT_EQ(savedConsent(), std::nullopt);
    EXPECT_TRUE(consentCalls().empty());
}

// Works out the layout twice: first the container's height T as a sum of item heights and gaps,
// then each item's position by walking down from the top. Both are done for all four pairs of
// optional sections.
TEST_F(PrivacyTest, ItemsStackFromTheTopAndTheContainerIsExactlyTheirSum) {
    const struct {
        bool californian, consentForm;
    } rows[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& row : rows) {
        // Both flags have to be set before openSettings(), because the sections are chosen when
        // the window is built.
        tarvex::writeBool(tarvex::key::kIsCcpaUser, row.californian);
        host.setBool("shouldShowUMPButton", row.consentForm);
        openSettings();
        const std::string label =
            std::string(row.californian ? "CA" : "-") + (row.consentForm ? "+form" : "");

        std::vector<std::string> order = {text("privacy_policy"), "line"};
        if (row.consentForm) order.insert(order.end(), {text("consent_form"), "line"});
        // The Californian part goes after the consent form and before the deletion part. Its
        // toggle, texts and SAVE are missing from this list because they lie at z 2, on top of
        // "panel".
        if (row.californian) order.insert(order.end(), {kHeading, kExplanation, "panel", "line"});
        order.insert(order.end(), {text("privacy_data_deletion"), text("deletion_inst"),
                                   text("deletion_confirm"), text("request_deletion")});
        const std::vector<eng::Node*> items = itemsAt(1);
        ASSERT_EQ(describe(items), order) << label;
        if (row.californian) {
            EXPECT_EQ(describe(itemsAt(2)), (std::vector<std::string>{"toggle", "area", kToggleText,
                                                                      "List of Tools", "SAVE"}))
                << label;
        }

        float T = 0;
        float y = 0;
        auto next = [&](const std::string& name) {
            eng::Node* n = item(name);
            EXPECT_NE(n, nullptr) << name;
            return n;
        };
        eng::Node* policy = next(text("privacy_policy"));
        // The 30 is made of three gaps of 10: above the policy item, below it, and after the
        // separator.
        T += height(policy) + 30;
        if (row.consentForm) T += height(next(text("consent_form"))) + 20;
        eng::Node* caPanel = nullptr;
        if (row.californian) {
            caPanel = next("panel");
            // The panel is as high as its three stacked contents plus four gaps of 10, one above
            // the toggle text and one below each of text, link and SAVE.
            EXPECT_EQ(height(caPanel), height(next(kToggleText)) + height(next("List of Tools")) +
                                           height(next("SAVE")) + 40);
            T += height(next(kHeading)) + height(next(kExplanation)) + height(caPanel) + 40;
        }
        for (const std::string& name : {text("privacy_data_deletion"), text("deletion_inst"),
                                        text("deletion_confirm"), text("request_deletion")}) {
            T += height(next(name));
        }
        // One gap of 10 for each of the four deletion items. The hidden confirmation text counts
        // as well.
        T += 40;
        const float inner = view()->getInnerContainerSize().height;
        // Short content is stretched to the view's height, so the items still start at the top.
        // With T = 400 and a view of 550 the container is 550 high.
        EXPECT_FLOAT_EQ(inner, std::max(T, height(view()))) << label;
        if (row.californian) {
            EXPECT_FLOAT_EQ(inner, T) << label << ": longer than the view";
        }

        // Each item hangs from the last one's bottom less its gap: 10, or 10
        // and 12 after separators.
        y = std::max(T, height(view())) - 10;
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_FLOAT_EQ(items[i]->getPositionY(), y) << label << " item " << i;
            EXPECT_EQ(items[i]->getPositionX(), kW / 2) << label << " item " << i;
            const std::string name = describe(items[i]);
            if (name == "line") {
                // A separator's step replaces its own height and gap. The one at index 1, right
                // after the policy item, takes 10 and later ones take 12.
                y -= i == 1 ? 10 : 12;
            } else if (name == "panel") {
                // The panel's own height isn't subtracted. y walks down through its contents
                // instead, and the steps 10, text + 10, link + 10 and SAVE + 10 add up to that
                // height.
                y -= 10;
                const eng::Node* tt = item(kToggleText);
                const eng::Node* link = item("List of Tools");
                const eng::Node* save = item("SAVE");
                // The toggle is centred on the block formed by the text, the gap of 10 and the
                // link, so it moves down when the text gets longer.
                EXPECT_EQ(toggle()->getPosition(),
                          eng::Vec2(120, y - (height(tt) + 10 + height(link)) / 2));
                EXPECT_EQ(item("area")->getPosition(), toggle()->getPosition());
                EXPECT_EQ(tt->getPosition(), eng::Vec2(kW - 40, y));
                y -= height(tt) + 10;
                EXPECT_EQ(link->getPosition(), eng::Vec2(kW - 40, y));
                y -= height(link) + 10;
                EXPECT_EQ(save->getPosition(), eng::Vec2(kW / 2, y));
                y -= height(save) + 10;
            } else {
                y -= height(items[i]) + 10;
            }
        }
    }
}

TEST_F(PrivacyTest, ACalifornianWindowRunsFromTheTopToTheBottomBlank) {
    // The footer height has to be set before the window opens, since the bottom blank that limits
    // the window is read while it is built.
    host.setFloat("getFooterAdHeight", 150);
    tarvex::writeBool(tarvex::key::kIsCcpaUser, true);
    openSettings();
    const float D = Helper::getDownBlank();
    ASSERT_GT(D, 50.f);
    // The window keeps 20 points free at the top and 20 above the bottom blank. With D = 100, H is
    // 996 and the window runs from y = 120 to 1116.
    const float H = 1136 - D - 40;
    EXPECT_EQ(panel()->getContentSize(), eng::Size(kW, H));
    EXPECT_EQ(panel()->getPosition(), eng::Vec2(320, 1136 - 20 - H / 2));
    EXPECT_EQ(height(view()), H - 50);
    EXPECT_EQ(toggle()->getTag(), 1) << "consent is given until turned off";
    // The window's own scroll bar, in the header's green.
    EXPECT_NE(h.find("scroll_bar_back", panel()), nullptr);
}

TEST_F(PrivacyTest, TheToggleFlipsOnTouchDownOnly) {
    tarvex::writeBool(tarvex::key::kIsCcpaUser, true);
    openSettings();
    eng::Node* area = item("area");
    bringIntoView(area);
    // Taken after the scrolling, because bringIntoView() moves the area on the screen.
    const eng::Vec2 at = worldCentre(area);
    h.press(at);
    // The flip and its click sound come with the press itself. The small move and the release
    // after it must not flip the toggle back.
    EXPECT_EQ(toggle()->getTag(), 0);
    EXPECT_EQ(effects(), std::vector<std::string>{"button"});
    h.drag(at + eng::Vec2(5, 0));
    h.release(at + eng::Vec2(5, 0));
    EXPECT_EQ(toggle()->getTag(), 0);
    EXPECT_EQ(savedConsent(), std::nullopt) << "flipping saves nothing";
    h.tap(at);
    EXPECT_EQ(toggle()->getTag(), 1);
}

// Turning the toggle on is written at once, even if nothing changed. Turning it off is never
// written by SAVE: from a saved "on" it leads to the confirmation window, and from a saved "off"
// it just closes.
TEST_F(PrivacyTest, SavingFollowsTheConsentTransitions) {
    const struct {
        const char* label;
        bool saved;
        int flips;  // taps on the toggle before SAVE
        bool written;
        bool confirmOpens;
    } rows[] = {
        {"saved on, toggle on", true, 0, true, false},
        {"saved off, toggle on", false, 1, true, false},
        {"on, off, on: written although unchanged", true, 2, true, false},
        {"saved on, toggle off", true, 1, false, true},
        {"saved off, toggle off", false, 0, false, false},
    };
    for (const auto& row : rows) {
        tarvex::writeBool(tarvex::key::kIsCcpaUser, true);
        tarvex::writeBool(tarvex::key::kHasConsent, row.saved);
        eng::Node* screen = openSettings();
        // The toggle starts at the saved value, so the number of flips sets where it stands at
        // SAVE: saved on with two flips is on again.
        for (int i = 0; i < row.flips; ++i) tapItem("area");
        tapItem("SAVE");
        // A write in this table means that true is saved. In the other rows the old value stays,
        // also for "saved on, toggle off", where the confirmation is still to come.
        EXPECT_EQ(Helper::hasConsent(), row.written ? true : row.saved) << row.label;
        EXPECT_EQ(consentCalls(), row.written ? (std::vector<std::string>{"setConsentForAdCCPA",
                                                                          "setConsentForFirebase"})
                                              : std::vector<std::string>{})
            << row.label;
        // One more frame is needed before counting, so that the closed window is gone from the
        // tree.
        h.step();
        int bases = 0;
        // Both windows use the name "modal_base" for their backdrop. One base together with a null
        // panel() therefore means that the confirmation window has taken the place of the
        // settings.
        for (const eng::Node* c : screen->getChildren()) bases += c->getName() == "modal_base";
        EXPECT_EQ(bases, row.confirmOpens ? 1 : 0) << row.label;
        EXPECT_EQ(panel(), nullptr) << row.label << ": the settings window closed";
        EXPECT_EQ(labelWithText(screen, "understand and confirm") != nullptr, row.confirmOpens)
            << row.label;
    }
}

TEST_F(PrivacyTest, TheConfirmWindowGoesBackOrSavesOnTheSecondTap) {
    tarvex::writeBool(tarvex::key::kIsCcpaUser, true);
    eng::Node* screen = openScreen();
    Helper::showPrivacyConfirmWindow(screen);
    h.step(15);
    forget();
    ASSERT_NE(base(), nullptr);
    EXPECT_EQ(base()->getLocalZOrder(), 2000);
    const eng::Node* warning = labelWithText(
        base(),
        "Are you sure?\nIt causes a lot of ads that are irrelevant and uninteresting to you.");
    ASSERT_NE(warning, nullptr);
    // All parts hang in one holder and are placed downwards from its origin, which is why their y
    // values are negative.
    const eng::Node* holder = warning->getParent();
    // A second label, hidden until confirm is tapped once. Its text is also the first line of the
    // warning.
    const eng::Node* armed = labelWithText(base(), "Are you sure?");
    ASSERT_NE(armed, nullptr);
    EXPECT_FALSE(armed->isVisible());
    const eng::Node* caution = spritesOf(base(), "caution.png").front();
    // The label is only the caption; its parent is the button that takes the tap and whose height
    // counts in the layout.
    const eng::Node* goBack = labelWithText(base(), "Go back to change")->getParent();
    const eng::Node* confirm = labelWithText(base(), "understand and confirm")->getParent();
    EXPECT_EQ(warning->getPosition(), eng::Vec2(kW / 2, -10));
    EXPECT_EQ(caution->getPositionY(), -10 - (height(warning) + 10));
    EXPECT_EQ(armed->getPositionY(), caution->getPositionY() - (height(caution) + 20));
    EXPECT_EQ(goBack->getPositionY(), armed->getPositionY() - (height(armed) + 20));
    EXPECT_EQ(confirm->getPositionY(), goBack->getPositionY() - (height(goBack) + 20));
    // The distance from the holder's origin to 20 below the last button. y is negative, so
    // subtracting it adds: a button at -400 that is 80 high gives 80 + 20 + 400 = 500.
    const float depth = height(confirm) + 20 - confirm->getPositionY();
    // Centres the block in the 700 high window by splitting the rest in two. A depth of 500 puts
    // the holder at 600, with 100 free above and below.
    EXPECT_EQ(holder->getPosition(), eng::Vec2(0, 700 - (700 - depth) / 2));
    EXPECT_EQ(holder->getParent()->getContentSize(), eng::Size(kW, 700));

    tapNode(confirm);
    EXPECT_TRUE(armed->isVisible());
    EXPECT_EQ(savedConsent(), std::nullopt) << "the first tap only arms";
    EXPECT_TRUE(consentCalls().empty());

    // Going back saves nothing and shows the saved consent.
    tapNode(goBack);
    h.step(15);
    ASSERT_NE(panel(), nullptr);
    // The toggle is on again although the player came from the "off" path, because an unsaved
    // consent counts as given.
    EXPECT_EQ(toggle()->getTag(), 1);
    EXPECT_EQ(savedConsent(), std::nullopt);

    // Off again, SAVE, then confirm twice.
    tapItem("area");
    tapItem("SAVE");
    h.step(15);
    // Looked up again because SAVE opened a new confirmation window. The earlier arming does not
    // carry over: its first tap saves nothing again.
    const eng::Node* confirm2 = labelWithText(base(), "understand and confirm")->getParent();
    tapNode(confirm2);
    EXPECT_EQ(savedConsent(), std::nullopt);
    tapNode(confirm2);
    EXPECT_EQ(savedConsent(), false);
    EXPECT_EQ(consentCalls(),
              (std::vector<std::string>{"setConsentForAdCCPA", "setConsentForFirebase"}));
    h.step();
    EXPECT_EQ(base(), nullptr);
    // The clicks since forget(): confirm, go back, toggle, SAVE, and confirm twice.
    EXPECT_EQ(effects().size(), 6u) << "every control clicks";
}

// Each row opens a new window, which starts unarmed. Of its three taps the first shows the
// confirmation text and the other two send one mail each.
TEST_F(PrivacyTest, TheDeletionRequestArmsOnTheFirstTapAndMailsOnEachLaterOne) {
    const struct {
        const char* label;
        eng::Platform platform;
        // The subject knows two names only: a platform other than Android, here the desktop, is
        // written as "iOS".
        const char* platformName;  // in the subject
        // A nullopt stands for a host that returns no text. The mail then keeps its captions and
        // leaves the values empty.
        std::optional<std::string> id, version, os, device;
        const char* body;
    } rows[] = {
        {"host texts", eng::Platform::Android, "Android", "abc123", "1.0.0", "Android 14",
         "Pixel 8",
         "Analytics ID:\nabc123\n\n----------\nApp ver: 1.0.0\nOS ver: Android 14\nDevice: Pixel "
         "8"},
        {"null texts", eng::Platform::Android, "Android", std::nullopt, std::nullopt, std::nullopt,
         std::nullopt, "Analytics ID:\n\n\n----------\nApp ver: \nOS ver: \nDevice: "},
        {"not Android", eng::Platform::Desktop, "iOS", "abc123", "1.0.0", "Linux", "Desktop",
         "Analytics ID:\nabc123\n\n----------\nApp ver: 1.0.0\nOS ver: Linux\nDevice: Desktop"},
    };
    // The target platform is global, so it is put back by a destructor. That also works when an
    // ASSERT leaves the test in the middle of a row.
    struct PlatformBack {
        ~PlatformBack() { eng::setTargetPlatform(eng::Platform::Android); }
    } platformBack;
    for (const auto& row : rows) {
        eng::setTargetPlatform(row.platform);
        host.setText("getAnalyticsInstanceId", row.id);
        host.setText("getAppVersion", row.version);
        host.setText("getOsVersionStr", row.os);
        host.setText("getDeviceName", row.device);
        openSettings();
        tapItem(text("request_deletion"));
        EXPECT_TRUE(item(text("deletion_confirm"))->isVisible()) << row.label;
        EXPECT_EQ(host.count("composeMail"), 0u) << row.label;
        tapItem(text("request_deletion"));
        tapItem(text("request_deletion"));
        const auto mails = host.callsOf("composeMail");
        ASSERT_EQ(mails.size(), 2u) << row.label;
        // The arguments are address, subject and body, in this order. The subject joins the app's
        // name, the platform and the localized subject with " - ".
        EXPECT_EQ(mails[0].args,
                  (std::vector<std::string>{Helper::getMailAddress(),
                                            text("app_name") + " - " + row.platformName + " - " +
                                                text("deletion_subject"),
                                            row.body}))
            << row.label;
        EXPECT_EQ(mails[1].args, mails[0].args);
        EXPECT_NE(panel(), nullptr) << "the window stays";
        EXPECT_TRUE(item(text("deletion_confirm"))->isVisible());
        // One click per tap, the arming one included. The count starts anew in each row because
        // openSettings() calls forget().
        EXPECT_EQ(effects().size(), 3u);
    }
}

TEST_F(PrivacyTest, LinksOpenThePrivacyPagesAndCloseSavesNothing) {
    // Both flags are needed: the Californian one brings the tools link and the toggle, the other
    // the consent form item.
    tarvex::writeBool(tarvex::key::kIsCcpaUser, true);
    host.setBool("shouldShowUMPButton", true);
    openSettings();
    tapItem(text("privacy_policy"));
    tapItem("List of Tools");
    tapItem(text("consent_form"));
    const auto sites = host.callsOf("toWebsite");
    // Three links are tapped but only two open a website, as the consent form goes to the host
    // through showUMPForm.
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_EQ(sites[0].args[0], tarvex::makerSiteURL("/gameprivacy/"));
    EXPECT_EQ(sites[1].args[0], tarvex::makerSiteURL("/gameprivacy/tools.php"));
    EXPECT_EQ(host.count("showUMPForm"), 1u);
    EXPECT_NE(panel(), nullptr);

    // Leaves an unsaved change behind, so that closing by the cross has something to throw away.
    // No confirmation is asked for either.
    tapItem("area");  // off, unsaved
    const eng::Node* cross = labelWithText(panel(), "×");
    tapNode(cross);
    h.step();
    EXPECT_EQ(base(), nullptr);
    EXPECT_EQ(savedConsent(), std::nullopt);
    EXPECT_TRUE(consentCalls().empty());
    // Three links, the toggle and the cross make five clicks.
    EXPECT_EQ(effects().size(), 5u);
}

}  // namespace
}  // namespace tarvex::test
