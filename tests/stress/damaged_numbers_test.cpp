// A store that a crash, a bad disk or a curious player has scribbled on: every
// saved number with a range holds a value just outside it or at an end of
// the 32-bit range, and the game is played through every screen that reads
// it. The player sees only values in range, the run builds a sane number of
// hearts, and the damage is reported once.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/default_layer.h"
#include "app/host_natives.h"
#include "engine/all.h"
#include "harness/game_fixture.h"
#include "run/game_layer.h"
#include "screens/menu_layer.h"
#include "screens/modal_layer.h"
#include "screens/result_layer.h"
#include "screens/scroll_layer.h"
#include "screens/title_layer.h"
#include "services/helper.h"

namespace tarvex::test {
namespace {

constexpr int kCoinCap = 999999999;
constexpr int kMaxLevel = 4;
constexpr int kMaxTempLives = 999;
constexpr int kPermanentLife = 6;
constexpr int kTempLife = 7;
constexpr int kPowerUps = 8;
// Frames a run without input may take to lose every heart and end.
constexpr int kRunFrames = 6000;

struct Damage {
    const char* key;
    int value;
    // The range the game may see; low > high for a key without one.
    int low;
    int high;
    bool ranged() const { return low <= high; }
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.key << "=" << d.value;
}

// Every saved number with a range, damaged at both ends.
std::vector<Damage> rangedDamage() {
    struct Range {
        const char* key;
        int low, high;
    };
    const Range ranges[] = {
        {"coin", 0, kCoinCap},          {"coinlevel", 0, kMaxLevel},
        {"muchcoin", 0, kMaxLevel},     {"nohole", 0, kMaxLevel},
        {"wing", 0, kMaxLevel},         {"invincible", 0, kMaxLevel},
        {"startdash", 0, kMaxLevel},    {"permanentlife", 0, kMaxLevel},
        {"templife", 0, kMaxTempLives}, {"review", -1, 4},      // -1 declined, 4 the request is due
        {"game_over_cnt", -1, 3},                               // -1 declined, 3 the tip is due
        {"movie_coin", 0, kCoinCap},    {"movie_count", 0, 1},  // one slot in use
    };
    std::vector<Damage> out;
    for (const Range& r : ranges) {
        for (int v : {INT_MIN, r.low - 1, r.high + 1, INT_MAX})
            out.push_back({r.key, v, r.low, r.high});
    }
    return out;
}

// Saved numbers without a range: any value must merely be harmless.
std::vector<Damage> unrangedDamage() {
    std::vector<Damage> out;
    for (const char* key :
         {"highscore", "highscore_hash", "highcoin", "highcoin_hash", "consent_time",
          "last_inter_shown", "current_bgm", "current_sid", "movie_time_1", "popup_new_app"}) {
        for (int v : {INT_MIN, -1, INT_MAX}) out.push_back({key, v, 1, 0});
    }
    return out;
}

// A displayed count: digits in groups of three ("1,234"), nothing else.
bool purseText(const std::string& text, long long* value) {
    std::string digits;
    for (char c : text) {
        if (c == ',') continue;
        if (c < '0' || c > '9') return false;
        digits += c;
    }
    if (digits.empty() || digits.size() > 10) return false;
    *value = std::stoll(digits);
    return true;
}

class DamagedNumbers : public GameTest, public ::testing::WithParamInterface<Damage> {
protected:
    DamagedNumbers() {
        host.setText("getAppVersion", "1.0");
        host.setBool("canShowRewardAd", true);
        eng::clearLogLines();
        // A returning player on the same version, with a temporary life to
        // choose and a few coins, so that every screen has work to do.
        h.store().setBoolForKey("pass_gdpr_notice", true);
        h.store().setStringForKey("version", "1.0");
        h.store().setIntegerForKey("templife", 2);
        h.store().setIntegerForKey("coin", 60);
        h.store().setIntegerForKey(GetParam().key, GetParam().value);
    }

    // Lets any open dialog take its first button, as a player would.
    void answerDialogs() {
        for (eng::Node* node :
             h.findAll([](const eng::Node* n) { return dynamic_cast<const ModalLayer*>(n); })) {
            auto* dialog = static_cast<ModalLayer*>(node);
            if (dialog->buttonsEnabled && dialog->getSelected() < 0) dialog->setSelected(0);
        }
    }
    template <class T>
    T* stepUntil(int limit) {
        for (int i = 0; i < limit && !layer<T>(); ++i) {
            answerDialogs();
            h.step();
        }
        return layer<T>();
    }
    void expectPurseShown(const eng::Label* label, const char* where) {
        ASSERT_NE(label, nullptr) << where;
        long long shown = -1;
        EXPECT_TRUE(purseText(label->getString(), &shown))
            << where << " shows the purse as \"" << label->getString() << "\"";
        EXPECT_LE(shown, kCoinCap) << where;
    }
    void expectEveryReadingInRange(const char* where) {
        EXPECT_GE(Helper::getCurrentCoin(), 0) << where;
        EXPECT_LE(Helper::getCurrentCoin(), kCoinCap) << where;
        for (int item = 0; item < kPowerUps; ++item) {
            EXPECT_GE(Helper::getRank(item), 0) << where << ", item " << item;
            EXPECT_LE(Helper::getRank(item), Helper::getItemMaxRank(item))
                << where << ", item " << item;
        }
        EXPECT_GE(Helper::getCurrentReview(), -1) << where;
        EXPECT_LE(Helper::getCurrentReview(), 4) << where;
        EXPECT_GE(Helper::getGameOverCount(), -1) << where;
        EXPECT_LE(Helper::getGameOverCount(), 3) << where;
    }

