#pragma once
// The generic message box: a dimmed screen and a panel with a title, a body
// and a row of buttons. It only draws, swallows every touch and records the
// pressed button; its owner grows it, reads the choice and closes it
// (screens/modal_protocol.h).
#include <string>
#include <vector>

#include "engine/all.h"

// Where an open dialog stands in its owner's protocol.
enum class ModalPhase { Opening, Open, Chosen, Closing };

class ModalLayer : public eng::Layer {
public:
    // The labels are the button texts, left to right.
    static ModalLayer* create(int kind, const char* title, const char* body,
                              std::vector<std::string> labels);

    virtual bool initWithArgs(int kind, const char* title, const char* body,
                              std::vector<std::string> labels);
    virtual void button_pushed(eng::Ref* sender);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);

    int getSelected() const { return selected; }
    void setSelected(int index) { selected = index; }
    std::string className() const override { return "ModalLayer"; }

    int selected = -1;
    int kind = 0;
    eng::ColorLayer* shade = nullptr;
    eng::Sprite* panel = nullptr;
    bool buttonsEnabled = false;
    ModalPhase phase = ModalPhase::Opening;

    // The panel image is laid out for this width.
    static constexpr double kPanelWidth = 512.0;

protected:
    ModalLayer() = default;
};
