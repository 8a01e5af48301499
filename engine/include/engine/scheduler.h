#pragma once
// Per-frame and fixed-interval callbacks keyed by (target, key). Nodes use it
// through Node::schedule; other code may schedule on any Ref target it keeps
// alive (unscheduling before it dies).
#include <functional>
#include <string>

#include "engine/ref.h"

namespace eng {

class Scheduler {
public:
    using Fn = std::function<void(float)>;
    // interval 0: every frame, called with the frame's dt. interval > 0: the
    // frame times are summed (in double) from the frame after scheduling; each
    // time the sum reaches the interval the callback runs with the interval as
    // its argument and the interval is subtracted. paused targets are skipped.
    void schedule(Ref* target, const std::string& key, Fn fn, float interval, bool paused);
    void unschedule(Ref* target, const std::string& key);
    void unscheduleAll(Ref* target);
    bool isScheduled(const Ref* target, const std::string& key) const;
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    std::size_t count() const;
    // Runs one frame of callbacks.
    void tick(float dt);

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace eng
