#include "screens/menu_layer.h"

eng::Scene* MenuLayer::sceneWithInt(int kind, float scrollOffset, float returnOffset) {
    auto* scene = eng::Scene::create();
    if (MenuLayer* layer = createScene()) {
        layer->initWithInt(kind, scrollOffset, returnOffset);
        scene->addChild(layer);
    }
    return scene;
}

MenuLayer* MenuLayer::createScene() {
    auto* layer = new MenuLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MenuLayer* MenuLayer::initWithInt(int kind, float /*scrollOffset*/, float /*returnOffset*/) {
    setName("MenuLayer");
    setContentSize(eng::Director::get().getVisibleSize());
    kind_ = kind;
    return this;
}

void MenuLayer::enterForeground() {}
