#pragma once
// A small application for driving sessions in tests: a dark blue layer with
// a red square that follows the finger and a green square at the top right;
// it writes what it sees (touches, Back, background, the clock, random draws)
// to the store and calls the host, so that sessions can be compared by their
// dumps.
#include <memory>

#include "engine/application.h"

namespace tarvex::desktop::test {

// Design area 640 x 1136 (show-all).
class ProbeApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

std::unique_ptr<eng::Application> makeProbeApp();

}  // namespace tarvex::desktop::test
