#pragma once
// Timed changes to a node, advanced once per frame by the director before the
// scheduled functions run. An action belongs to the node that runs it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace eng {

class Node;
class Sprite;
class SpriteFrame;

// Actions start on a cache line: what a frame's step reads of a move or a
// sequence then lies in its first line (bytes 12-64).
class alignas(64) Action : public Ref {
public:
    static constexpr std::size_t kCacheLine = 64;  // bytes, the class's alignment

    ~Action() override;
    virtual Action* clone() const = 0;
    // Called when the node starts running the action.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop();
    Node* getTarget() const { return target_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    // Which of the engine's step()s the action has. Knowing it, the manager
    // and the containers call a part's step() and isDone() directly, not
    // through the vtable, and a repeat is never asked whether it is done.
    // Move: a plain MoveBy, whose update() is then called directly too (a
    // subclass that overrides update() or step() sets the shape back to
    // Finite). Animate: an Animate (final), whose update() and restart in a
    // repeat are called directly.
    enum class Shape : std::uint8_t { Finite, Move, Sequence, Repeat, Animate };
    // The three bytes fill the padding after the reference count.
    Shape shape_ = Shape::Finite;
    // Whether a step may run code that drops the last reference to the
    // action or its target (a callback, a setter a node class overrides):
    // only then does the manager hold both while it steps.
    bool callsOut_ = false;
    // A FiniteAction's (whether it has not stepped since it started), kept
    // here so that a move's whole state fits the object's first line.
    bool firstTick_ = true;
    Node* target_ = nullptr;
    int tag_ = -1;

private:
    friend class ActionManager;
    friend struct PartStepper;
};
static_assert(alignof(Action) == Action::kCacheLine);

// An action that lasts `duration` seconds and maps elapsed time to a progress
// 0..1 through update(t).
class FiniteAction : public Action {
public:
    float getDuration() const { return duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // t in 0..1 (easing may overshoot).
    virtual void update(float t) = 0;
    FiniteAction* clone() const override = 0;
    // Seconds consumed since the action started (may pass the duration on
    // the last step; sequences carry the excess on).
    double getElapsed() const { return elapsed_; }

protected:
    explicit FiniteAction(float duration) : duration_(duration) {}
    // The time summed and the progress it makes, as step() hands it to update().
    float progress(float dt) {
        firstTick_ = false;
        elapsed_ += double(dt);
        if (duration_ <= 0.f) return 1.f;
        const double t = elapsed_ / double(duration_);
        return static_cast<float>(t < 1.0 ? t : 1.0);
    }
    float duration_;
    // Summed in double so that n frames of 1/60 s reach n/60 exactly enough
    // for an action to end on the frame one expects.
    double elapsed_ = 0.0;

private:
    friend struct PartStepper;
};

class MoveBy : public FiniteAction {
public:
    static MoveBy* create(float duration, Vec2 delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float d, Vec2 delta) : FiniteAction(d), delta_(delta) { shape_ = Shape::Move; }
    friend struct PartStepper;
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, Vec2 position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo(float d, Vec2 p) : MoveBy(d, Vec2()), end_(p) { shape_ = Shape::Finite; }
    Vec2 end_;
};

class ScaleTo : public FiniteAction {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(float d, float sx, float sy) : FiniteAction(d), endX_(sx), endY_(sy) {}
    float endX_, endY_, startX_ = 1.f, startY_ = 1.f;
};

class FadeTo : public FiniteAction {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    FadeTo(float d, std::uint8_t o) : FiniteAction(d), end_(o) { callsOut_ = true; }
    std::uint8_t end_;
    std::uint8_t start_ = 255;
};

// Frames shown one after another, `delayPerFrame` seconds each.
class Animation : public Ref {
public:
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame);
    ~Animation() override;
    const std::vector<SpriteFrame*>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }
    float duration() const { return delay_ * float(frames_.size()); }

private:
    Animation() = default;
    std::vector<SpriteFrame*> frames_;
    float delay_ = 0.f;
};

// Plays an animation once on a sprite (wrap in RepeatForever to loop).
class Animate final : public FiniteAction {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    int currentFrameIndex() const { return current_; }

private:
    friend struct PartStepper;
    explicit Animate(Animation* a);
    // stop() then startWithTarget(target), for a repeat's next loop on the
    // node it runs on: the sprite found at its start is kept.
    void restartOn(Node* target);
    // A step's whole state in the first line, after the inherited time. The
    // animation's frames never change: a step tells from the count whether
    // it stays on its frame, and a change reads the frame from the list
    // itself, not through the animation.
    SpriteFrame* const* frames_;
    int frameCount_;
    int current_ = -1;
    // The target as a sprite (null when it is not one), found at a start,
    // not at every change of frame nor at a repeat's every loop.
    Sprite* sprite_ = nullptr;
    const Node* spriteOf_ = nullptr;
    Animation* animation_;
};

