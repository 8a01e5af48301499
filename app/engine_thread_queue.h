#pragma once
// Work handed to the engine's thread by the host's threads: the one place
// where what a host callback changes in the game's screens crosses threads.
// post() may be called from any thread; drain() runs on the engine's thread,
// at the start of each frame before its input (attach() installs it there),
// so a callback that returns before a frame starts takes effect in that
// frame. Work runs in the order it was posted; work posted while a drain
// runs waits for the next frame. While the frame loop is stopped (the app in
// the background, an ad over the game) nothing is drained: the work waits,
// which is why callbacks save on their own thread before they post.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {
class Director;
}

namespace tarvex {

class EngineThreadQueue {
public:
    // The process's one queue: callbacks may arrive before there is an
    // engine, or between two.
    static EngineThreadQueue& get();

    void post(std::function<void()> work);  // any thread
    void drain();                           // engine thread
    // Drops what is waiting (a new game session in the same process).
    void discard();
    std::size_t pending() const;

    // Makes `director` drain this queue before each frame's input.
    void attach(eng::Director& director);

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> work_;
};

}  // namespace tarvex
