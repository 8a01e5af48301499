// The settings page's own buttons: the two toggles, the review and the
// problem report by mail.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "screens/menu_layer.h"
#include "screens/scroll_layer.h"
#include "services/helper.h"
#include "services/localized_string.h"
#include "tests/menu/menu_fixture.h"

namespace tarvex::test {
namespace {

// Taps the settings page's real buttons and reads the outcome from the mute flags in Helper, the
// recorded effects and audio calls, and the calls that reached the host. A test opens the page,
// taps a node found by position or caption, checks what the tap did at once, then runs
// finishFade() where a rebuilt page is expected. Nodes are looked up again after the fade, because
// a toggle replaces the whole scene.
class SettingsTest : public MenuTest {
protected:
    ScrollLayer* open() {
        openMenu(ScrollLayer::kSettingsPage);
        return page();
    }
    // The toggle of row 0 (music) or 1 (effects).
    eng::MenuItem* toggle(int row) const {
        // Rows are told apart by height alone: row 0 is at 740 and row 1 at 600. The y compared is
        // that of the item's parent, and the whole numbers make the exact float comparison work.
        const float y = 740.f - 140.f * static_cast<float>(row);
        for (eng::MenuItem* item : all<eng::MenuItem>(page())) {
            if (item->getParent()->getPositionY() == y) return item;
        }
        return nullptr;
    }
    // Finds a button through its caption: the label showing the localized text must be a direct
    // child of the menu item. The result is null if no label has that text or its parent is
    // another kind of node.
    eng::MenuItem* wideButton(const char* key) const {
        const eng::Label* label = labelWithText(page(), text(key));
        return label ? dynamic_cast<eng::MenuItem*>(label->getParent()) : nullptr;
    }
    bool musicStarted() const {
        for (const eng::AudioCall& c : h.audioCalls()) {
            // Only a looped play of the menu track counts, so the click of the button cannot pass
            // for music.
            if (c.op == eng::AudioCall::Op::Play && c.loop && c.path == "ogg/menu.ogg") return true;
        }
        return false;
    }
    // A Stop for any sound counts here, since the path is not compared.
    bool musicStopped() const {
        for (const eng::AudioCall& c : h.audioCalls()) {
            if (c.op == eng::AudioCall::Op::Stop) return true;
        }
        return false;
    }
};

TEST_F(SettingsTest, TheMusicToggleStopsOrStartsTheMusicAndRebuildsThePage) {
    const struct {
        bool mutedBefore;
        float buttonX;  // where the toggle button is before the tap
    } rows[] = {{false, 489}, {true, 301}};
    for (const auto& row : rows) {
        Helper::setMuteMe(row.mutedBefore);
        open();
        // Kept only for its address, to tell the new layer from the old one after the fade.
        MenuLayer* shown = menu();
        ASSERT_EQ(toggle(0)->getParent()->getPositionX(), row.buttonX);
        // Comes after open() and before the tap, so that the checks below are about the tap and
        // not about opening the page.
        forget();
        tapNode(toggle(0));
        EXPECT_EQ(Helper::checkMuteMe(), !row.mutedBefore);
        EXPECT_EQ(effects(), std::vector<std::string>{"button"});
        EXPECT_EQ(musicStopped(), !row.mutedBefore);
        EXPECT_EQ(musicStarted(), row.mutedBefore);
        finishFade();
        ASSERT_NE(menu(), shown) << "a new settings scene";
        EXPECT_EQ(menu()->kind, ScrollLayer::kSettingsPage);
        // Starting unmuted, the button moves from 489 to 301 and its tag becomes 1; starting
        // muted, it moves from 301 to 489 with tag 0.
        EXPECT_EQ(toggle(0)->getParent()->getPositionX(), row.mutedBefore ? 489 : 301);
        EXPECT_EQ(toggle(0)->getTag(), row.mutedBefore ? 0 : 1);
    }
}

TEST_F(SettingsTest, TurningEffectsOffIsSilentTurningThemOnClicks) {
    const struct {
        bool mutedBefore;
        // The new flag already governs the click of the tap that sets it: turning effects off
        // gives an empty list, turning them on gives one "button".
        std::vector<std::string> effects;
    } rows[] = {{false, {}}, {true, {"button"}}};
    for (const auto& row : rows) {
        Helper::setMuteSe(row.mutedBefore);
        open();
        tapNode(toggle(1));
        EXPECT_EQ(Helper::checkMuteSe(), !row.mutedBefore);
        EXPECT_EQ(effects(), row.effects) << row.mutedBefore;
        finishFade();
        EXPECT_EQ(toggle(1)->getTag(), row.mutedBefore ? 0 : 1);
    }
}

TEST_F(SettingsTest, ReviewOpensTheGamesOwnStorePage) {
    open();
    tapNode(wideButton("WriteReview"));
    EXPECT_EQ(effects(), std::vector<std::string>{"button"});
    // Asserted rather than expected, because the next line indexes the first call.
    ASSERT_EQ(host.count("toStore"), 1u);
    EXPECT_EQ(host.callsOf("toStore")[0].args, std::vector<std::string>{"com.velmorak.tarvex"});
}

TEST_F(SettingsTest, TheProblemReportMailCarriesTheHostsTextsAMissingOneIsEmpty) {
    // Unlike the deletion request, the report names "Android" on every platform.
    const struct {
        eng::Platform platform;
        std::optional<std::string> version, os, device;
        const char* tail;
    } rows[] = {
        {eng::Platform::Android, "1.2.3", "Android 14", "Pixel 8",
         "App ver: 1.2.3\nOS ver: Android 14\nDevice: Pixel 8"},
        {eng::Platform::Android, std::nullopt, std::nullopt, std::nullopt,
         "App ver: \nOS ver: \nDevice: "},
        {eng::Platform::Desktop, "1.2.3", "Linux", "Desktop",
         "App ver: 1.2.3\nOS ver: Linux\nDevice: Desktop"},
    };
    // Puts the platform back from a destructor, so it also happens when a failed ASSERT leaves the
    // test early; otherwise later tests would run as Desktop.
    struct PlatformBack {
        ~PlatformBack() { eng::setTargetPlatform(eng::Platform::Android); }
    } platformBack;
    for (const auto& row : rows) {
        eng::setTargetPlatform(row.platform);
        host.setText("getAppVersion", row.version);
        host.setText("getOsVersionStr", row.os);
        host.setText("getDeviceName", row.device);
        open();
        tapNode(wideButton("bug_report"));
        EXPECT_EQ(effects(), std::vector<std::string>{"button"});
        // The count is one in every round, so calls of earlier rounds must be gone by the time of
        // this tap.
        ASSERT_EQ(host.count("composeMail"), 1u);
        const std::vector<std::string> args = host.callsOf("composeMail")[0].args;
        ASSERT_EQ(args.size(), 3u);
        EXPECT_EQ(args[0], Helper::getMailAddress());
        EXPECT_EQ(args[1], text("app_name") + " - Android - " + text("bug_report"));
        EXPECT_EQ(args[2], text("write_bug_here") + "\n\n----------\n" + row.tail);
    }
}

TEST_F(SettingsTest, PrivacyOpensTheWindowOnTheMenuLayer) {
    open();
    tapNode(wideButton("PrivacyPolicy"));
    // Only the first effect is compared, which leaves room for further sounds as the window opens.
    EXPECT_EQ(effects().front(), "button");
    ASSERT_NE(menu()->getChildByName("modal_base"), nullptr);
    EXPECT_EQ(page()->getChildByName("modal_base"), nullptr);
}

}  // namespace
}  // namespace tarvex::test