class Sequence : public FiniteAction {
public:
    static Sequence* create(std::initializer_list<FiniteAction*> actions);
    static Sequence* create(const std::vector<FiniteAction*>& actions);
    ~Sequence() override;
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void update(float t) override;
    void stop() override;

private:
    friend class ActionManager;
    friend struct PartStepper;
    Sequence();
    void advance(double dt);
    // In the first line, with the inherited time a tick reads with them:
    // parts_[index_], or null past the end (one load fewer on each step),
    // and where the next part is found when it ends.
    FiniteAction* current_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t count_ = 0;
    FiniteAction** parts_ = inline_;  // inline_, or heap_'s when there are more
    // The second line: what an easing wrapper's update() reads, and the
    // parts, so that a part's end reads one line more, not a list elsewhere.
    double carry_ = 0.0;
    std::unique_ptr<FiniteAction*[]> heap_;
    static constexpr std::size_t kInlineParts = 6;
    FiniteAction* inline_[kInlineParts] = {};
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteAction* action);
    ~RepeatForever() override;
    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    FiniteAction* inner() const { return inner_; }

private:
    friend class ActionManager;
    explicit RepeatForever(FiniteAction* a);
    FiniteAction* inner_;
};

// Calls a function once, instantly.
class CallFunc : public FiniteAction {
public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> fn) : FiniteAction(0.f), fn_(std::move(fn)) {
        callsOut_ = true;
    }
    std::function<void()> fn_;
    bool called_ = false;
};

// Eases the wrapped action: overshoots slightly past its end and settles.
class EaseBackOut : public FiniteAction {
public:
    static EaseBackOut* create(FiniteAction* action);
    ~EaseBackOut() override;
    EaseBackOut* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    // The easing curve itself: 0 -> 0, 1 -> 1, peak above 1 near the end.
    static float curve(float t);

private:
    explicit EaseBackOut(FiniteAction* a);
    FiniteAction* inner_;
};

// Runs every node's actions; owned by the director. Actions of nodes that are
// not running keep their state and wait. Actions added during a tick start
// advancing at the next one; ones stopped during a tick are not advanced again.
class ActionManager {
public:
    // Starts `action` on `target` and keeps a reference until it is done.
    void add(Action* action, Node* target);
    void remove(Action* action);
    void removeAllFromTarget(const Node* target);
    void removeByTag(int tag, const Node* target);
    Action* getByTag(int tag, const Node* target) const;
    std::size_t countForTarget(const Node* target) const;
    std::size_t count() const;
    void tick(float dt);

    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

private:
    struct Entry {
        Action* action;  // null once removed, until the entry is compacted away
        Node* target;
        // What a frame mostly steps, one load away: a repeat's inner action,
        // or the action itself if it is a move or a sequence; else null.
        FiniteAction* body;
        // The plain move the body steps: the body itself, or the sequence's
        // running part as it was after the entry's last step (the shortcut
        // checks that it still is); else null. Fetched with the entry, not
        // found through the sequence.
        MoveBy* move;
    };
    // A target's live entries: how many, and no later than where the first
    // lies, so that a node's removal walks its own entries, not everyone's.
    struct Targeted {
        const Node* target;  // null: a free slot
        std::uint32_t first;
        std::uint32_t count;
    };
    void drop(std::size_t index);
    void compact();
    void compactIfHalfHoles();
    static void prefetchEntry(const Entry& e);
    static bool stepsInLoop(const Entry& e, double d, float dt);
    void stepEntry(std::size_t i, float dt);
    // Open addressing, linear probing, a power of two long and at most half
    // full; grows like entries_, never shrinks, so steady frames allocate
    // nothing.
    Targeted* findTarget(const Node* target);
    const Targeted* findTarget(const Node* target) const;
    void countIn(const Node* target, std::size_t index);
    void countOut(Targeted* slot);
    template <class Visit>
    void forEachEntryOf(const Node* target, Visit visit) const;
    void placeTarget(const Targeted& t);  // into a free slot of its probe run
    void rehashTargets(std::size_t capacity);
    std::vector<Entry> entries_;
    std::vector<Targeted> targets_;
    std::size_t targetCount_ = 0;
    std::size_t holes_ = 0;
    bool ticking_ = false;
};

}  // namespace eng
