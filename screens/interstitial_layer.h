#pragma once
// The full-screen dialog that carries the rectangle advertisement: mode 0
// "return" (one button to carry on), mode 1 "exit" (leave the app or go back)
// and mode 2 "pause" (resume, back to the menu, restart). Openers add it as
// their child with tag 10000 at z 2020, only when no such child exists; that
// child is how the screens know a dialog is open.
#include "engine/all.h"

class InterstitialLayer : public eng::Layer {
public:
    enum Mode : int { kReturnMode = 0, kExitMode = 1, kPauseMode = 2 };
    // Button tags of the exit and return modes...
    static constexpr int kExitButton = 0;
    static constexpr int kBackButton = 1;
    // ...and of the pause mode.
    static constexpr int kResumeButton = 0;
    static constexpr int kCourseSelectButton = 1;
    static constexpr int kRestartButton = 2;

    static InterstitialLayer* create(int mode);

    virtual bool initWithArgs(int mode);
    virtual void button_pushed(eng::Ref* sender);
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    std::string className() const override { return "InterstitialLayer"; }

    int mode = 0;

protected:
    InterstitialLayer() = default;

private:
    void buildExitOrReturn(eng::Node* background, float downBlank);
    void buildPause(eng::Node* background, float downBlank);
    void closeExitOrReturn();
    void pushedInRun(int tag);
    // Removes the dialog; it lives on until the end of the frame, so a
    // button callback may close the dialog that holds it.
    void close();
};
