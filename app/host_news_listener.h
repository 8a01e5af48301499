#pragma once
// A screen that shows what the host's callbacks change. The callbacks save on
// the host's thread; the layers of the running scene that implement this then
// hear of it on the engine's thread, before the next frame's input (see
// app/engine_thread_queue.h). A screen reads the saved values it shows when
// told, on the engine's thread, and is never called from a host thread.
namespace tarvex {

class HostNewsListener {
public:
    // finishMovieAd: the host reported a rewarded video complete; the payment
    // is saved.
    virtual void rewardReported() {}
    // processRemoteConfig: the newest app's identifier or name, and the news
    // flags, may have changed.
    virtual void newAppNewsArrived() {}

protected:
    ~HostNewsListener() = default;
};

}  // namespace tarvex
