#pragma once
// The menu hub between runs. Interim: only the scene factory exists so the
// screens that lead here can be built; the pages, header and footer follow.
#include "engine/all.h"

class MenuLayer : public eng::Layer {
public:
    // Page kinds: 0 main menu, 2 power-up shop, 4 other games, 5 settings.
    static eng::Scene* sceneWithInt(int kind, float scrollOffset, float returnOffset);
    static MenuLayer* createScene();
    MenuLayer* initWithInt(int kind, float scrollOffset, float returnOffset);
    std::string className() const override { return "MenuLayer"; }
    void enterForeground();

private:
    int kind_ = 0;
};
