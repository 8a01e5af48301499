/*
 * Tests menus through simulated touches. A press on an item claims and swallows the touch,
 * dragging off and back on changes the selected state, and the callback runs if the release falls
 * on the item. The fixture collects the senders in pressed, while a catcher counts the touches
 * that the menu lets through. Items are added first, then the menu is passed to start, and only
 * then is it touched.
 */
#include "widget_fixture.h"

namespace tvx::test {
namespace {

using eng::Vec2;

class MenuTest : public WidgetTest {
protected:
    // An item of 100 × 50 centred at (200, 300).
    eng::MenuItem* addItem(int tag) {
        // The callback gets the item itself as sender, so pressed tells which item fired. Its
        // pointers are not retained and serve only for comparison.
        auto* item =
            eng::MenuItem::create(eng::Sprite::create("btn.png"), eng::Sprite::create("btn_on.png"),
                                  [this](eng::Ref* sender) { pressed.push_back(sender); });
        item->setTag(tag);
        item->setPosition(200, 300);
        menu_->addItem(item);
        return item;
    }
    // A base class is constructed before the members, so whatever WidgetTest sets up on
    // construction exists when the menu is created.
    eng::Menu* menu_ = eng::Menu::create();
    std::vector<eng::Ref*> pressed;
};

TEST_F(MenuTest, TapRunsTheCallbackOnReleaseAndShowsTheSelectedImageMeanwhile) {
    eng::MenuItem* item = addItem(7);
    start(menu_);
    EXPECT_EQ(item->getContentSize(), eng::Size(100, 50));
    // The position is the item's centre, so its corner is at 200 - 50 = 150 and 300 - 25 = 275.
    EXPECT_EQ(item->rect(), eng::Rect(150, 275, 100, 50));
    // Off centre but still inside, as the item spans 150 to 250 across and 275 to 325 upwards.
    h_->press(Vec2(240, 320));
    EXPECT_TRUE(item->isSelected());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_TRUE(pressed.empty());
    h_->release(Vec2(240, 320));
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0], item);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_EQ(catcher_->began, 0);  // swallowed
}

TEST_F(MenuTest, ReleasingOffTheItemDoesNothing) {
    eng::MenuItem* item = addItem(1);
    start(menu_);
    h_->press(Vec2(200, 300));
    // x 400 is past the right edge at 250. The item loses its selection but the menu keeps the
    // touch, so coming back can select it again.
    h_->drag(Vec2(400, 300));
    EXPECT_FALSE(item->isSelected());
    h_->drag(Vec2(210, 300));
    EXPECT_TRUE(item->isSelected());  // back on it
    h_->drag(Vec2(400, 600));
    h_->release(Vec2(400, 600));
    EXPECT_TRUE(pressed.empty());
    // A cancelled touch never activates either.
    h_->press(Vec2(200, 300));
    h_->cancel(Vec2(200, 300));
    EXPECT_TRUE(pressed.empty());
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuTest, HiddenOrDisabledThingsDoNotClaim) {
    // Lambdas that capture nothing convert to plain function pointers, so each row can hold the
    // one change it makes.
    const struct {
        const char* name;
        void (*apply)(eng::Node* holder, eng::Menu* menu, eng::MenuItem* item);
    } cases[] = {
        {"disabled item", [](eng::Node*, eng::Menu*, eng::MenuItem* i) { i->setEnabled(false); }},
        {"hidden item", [](eng::Node*, eng::Menu*, eng::MenuItem* i) { i->setVisible(false); }},
        {"hidden menu", [](eng::Node*, eng::Menu* m, eng::MenuItem*) { m->setVisible(false); }},
        {"hidden ancestor", [](eng::Node* h, eng::Menu*, eng::MenuItem*) { h->setVisible(false); }},
        {"disabled menu", [](eng::Node*, eng::Menu* m, eng::MenuItem*) { m->setEnabled(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own Harness and scene, so nothing carries over from the case
        // before.
        HarnessOptions options;
        options.assetRoot = dir_.path();
        Harness h(options);
        eng::Scene* scene = eng::Scene::create();
        TouchCatcher* catcher = TouchCatcher::create();
        scene->addChild(catcher, -1);
        eng::Node* holder = eng::Node::create();
        scene->addChild(holder);
        int calls = 0;
        auto* item = eng::MenuItem::create(eng::Sprite::create("btn.png"), nullptr,
                                           [&calls](eng::Ref*) { ++calls; });
        item->setPosition(200, 300);
        eng::Menu* menu = eng::Menu::create({item});
        holder->addChild(menu);
        c.apply(holder, menu, item);
        h.run(scene);
        h.tap(200, 300);
        EXPECT_EQ(calls, 0);
        // The catcher sits at z -1 and is asked after the menu, so a count of 1 shows that the
        // menu neither claimed nor swallowed the touch.
        EXPECT_EQ(catcher->began, 1);
    }
}

TEST_F(MenuTest, FrontItemWinsWhereItemsOverlap) {
    eng::MenuItem* back = addItem(1);
    eng::MenuItem* front = addItem(2);
    // front now spans x 200 to 300 and back 150 to 250: 230 lies in both, 160 only in back.
    front->setPosition(250, 300);  // overlaps back's right half
    start(menu_);
    h_->tap(230, 300);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0], front);
    h_->tap(160, 300);
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[1], back);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    auto* item = eng::MenuItem::create(eng::Sprite::create("btn.png"), nullptr, [this](eng::Ref*) {
        // The menu leaves the tree while it is still handling the release, so it has to stay alive
        // until that work is done.
        menu_->removeFromParent();
        pressed.push_back(nullptr);
    });
    item->setPosition(200, 300);
    menu_->addItem(item);
    start(menu_);
    h_->tap(200, 300);
    // Extra frames let anything the removal left behind show up.
    h_->step(2);
    EXPECT_EQ(pressed.size(), 1u);
    EXPECT_EQ(scene_->getChildrenCount(), 2u);  // camera and catcher
    h_->tap(200, 300);
    // The first tap was swallowed by the menu; with the menu gone, only the second reaches the
    // catcher.
    EXPECT_EQ(catcher_->began, 1);
}

}  // namespace
}  // namespace tvx::test
