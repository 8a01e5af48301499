#pragma once
// The game's application object: sets up the drawing surface and the first
// scene at launch, and handles leaving and returning to the screen.
#include <functional>
#include <utility>

#include "engine/application.h"

namespace eng {
class Scene;
}

class AppShell : public eng::Application {
public:
    using SceneFactory = std::function<eng::Scene*()>;

    AppShell();
    // Ends the audio engine before the engine's application teardown.
    ~AppShell() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // What launch runs as the first scene: the boot screen, unless a test or
    // tool starts elsewhere.
    void setFirstSceneFactory(SceneFactory factory) { firstScene_ = std::move(factory); }

private:
    SceneFactory firstScene_;
};

namespace tarvex {

// The native start hook's part: makes the process's one AppShell. A later
// call destroys the earlier one and replaces it. The last one lives until
// process exit.
AppShell* startAppShell();

// Destroys the process's AppShell now, as process exit would: front ends that
// tear their engine down first call it while the engine still exists.
void endAppShell();

}  // namespace tarvex
