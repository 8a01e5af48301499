// The maker's other games: a title, then one card per catalogue row, two per
// line, each with the icon, the name and Install / GetCoins / Play.
#include <cmath>
#include <string>

#include "app/app_platform.h"
#include "screens/menu_text.h"
#include "screens/scroll_layer.h"
#include "services/helper.h"
#include "services/localized_string.h"

namespace {

constexpr float kCardStep = 304.f;  // between lines of cards
constexpr float kTitleMargin = 40.f;
constexpr float kBottomMargin = 40.f;
// From the bottom of the title's band to the first line's card centres.
constexpr float kFirstCardBelowTitle = 167.f;
// Leaves room for the scroll bar at the right edge.
constexpr float kBarRoom = 50.f;
// The title wraps clear of the scroll bar's strip (on both sides, to stay
// centred), so that long invitations stay on screen.
constexpr float kTitleSideMargin = 50.f;

// Positions on a card; the layout is made for a frame 256 points wide.
constexpr float kCardMiddle = 128.f;
constexpr float kIconY = 194.f;
constexpr float kNameY = 119.f;
constexpr float kButtonY = 50.f;

// Columns of a catalogue row.
constexpr std::size_t kIconColumn = 0;
constexpr std::size_t kNameColumn = 1;
constexpr std::size_t kPackageColumn = 2;
constexpr std::size_t kLaunchKeyColumn = 3;
constexpr std::size_t kColumnsUsed = 4;

const eng::Color3B kBlack(0, 0, 0);

}  // namespace

void ScrollLayer::showCardState(eng::Node* card, bool installed, bool played) {
    const struct {
        int tag;
        bool shown;
    } children[] = {{kInstallTag, !installed},
                    {kGetCoinsTag, installed && !played},
                    {kPlayTag, installed && played},
                    {kNewBadgeTag, !installed}};
    for (const auto& child : children) {
        if (eng::Node* node = card->getChildByTag(child.tag)) node->setVisible(child.shown);
    }
}

void ScrollLayer::buildOtherGames() {
    const std::vector<std::vector<std::string>> catalogue = Helper::getIconInfos();
    const float W = visibleSize.width;

    auto* title =
        menu_text::label(LocalizedString("OtherGamesCoinPresent", ""), 28, eng::Color3B::WHITE);
    title->setWidth(W - 2 * kTitleSideMargin);
    const float T = title->getContentSize().height + kTitleMargin;
    const float lines = std::ceil(static_cast<float>(catalogue.size()) / 2.f);
    contentHeight = lines * kCardStep + T + kBottomMargin;
    title->setPosition(W / 2, contentHeight - T / 2);
    addChild(title, 1);

    float y = contentHeight - T - kFirstCardBelowTitle;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const std::vector<std::string>& row = catalogue[i];
        const bool odd = i % 2 == 1;
        if (row.size() >= kColumnsUsed) {
            auto* card = eng::Sprite::create("app_frame.png");
            card->setTag(static_cast<int>(i));
            card->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            card->setPosition((odd ? 0.75f : 0.25f) * (W - kBarRoom), y);
            tappables.emplace_back(card);
            addChild(card, 1);

            auto* icon = eng::Sprite::create(row[kIconColumn]);
            icon->setPosition(kCardMiddle, kIconY);
            card->addChild(icon);
            auto* name = menu_text::label(row[kNameColumn], 28, kBlack);
            name->setPosition(kCardMiddle, kNameY);
            card->addChild(name);
            auto* button = eng::Sprite::create("app_button.png");
            button->setPosition(kCardMiddle, kButtonY);
            card->addChild(button);
            const struct {
                int tag;
                const char* key;
            } states[] = {{kInstallTag, "Install"}, {kGetCoinsTag, "GetCoins"}, {kPlayTag, "Play"}};
            for (const auto& state : states) {
                auto* label = menu_text::label(LocalizedString(state.key, ""), 28, kBlack);
                label->setTag(state.tag);
                label->setPosition(kCardMiddle, kButtonY);
                card->addChild(label);
            }
            const eng::Size frame = card->getContentSize();
            auto* badge = eng::Sprite::create("new_icon.png");
            badge->setTag(kNewBadgeTag);
            badge->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            badge->setPosition(frame.width - 10, frame.height - 10);
            card->addChild(badge, 0);

            showCardState(card, AppPlatform::isAlreadyInstalled(row[kPackageColumn].c_str()),
                          Helper::isPlayed(row[kLaunchKeyColumn]));
        }
        if (odd) y -= kCardStep;
    }
}
