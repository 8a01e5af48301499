#pragma once
// A screen that takes over the return to the foreground. The shell calls it
// on the running scene's layer named "MenuLayer" when no pop-up ad is up, and
// then leaves resuming the sound to it.
namespace tarvex {

class ForegroundListener {
public:
    virtual void enterForeground() = 0;

protected:
    ~ForegroundListener() = default;
};

}  // namespace tarvex
