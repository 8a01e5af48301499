/*
 * Builds a modal message box and notes which button was pressed, leaving movement and closing to
 * the screen that owns it. The shade covers the whole screen at once, while title, body and
 * buttons hang on the panel and so grow and shrink with its scale. A press goes through
 * button_pushed into selected and phase; the owner polls selected through modal_protocol, and the
 * box itself calls nothing back.
 */
#include "screens/modal_layer.h"

#include "services/helper.h"

namespace {
const eng::Color4B kBlack(0, 0, 0, 255);
const eng::Color3B kPressedTint(100, 100, 100);
}  // namespace

// The dialog comes back autoreleased, so the caller has to add it to a parent, as
// modal_protocol::open does, to keep it. A failed set-up returns null.
ModalLayer* ModalLayer::create(int kind, const char* title, const char* body,
                               std::vector<std::string> labels) {
    auto* dialog = new ModalLayer();
    if (!dialog->initWithArgs(kind, title, body, labels)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool ModalLayer::initWithArgs(int dialogKind, const char* title, const char* body,
                              std::vector<std::string> labels) {
    if (!eng::Layer::init()) return false;
    selected = -1;
    kind = dialogKind;
    buttonsEnabled = false;
    phase = ModalPhase::Opening;

    // Everything that reaches the dialog stops here: the screen below gets no
    // touch while the dialog exists, grow and shrink included.
    auto* listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    eng::Director::get().input().addListener(listener, this);

    const eng::Size visible = eng::Director::get().getVisibleSize();
    shade = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 150), visible.width, visible.height);
    shade->setAnchorPoint(eng::Vec2(0, 0));
    shade->setPosition(0, 0);
    addChild(shade, 0);

    panel = eng::Sprite::create("modal_back.png");
    panel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    panel->setPosition(visible.width / 2, visible.height / 2);
    addChild(panel, 1);

    const std::string font = Helper::getFontToUse();
    auto* titleLabel = eng::Label::createWithSystemFont(title ? title : "", font, 26,
                                                        eng::Size(0, 0), eng::TextHAlign::Center);
    titleLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    titleLabel->setPosition(256, 376);
    titleLabel->setTextColor(kBlack);
    panel->addChild(titleLabel, 1);

    // Positions are the panel's own. The 472-wide box leaves 20 units on each side of the 512, and
    // its 230 units of height, centred on 210, run from 95 to 325, between buttons and title.
    auto* bodyLabel =
        eng::Label::createWithSystemFont(body ? body : "", font, 26, eng::Size(472, 230),
                                         eng::TextHAlign::Left, eng::TextVAlign::Center);
    bodyLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    bodyLabel->setPosition(256, 210);
    bodyLabel->setTextColor(kBlack);
    panel->addChild(bodyLabel, 1);

    auto* menu = eng::Menu::create();
    const std::size_t count = labels.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto* pressed = eng::Sprite::create("modal_button.png");
        pressed->setColor(kPressedTint);
        auto* item = eng::MenuItem::create(eng::Sprite::create("modal_button.png"), pressed,
                                           [this](eng::Ref* sender) { button_pushed(sender); });
        item->setTag(static_cast<int>(i));
        item->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        // Equal columns across the panel width.
        const double x = double(2 * i + 1) / double(2 * count) * kPanelWidth;
        // With two labels the centres are 1/4 and 3/4 of 512, so 128 and 384; a single one stands
        // at 256.
        item->setPosition(static_cast<float>(x), 50);
        menu->addItem(item);

        auto* caption = eng::Label::createWithSystemFont(labels[i], font, 24, eng::Size(0, 0),
                                                         eng::TextHAlign::Center);
        caption->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        caption->setPosition(item->getPosition());
        caption->setTextColor(kBlack);
        panel->addChild(caption, 2);
    }
    menu->setPosition(0, 0);
    panel->addChild(menu, 1);
    return true;
}

// Ignored while the panel grows or shrinks. The flag stays on after a press until
// modal_protocol::check takes the choice, so a second press before that replaces the first. The
// tag is the label's index, from 0 at the left.
void ModalLayer::button_pushed(eng::Ref* sender) {
    if (!buttonsEnabled) return;
    selected = static_cast<eng::Node*>(sender)->getTag();
    phase = ModalPhase::Chosen;
}

bool ModalLayer::onTouchBegan(eng::Touch*, eng::Event*) {
    return true;
}
