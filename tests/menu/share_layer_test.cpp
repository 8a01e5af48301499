// The share screen: its layout above the banner, the share text, the copied
// link and the ways back to the menu.
#include "screens/share_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/menu_layer.h"
#include "services/helper.h"
#include "services/localized_string.h"
#include "tests/menu/menu_fixture.h"

namespace tarvex::test {
namespace {

// Opens the share screen as its own scene and checks its layout, what its two buttons send to the
// host, and both ways back to the menu. open() runs a fresh scene and then calls forget(), so a
// test starts from what it does itself. Buttons are found through their captions, and finishFade()
// lets a scene change complete before the current layer is examined.
class ShareTest : public MenuTest {
protected:
    ShareLayer* open() {
        h.run(ShareLayer::sceneWithFloat(0));
        forget();
        return layer<ShareLayer>();
    }
    eng::MenuItem* button(const ShareLayer* share, const char* key) const {
        const eng::Label* caption = labelWithText(share, text(key));
        return caption ? dynamic_cast<eng::MenuItem*>(caption->getParent()) : nullptr;
    }
};

TEST_F(ShareTest, TheButtonsStackAboveTheBottomBlank) {
    for (float banner : {0.f, 150.f}) {
        // Set before open(), since the page takes its bottom blank into account when it is laid
        // out.
        host.setFloat("getFooterAdHeight", banner);
        ShareLayer* share = open();
        ASSERT_NE(share, nullptr);
        EXPECT_EQ(share->getName(), "ShareLayer");
        // The blank is read from Helper and the positions below are written relative to it, so the
        // test fixes the stacking and not the size of the blank.
        const float D = Helper::getDownBlank();
        if (banner > 0) {
            EXPECT_GT(D, 0.f);
        }
        const eng::MenuItem* back = button(share, "Back");
        const eng::MenuItem* shareButton = button(share, "share_game");
        const eng::MenuItem* copy = button(share, "CopyStoreURL");
        ASSERT_TRUE(back && shareButton && copy);
        // With a blank of 0 the three buttons are at 20, 199 and 369: 20 + 159 + 20 is 199, and
        // 199 + 150 + 20 is 369. A larger blank lifts all three by the same amount.
        EXPECT_EQ(back->getPosition(), eng::Vec2(320, D + 20)) << banner;
        EXPECT_EQ(shareButton->getPosition(), eng::Vec2(320, D + 20 + 159 + 20)) << banner;
        EXPECT_EQ(copy->getPosition(), eng::Vec2(320, D + 20 + 159 + 20 + 150 + 20)) << banner;
        for (const eng::MenuItem* item : {back, shareButton, copy}) {
            // The anchor is at the bottom centre, so a button's y is its lower edge; copyTop below
            // relies on that when it adds the height.
            EXPECT_EQ(item->getAnchorPoint(), eng::Vec2(0.5f, 0.f));
        }
        const float copyTop = copy->getPositionY() + copy->getContentSize().height;
        const std::vector<eng::Sprite*> icons = spritesOf(share, "link_tarvex.png");
        ASSERT_EQ(icons.size(), 1u);
        // Upwards from the top of the copy button come the app name at 20, the icon at 60 and, 20
        // above the icon's height, the invitation.
        EXPECT_EQ(icons[0]->getPosition(), eng::Vec2(320, copyTop + 60));
        const eng::Label* name = labelWithText(share, text("app_name"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getPosition(), eng::Vec2(320, copyTop + 20));
        const eng::Label* invitation = labelWithText(share, text("ShareApp"));
        ASSERT_NE(invitation, nullptr);
        EXPECT_EQ(invitation->getPosition(),
                  eng::Vec2(320, copyTop + 60 + icons[0]->getContentSize().height + 20));
        EXPECT_EQ(invitation->getDimensions().width, 620);
        // Searched inside the copy button itself, whose caption is kept 20 narrower than the
        // button.
        EXPECT_EQ(labelWithText(copy, text("CopyStoreURL"))->getDimensions().width,
                  copy->getContentSize().width - 20);
    }
    // While it is shown, the banner is on and the rectangle ad hidden.
    host.clear();
    // Run directly and not through open(), because that ends with forget() and these counts are
    // about what the opening itself sends.
    h.run(ShareLayer::sceneWithFloat(0));
    EXPECT_EQ(host.count("showFooterAd"), 1u);
    EXPECT_EQ(host.count("hideRectangleAd"), 1u);
}

TEST_F(ShareTest, ShareHandsOverTheTextAndCopyTheLink) {
    ShareLayer* share = open();
    // The order is text, link, hashtag, each followed by a space, so the shared string also ends
    // in one.
    const std::string expected =
        text("share_string_2") + " " + Helper::getShareURL() + " " + text("hashtag") + " ";
    EXPECT_EQ(ShareLayer::shareText(), expected);
    // Two rounds show that the buttons still work after a first use: four clicks, two shares and
    // two copies.
    for (int i = 0; i < 2; ++i) {
        tapNode(button(share, "share_game"));
        tapNode(button(share, "CopyStoreURL"));
    }
    EXPECT_EQ(effects(), (std::vector<std::string>{"button", "button", "button", "button"}));
    const auto shares = host.callsOf("commonShare");
    ASSERT_EQ(shares.size(), 2u);
    // The second argument is recorded as "<null>", so the share consists of the text alone.
    EXPECT_EQ(shares[0].args, (std::vector<std::string>{expected, "<null>"}));
    const auto copies = host.callsOf("copyText");
    ASSERT_EQ(copies.size(), 2u);
    // The host receives the link together with the localized notice that it was copied.
    EXPECT_EQ(copies[0].args,
              (std::vector<std::string>{Helper::getShareURL(), text("Copied_in_a_clip_board")}));
    finishFade();
    // The fade is run first so that a scene change, had a tap begun one, would show up as a
    // different layer.
    EXPECT_EQ(layer<ShareLayer>(), share) << "the page stays";
}

TEST_F(ShareTest, BackAndTheBackKeyReturnToTheMainMenu) {
    const struct {
        const char* label;
        bool key;
    } rows[] = {{"button", false}, {"key", true}};
    for (const auto& row : rows) {
        ShareLayer* share = open();
        if (row.key) {
            h.director().keyUp(eng::KeyCode::Escape);  // not Back: ignored
            h.step();
            // Gives a wrongly started return time to finish, so the same layer afterwards proves
            // that Escape did nothing.
            finishFade();
            EXPECT_EQ(layer<ShareLayer>(), share);
            h.back();
        } else {
            tapNode(button(share, "Back"));
        }
        // In the key row this single click also shows that Escape made no sound.
        EXPECT_EQ(effects(), std::vector<std::string>{"button"}) << row.label;
        finishFade();
        ASSERT_NE(menu(), nullptr) << row.label;
        // Both ways lead to page kind 0 with no return offset.
        EXPECT_EQ(menu()->kind, 0);
        EXPECT_EQ(menu()->returnOffset, 0);
    }
}

}  // namespace
}  // namespace tarvex::test
