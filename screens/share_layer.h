#pragma once
// The share screen, opened from the menu's footer: the game's icon and name
// with an invitation, a button that shares the game's link, one that copies
// it, and the way back to the menu (also the Back key).
#include <string>

#include "engine/all.h"

class ShareLayer : public eng::Layer {
public:
    static eng::Scene* sceneWithFloat(float value);
    static ShareLayer* createWithFloat(float value);
    ShareLayer* initWithFloat(float value);
    std::string className() const override { return "ShareLayer"; }

    void back_pushed(eng::Ref* sender);
    void share_pushed(eng::Ref* sender);
    void copy_pushed(eng::Ref* sender);
    void onKeyReleased(eng::KeyCode key, eng::Event* event);

    // "recommendation link hashtag ", as handed to the share sheet.
    static std::string shareText();

    // Kept as given; nothing reads it.
    float value = 0.f;

protected:
    ShareLayer() = default;
};
