/*
 * Builds one page of the menu and works out where it rests between the header and the footer.
 * Creation runs in two steps: createScene makes the bare layer, then initWithInt measures the
 * screen, hooks up touch and hands over to the builder for the page kind. The contentHeight left
 * by that builder fixes the two ends of travel, startY and maxY, and from these follow whether the
 * page scrolls and its scroll ratio.
 */
#include "screens/scroll_layer.h"

#include <algorithm>

#include "services/helper.h"

ScrollLayer* ScrollLayer::createWithInt(int kind) {
    ScrollLayer* page = createScene();
    return page ? page->initWithInt(kind) : nullptr;
}

ScrollLayer* ScrollLayer::createScene() {
    auto* page = new ScrollLayer();
    if (!page->init()) {
        page->release();
        return nullptr;
    }
    page->autorelease();
    return page;
}

ScrollLayer* ScrollLayer::initWithInt(int pageKind) {
    kind = pageKind;
    visibleSize = eng::Director::get().getVisibleSize();
    headerH = Helper::getHeaderH();
    footerH = Helper::getRealFooterH();

    // Swallowing: every touch that reaches the page is the page's, so nothing
    // under the menu scene sees it.
    auto* touches = eng::TouchListener::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touches->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touches->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    touches->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchCancelled(t, e); };
    eng::Director::get().input().addListener(touches, this);

    switch (kind) {
        case kMainPage:
            buildMainMenu();
            break;
        case kShopPage:
            buildShop();
            break;
        case kOtherGamesPage:
            buildOtherGames();
            break;
        case kSettingsPage:
            buildSettings();
            break;
        default:
            break;
    }
    setContentSize(eng::Size(visibleSize.width, contentHeight));
    placeFromContentHeight();
    return this;
}

void ScrollLayer::placeFromContentHeight() {
    // At startY the content's top edge meets the header; at maxY its bottom
    // edge meets the footer.
    startY = visibleSize.height - contentHeight - headerH;
    // With a visible height of 1136, a header and footer of 100 each and content of 1200, startY
    // is -164 and maxY 100, so the page can travel 264. Content of 835 gives a startY of 201,
    // above the footer, and both ends stay at 201.
    scrollable = startY < footerH;
    maxY = scrollable ? footerH : startY;
    setPosition(0, startY);
    setScrollRatio();
}

void ScrollLayer::setScrollRatio() {
    // A page that cannot scroll has equal ends, which would divide by zero below.
    if (maxY == startY) {
        scrollRatio = 0.f;
        return;
    }
    // For a scrollable page this is 1 at the top and 0 at the bottom; the clamp covers positions
    // past either end.
    scrollRatio = std::clamp((maxY - getPositionY()) / (maxY - startY), 0.f, 1.f);
}

void ScrollLayer::placeAt(float y) {
    if (scrollable) setPosition(0, y);
    setScrollRatio();
}

// The first flag that matches wins, so a bar drag outranks a touch and a touch outranks a glide.
ScrollLayer::Phase ScrollLayer::phase() const {
    if (barDragging) return Phase::BarDragging;
    if (touching) return dragging ? Phase::Dragging : Phase::Pressing;
    if (gliding) return Phase::Gliding;
    return Phase::Idle;
}

eng::Sprite* ScrollLayer::tappableWithTag(int tag) const {
    auto it = std::find_if(tappables.begin(), tappables.end(),
                           [tag](const eng::RefPtr<eng::Sprite>& s) { return s->getTag() == tag; });
    return it == tappables.end() ? nullptr : it->get();
}
