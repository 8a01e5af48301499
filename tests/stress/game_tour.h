#pragma once
// The whole game played by a careless thumb: launched as the host launches
// it, through the boot screen, then every screen and window in turn. Each
// stop first plays a short script that takes it where it means to go (a
// purchase, the pause corner, Back, a trip to the background), then a bot
// taps buttons and the playfield, flicks, presses Back and sends the app to
// the background and back. A stop counts as reached only when its own check
// held on some frame while its screen ran.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AppShell;

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace tarvex::stress {

struct StopFrame {
    eng::Node* layer;  // the running screen's layer (null between scenes)
    int frame;         // since the stop's scene was made
    AppShell& shell;
};

struct ScreenStop {
    std::string name;   // what the stop shows: "shop purchase", "pause dialog"
    std::string layer;  // the layer name its screen runs under
    std::function<eng::Scene*()> make;
    // Runs before each of the stop's first kScriptFrames frames.
    std::function<void(const StopFrame&)> script;
    // Whether the stop got there; asked after every frame its layer runs.
    std::function<bool(eng::Node* layer)> arrived;
    // A stop that waits for the game itself (a timeout): no bot, and this
    // many frames at most instead of the tour's.
    int quietFrames = 0;
};

inline constexpr int kScriptFrames = 40;

// Every screen and window the game has.
const std::vector<ScreenStop>& everyScreen();

struct TourOptions {
    int bootFrames = 240;       // from launch, before the first stop
    int framesPerScreen = 150;  // at each stop, at least
    // A stop not yet reached plays on up to this many frames.
    int maxFramesPerScreen = 900;
    std::uint64_t seed = 1;
    // Runs between frames on the engine's thread (tests inject callbacks).
    std::function<void(int frame)> eachFrame;
};

struct TourResult {
    bool launched = false;
    // Layer names that were running at some frame, in the order first seen.
    std::vector<std::string> seen;
    // Names of the stops whose check held.
    std::vector<std::string> reached;
    int frames = 0;
    bool saw(const std::string& layer) const;
    // The boot screen first, then every stop: what was never reached.
    std::vector<std::string> missed() const;
};

// Needs a current engine; creates and ends its own AppShell.
TourResult tourTheGame(const TourOptions& options);

// The name of the running scene's layer ("" when there is none).
std::string runningLayerName();

}  // namespace tarvex::stress
