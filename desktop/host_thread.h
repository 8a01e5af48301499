#pragma once
// The host's own thread: the native callbacks run on it, as they would on a
// phone's host thread, while the engine's thread waits for them to return.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tarvex::desktop {

class HostThread {
public:
    HostThread();
    ~HostThread();
    HostThread(const HostThread&) = delete;
    HostThread& operator=(const HostThread&) = delete;

    // Runs fn on the host thread and returns once it has finished.
    void runAndWait(std::function<void()> fn);
    std::thread::id id() const { return thread_.get_id(); }

private:
    void loop();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tarvex::desktop