    void boot() {
        bootScene.reset(DefaultLayer::createScene());
        h.run(bootScene.get());
        ASSERT_NE(stepUntil<TitleLayer>(600), nullptr) << "the boot screen never led on";
        h.step(60);
    }
    void menuAndShop() {
        h.run(MenuLayer::sceneWithInt(0, 0, 0));
        MenuLayer* menu = layer<MenuLayer>();
        ASSERT_NE(menu, nullptr);
        expectPurseShown(menu->coinLabel, "the menu");
        h.step(5);

        h.run(MenuLayer::sceneWithInt(ScrollLayer::kShopPage, 0, 0));
        MenuLayer* shop = layer<MenuLayer>();
        ASSERT_NE(shop, nullptr);
        expectPurseShown(shop->coinLabel, "the shop");
        // Each rank bar's red level stays inside its black well.
        for (eng::Node* node : h.findAll([](const eng::Node* n) {
                 return std::string(n->kind()) == "ColorLayer" &&
                        n->getColor() == eng::Color3B(255, 0, 0);
             })) {
            EXPECT_GE(node->getContentSize().width, 0.f);
            EXPECT_LE(node->getContentSize().width, node->getParent()->getContentSize().width);
        }
        // A purchase of whatever the purse affords and the screen shows.
        const int before = Helper::getCurrentCoin();
        const eng::Size visible = h.director().getVisibleSize();
        for (const auto& button : shop->page->tappables) {
            const eng::Size size = button->getContentSize();
            const eng::Vec2 at =
                button->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
            if (at.y < 250.f || at.y > visible.height - 250.f) continue;
            h.tap(at);
            break;
        }
        h.step(30);
        EXPECT_LE(Helper::getCurrentCoin(), before) << "a purchase never adds coins";
        expectEveryReadingInRange("after the shop");
    }
    // A run played without input until the result screen; the temporary
    // life chosen during the countdown when asked and held.
    void playRun(bool chooseLife) {
        h.run(GameLayer::sceneWithInt(1));
        GameLayer* run = layer<GameLayer>();
        ASSERT_NE(run, nullptr);
        const int bought = Helper::getRank(kPermanentLife);
        const int lives = Helper::getRank(kTempLife);
        // The bought hearts and the spare slot a temporary life fills.
        EXPECT_EQ(run->hearts.size(), std::size_t(bought) + 1);
        EXPECT_GE(run->hearts.size(), 1u);
        EXPECT_LE(run->hearts.size(), std::size_t(kMaxLevel) + 1);
        const bool choosing = chooseLife && lives >= 1;
        if (choosing) h.tap(540.f, 300.f);
        for (int i = 0; i < 600 && run->introActive; ++i) h.step();
        int shown = 0;
        for (const auto& heart : run->hearts) shown += heart->isVisible();
        EXPECT_EQ(shown, bought + int(choosing));
        if (choosing) {
            EXPECT_EQ(Helper::getRank(kTempLife), lives - 1);
        }
        ASSERT_NE(stepUntil<ResultLayer>(kRunFrames), nullptr) << "the run never ended";
    }
    void result() {
        ResultLayer* result = layer<ResultLayer>();
        ASSERT_NE(result, nullptr);
        // Past any tips dialog, the count-up and the panel.
        for (int i = 0; i < 300; ++i) {
            answerDialogs();
            h.step();
        }
        expectPurseShown(result->purseLabel, "the result screen");
        // A completion report from the host with no video pending pays what
        // "movie_coin" holds: never a loss, never past the cap.
        const int before = Helper::getCurrentCoin();
        natives::finishMovieAd();
        EXPECT_GE(Helper::getCurrentCoin(), before) << "a rewarded video took coins";
        h.step(70);
        expectPurseShown(result->purseLabel, "the result screen after a video");
        expectEveryReadingInRange("after the result screen");
    }

    int damageReports() const {
        const std::string quoted = std::string("\"") + GetParam().key + "\"";
        int n = 0;
        for (const std::string& line : eng::recentLogLines()) {
            n +=
                line.find(quoted) != std::string::npos && line.find("outside") != std::string::npos;
        }
        return n;
    }

    eng::RefPtr<eng::Scene> bootScene;
};

TEST_P(DamagedNumbers, TheWholeGameSeesOnlyValuesInRange) {
    ASSERT_NO_FATAL_FAILURE(boot());
    expectEveryReadingInRange("after the boot screen");
    ASSERT_NO_FATAL_FAILURE(menuAndShop());
    ASSERT_NO_FATAL_FAILURE(playRun(true));
    ASSERT_NO_FATAL_FAILURE(result());
    ASSERT_NO_FATAL_FAILURE(playRun(false));
    ASSERT_NO_FATAL_FAILURE(result());

    // The rewarded-video bookkeeping keeps to its one slot.
    for (const auto& [key, value] : h.store().entries()) {
        if (key.rfind("movie_time_", 0) == 0) {
            EXPECT_EQ(key, "movie_time_1");
        }
    }
    // A ranged key that was damaged is reported once, however often it is
    // read; a key without a range is not reported at all.
    EXPECT_EQ(damageReports(), GetParam().ranged() ? 1 : 0);
}

std::string caseName(const ::testing::TestParamInfo<Damage>& info) {
    std::string name = info.param.key;
    const int v = info.param.value;
    name += v == INT_MIN   ? "_min"
            : v == INT_MAX ? "_max"
            : v < 0        ? "_neg" + std::to_string(-v)
                           : "_" + std::to_string(v);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Ranged, DamagedNumbers, ::testing::ValuesIn(rangedDamage()), caseName);
INSTANTIATE_TEST_SUITE_P(Unranged, DamagedNumbers, ::testing::ValuesIn(unrangedDamage()), caseName);

}  // namespace
}  // namespace tarvex::test
