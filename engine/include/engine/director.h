#pragma once
// The frame loop. One call to step(dt) runs exactly one frame:
//   0. the before-input hook runs (work handed over from other threads);
//   1. queued input is dispatched (touches, then keys, in arrival order);
//   2. running actions advance;
//   3. scheduled functions run (per-frame and interval ones, in the order
//      they were first scheduled; ones added during the frame start next
//      frame, ones removed during it do not run again);
//   4. a pending scene replacement takes effect (a fade starts, or the scene
//      is swapped at once when the fade time is 0);
//   5. the draw list is rebuilt from the visible scene (and the fade);
//   6. the release pool is drained.
// While the loop is stopped (stopAnimation) step() does nothing at all.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/draw_list.h"
#include "engine/geometry.h"
#include "engine/input.h"
#include "engine/ref.h"

namespace eng {

class ActionManager;
class Scene;
class Scheduler;
class View;

class Director {
public:
    // The current engine's director (see engine.h).
    static Director& get();
    // The current engine's director, or null while no engine is usable
    // (objects that outlive their engine use it to skip their teardown).
    static Director* getIfAlive();

    // ---- view ---------------------------------------------------------------
    void setView(View* view);
    View* getView() const { return view_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const { return getVisibleSize(); }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(float seconds) { interval_ = seconds; }
    float getAnimationInterval() const { return interval_; }

    // ---- scenes -------------------------------------------------------------
    // The first scene; takes effect at the next step.
    void runWithScene(Scene* scene);
    // Replaces the running scene through a fade of `seconds` through `via`
    // (black): the old scene fades out over the first half, the new one in
    // over the second. Both scenes keep running (actions, schedules) during
    // the fade; the old one exits when it ends. A replacement asked for while
    // one is pending or fading replaces the pending target.
    void replaceScene(Scene* scene, float seconds = 0.f, Color3B via = Color3B(0, 0, 0));
    Scene* getRunningScene() const { return running_; }
    bool isInTransition() const { return transition_.active; }
    // 0..1 while a fade runs.
    float transitionProgress() const;

    // ---- loop ---------------------------------------------------------------
    void step(float dt);
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Runs at the start of every step, before queued input, on the engine's
    // thread; null for none. Where a front end's hand-over from other threads
    // is drained, so what it hands over is seen by this frame's input.
    void setBeforeInput(std::function<void()> hook) { beforeInput_ = std::move(hook); }
    std::uint64_t frameCount() const { return frames_; }
    const DrawList& drawList() const { return drawList_; }
    // Builds the draw list again from the scene as it is now, without
    // advancing time: a picture of a changed scene (a node hidden) between
    // frames.
    void redraw() { buildDrawList(); }
    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actions() { return *actions_; }
    InputDispatcher& input() { return input_; }

    // ---- raw input, queued until the next step --------------------------------
    // Frame pixels (origin top-left) as front ends get them...
    void touchDownPixels(int id, Vec2 pixel);
    void touchMovePixels(int id, Vec2 pixel);
    void touchUpPixels(int id, Vec2 pixel);
    void touchCancelPixels(int id, Vec2 pixel);
    // ...or design units (origin bottom-left) as tests and scripts give them.
    void touchDown(int id, Vec2 design);
    void touchMove(int id, Vec2 design);
    void touchUp(int id, Vec2 design);
    void touchCancel(int id, Vec2 design);
    void keyDown(KeyCode key);
    void keyUp(KeyCode key);

    // Ends the running scene and drops every scene (engine shutdown).
    void end();

    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    struct InputEvent {
        enum class Kind : std::uint8_t { Down, Move, Up, Cancel, KeyDown, KeyUp } kind;
        int id;
        Vec2 pos;
        KeyCode key;
    };
    void dispatchInput();
    void applyPendingScene();
    void advanceTransition(float dt);
    void buildDrawList();
    void setRunning(Scene* scene);

    View* view_ = nullptr;
    Scene* running_ = nullptr;
    Scene* pending_ = nullptr;
    float pendingFade_ = 0.f;
    Color3B pendingVia_;
    struct Transition {
        bool active = false;
        Scene* outgoing = nullptr;
        float duration = 0.f;
        double elapsed = 0.0;
        Color3B via;
        bool swapped = false;
    } transition_;
    void exitAndRelease(Scene* scene);
    Scheduler* scheduler_;
    ActionManager* actions_;
    InputDispatcher input_;
    std::function<void()> beforeInput_;
    std::deque<InputEvent> queue_;
    DrawList drawList_;
    float interval_ = 1.f / 60.f;
    bool animating_ = true;
    bool displayStats_ = false;
    std::uint64_t frames_ = 0;
};

}  // namespace eng
