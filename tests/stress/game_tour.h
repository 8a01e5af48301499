#pragma once
// The whole game played by a careless thumb: launched as the host launches
// it, through the boot screen, then every screen in turn, each for a number
// of frames while a bot taps buttons and the playfield, flicks, presses Back
// and sends the app to the background and back.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace tarvex::stress {

// One screen of the tour: the layer name it runs under, how to get there,
// and what to open over it once it runs (a window, or nothing).
struct ScreenStop {
    std::string layer;
    std::function<eng::Scene*()> make;
    std::function<void(eng::Node* layer)> then;
};

// Every screen and window the game has.
const std::vector<ScreenStop>& everyScreen();

struct TourOptions {
    int bootFrames = 240;       // from launch, before the first stop
    int framesPerScreen = 150;  // at each stop
    std::uint64_t seed = 1;
    // Runs between frames on the engine's thread (tests inject callbacks).
    std::function<void(int frame)> eachFrame;
};

struct TourResult {
    bool launched = false;
    // Layer names that were running at some frame, in the order first seen.
    std::vector<std::string> seen;
    int frames = 0;
    bool saw(const std::string& layer) const;
};

// Needs a current engine; creates and ends its own AppShell.
TourResult tourTheGame(const TourOptions& options);

// The name of the running scene's layer ("" when there is none).
std::string runningLayerName();

}  // namespace tarvex::stress
