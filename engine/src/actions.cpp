/*
 * Changes a node over time (position, scale, opacity, picture) or calls a function, alone, in
 * sequence, in an endless loop or through an easing curve. An action must be started on a node
 * first: that is when the starting values are read. After that, step() turns frame time into a
 * fraction for update(), except in sequences and repeats, which pass the time itself on to their
 * parts. A null target_ marks a stopped action, and the loops test it because a callback may stop
 * the action that is running it. Wrappers hold a reference to the actions inside them.
 */
#include "engine/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/sprite.h"
#include "part_stepper.h"

namespace eng {
namespace {

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// A zero-length inner action restarted inside one step would spin forever;
// beyond this many wraps per frame the excess time is dropped.
constexpr int kMaxWrapsPerStep = 1000;

}  // namespace

// ---- Action ------------------------------------------------------------------

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    // Not retained: the action relies on its node staying alive until stop().
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

// ---- FiniteAction ----------------------------------------------------------------

void FiniteAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    firstTick_ = true;
}

void FiniteAction::step(float dt) {
    update(progress(dt));
}

bool FiniteAction::isDone() const {
    // A zero-length action satisfies the time test from the start, so firstTick_ keeps it from
    // being done before it has been stepped once.
    return !firstTick_ && elapsed_ >= double(duration_);
}

// ---- MoveBy / MoveTo ---------------------------------------------------------------

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return autoreleased(new MoveBy(duration, delta));
}

MoveBy* MoveBy::clone() const {
    return autoreleased(new MoveBy(duration_, delta_));
}

void MoveBy::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    PartStepper::moveAlong(this, t);
}

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return autoreleased(new MoveTo(duration, position));
}

MoveTo* MoveTo::clone() const {
    // Copies the destination, not delta_, which depends on where the last run started.
    return autoreleased(new MoveTo(duration_, end_));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs start_, so the base class must run first. From (10, 0) to (110, 0) the delta is (100,
    // 0), and t = 0.25 puts the node at x = 35.
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}

// ---- ScaleTo / FadeTo -----------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return autoreleased(new ScaleTo(duration, scale, scale));
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

ScaleTo* ScaleTo::clone() const {
    return autoreleased(new ScaleTo(duration_, endX_, endY_));
}

void ScaleTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

FadeTo* FadeTo::clone() const {
    return autoreleased(new FadeTo(duration_, end_));
}

void FadeTo::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    const float o = float(start_) + (float(end_) - float(start_)) * t;
    // An eased fraction can pass 1. From 55 to 255 at t = 1.05 the sum is 265, which would wrap to
    // 9 in eight bits without the clamp.
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(o), 0L, 255L)));
}

// ---- Animation / Animate ------------------------------------------------------------------

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame) {
    auto* animation = new Animation();
    animation->frames_ = frames;
    // One reference per list entry, so a frame listed twice is retained twice and released twice.
    // Entries must not be null.
    for (SpriteFrame* f : animation->frames_) f->retain();
    animation->delay_ = delayPerFrame;
    animation->autorelease();
    return animation;
}

Animation::~Animation() {
    for (SpriteFrame* f : frames_) f->release();
}

Animate::Animate(Animation* a)
    : FiniteAction(a->duration()),
      frames_(a->frames().data()),
      frameCount_(int(a->frames().size())),
      animation_(a) {
    // frames_ points into the animation's own array, so this reference must last as long as the
    // Animate does.
    animation_->retain();
    shape_ = Shape::Animate;
}

Animate::~Animate() {
    animation_->release();
}

Animate* Animate::create(Animation* animation) {
    assert(animation && "Animate::create(nullptr)");
    return autoreleased(new Animate(animation));
}

Animate* Animate::clone() const {
    return autoreleased(new Animate(animation_));
}

void Animate::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    // Null when the node is not a Sprite. spriteOf_ remembers which node the cast was made for, so
    // that restartOn() can skip it.
    sprite_ = dynamic_cast<Sprite*>(target);
    spriteOf_ = target;
    current_ = -1;
}

// Same effect as stop() followed by startWithTarget(), but the dynamic_cast is repeated only when
// the node differs.
void Animate::restartOn(Node* target) {
    Action::stop();
    FiniteAction::startWithTarget(target);
    // The repeat started this on its node, which is alive while it runs;
    // another node only if the animation is shared with another repeat.
    if (target != spriteOf_) {
        sprite_ = dynamic_cast<Sprite*>(target);
        spriteOf_ = target;
    }
    current_ = -1;
}

void Animate::update(float t) {
    PartStepper::showFrameAt(this, t);
}

// ---- Sequence ----------------------------------------------------------------------------

Sequence::Sequence() : FiniteAction(0.f) {
    shape_ = Shape::Sequence;
}

Sequence* Sequence::create(std::initializer_list<FiniteAction*> actions) {
    return create(std::vector<FiniteAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteAction*>& actions) {
    auto* seq = new Sequence();
    // Nulls are skipped, so they are left out of the count that sizes the storage. Durations 0.5,
    // null and 0.25 give two parts lasting 0.75 in total.
    const auto parts = std::size_t(std::count_if(
        actions.begin(), actions.end(), [](const FiniteAction* a) { return a != nullptr; }));
    if (parts > kInlineParts) {
        seq->heap_ = std::make_unique<FiniteAction*[]>(parts);
        seq->parts_ = seq->heap_.get();
    }
    for (FiniteAction* a : actions) {
        if (!a) continue;
        a->retain();
        seq->parts_[seq->count_++] = a;
        seq->duration_ += a->getDuration();
        // One calling part is enough to mark the whole sequence; the action manager then holds the
        // action and its node for the length of each step.
        seq->callsOut_ = seq->callsOut_ || PartStepper::callsOut(a);
    }
    seq->current_ = seq->count_ == 0 ? nullptr : seq->parts_[0];
    return autoreleased(seq);
}

Sequence::~Sequence() {
    for (std::uint32_t i = 0; i < count_; ++i) parts_[i]->release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteAction*> copies;
    copies.reserve(count_);
    // Parts carry their own running state, so a copy needs its own parts rather than shared ones.
    for (std::uint32_t i = 0; i < count_; ++i) copies.push_back(parts_[i]->clone());
    return create(copies);
}

void Sequence::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    index_ = 0;
    carry_ = 0.0;
    current_ = count_ == 0 ? nullptr : parts_[0];
    // Only the first part starts here. The others start in advance() when their turn comes, and so
    // read the node as their predecessor left it.
    if (current_) current_->startWithTarget(target);
}

void Sequence::step(float dt) {
    firstTick_ = false;
    elapsed_ += double(dt);
    advance(double(dt));
}

// Feeds `dt` to the current part; time left over when a part ends goes to the
// next one in the same frame, and instant parts that follow run at once.
void Sequence::advance(double dt) {
    double left = dt;
    while (current_ && target_) {
        FiniteAction* part = current_;
        // Read before the step, which changes it; the time the part used is worked out from it
        // below.
        const double before = part->getElapsed();
        PartStepper::step(part, static_cast<float>(left));
        // A part may have stopped the whole sequence (a CallFunc that stops
        // its node's actions); nothing more may touch the target then.
        if (!target_) return;
        if (!PartStepper::isDone(part)) return;
        // A 0.5 s part already at 0.4 that is fed 0.25 uses 0.1 and leaves 0.15 for the next. The
        // max() keeps rounding from producing negative time.
        left = std::max(0.0, left - (double(part->getDuration()) - before));
        part->stop();
        current_ = ++index_ < count_ ? parts_[index_] : nullptr;
        if (current_) current_->startWithTarget(target_);
    }
}

bool Sequence::isDone() const {
    // Judged by the parts, not the clock, so rounding in elapsed_ cannot end the sequence with a
    // part still to run. An empty one is done after its first step.
    return !firstTick_ && !current_;
}

void Sequence::update(float t) {
    // Driven by an easing wrapper: move forward to the eased point in time.
    const double want = double(t) * double(duration_);
    // carry_ is the sequence time already fed to the parts. They cannot run backwards, so when the
    // curve drops after an overshoot nothing is fed. With a duration of 2, t = 0.25 and then 0.5
    // feed 0.5 each.
    if (want > carry_) {
        const double dt = want - carry_;
        carry_ = want;
        firstTick_ = false;
        advance(dt);
    }
}

void Sequence::stop() {
    // Finished parts were stopped as they ended, so only the current one is left.
    if (current_) current_->stop();
    FiniteAction::stop();
}

// ---- RepeatForever ----------------------------------------------------------------------

RepeatForever::RepeatForever(FiniteAction* a) : inner_(a) {
    inner_->retain();
    callsOut_ = PartStepper::callsOut(inner_);
    shape_ = Shape::Repeat;
}

RepeatForever::~RepeatForever() {
    inner_->release();
}

RepeatForever* RepeatForever::create(FiniteAction* action) {
    assert(action && "RepeatForever::create(nullptr)");
    return autoreleased(new RepeatForever(action));
}

RepeatForever* RepeatForever::clone() const {
    return autoreleased(new RepeatForever(inner_->clone()));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    PartStepper::step(inner_, dt);
    // Restart with the time that ran past the end, so that loops keep their
    // phase (an animation's frames stay on the beat).
    for (int wraps = 0; target_ && PartStepper::isDone(inner_) && wraps < kMaxWrapsPerStep;
         ++wraps) {
        // Taken before the restart, which begins a new run. A 0.5 s sequence that reaches 1.25 has
        // 0.75 over; the next pass leaves 0.25, which the third pass absorbs.
        const double over = inner_->getElapsed() - double(inner_->getDuration());
        PartStepper::restart(inner_, target_);
        if (over <= 0.0 || inner_->getDuration() <= 0.f) break;
        PartStepper::step(inner_, static_cast<float>(over));
    }
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

// ---- CallFunc ------------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> fn) {
    return autoreleased(new CallFunc(std::move(fn)));
}

CallFunc* CallFunc::clone() const {
    return autoreleased(new CallFunc(fn_));
}

void CallFunc::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    // Cleared at each start, so a repeated sequence calls the function once per pass.
    called_ = false;
}

void CallFunc::update(float /*t*/) {
    if (called_) return;
    // Set before the call, so an update() arriving from inside the function does not call it
    // again.
    called_ = true;
    if (fn_) fn_();
}

// ---- EaseBackOut ------------------------------------------------------------------------------

EaseBackOut::EaseBackOut(FiniteAction* a) : FiniteAction(a->getDuration()), inner_(a) {
    inner_->retain();
    callsOut_ = PartStepper::callsOut(inner_);
}

EaseBackOut::~EaseBackOut() {
    inner_->release();
}

EaseBackOut* EaseBackOut::create(FiniteAction* action) {
    assert(action && "EaseBackOut::create(nullptr)");
    return autoreleased(new EaseBackOut(action));
}

EaseBackOut* EaseBackOut::clone() const {
    return autoreleased(new EaseBackOut(inner_->clone()));
}

void EaseBackOut::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseBackOut::update(float t) {
    // The inner action is driven by fraction alone: its step() is not called, and it may receive
    // values above 1.
    inner_->update(curve(t));
}

void EaseBackOut::stop() {
    inner_->stop();
    FiniteAction::stop();
}

float EaseBackOut::curve(float t) {
    // s sets the overshoot: about 10 % past the end.
    constexpr float s = 1.70158f;
    const float u = t - 1.f;
    // Gives 0 at t = 0 and 1 at t = 1. At t = 0.5, u is -0.5 and the result about 1.088, already
    // past the end; it peaks near t = 0.58 and then falls back to 1.
    return u * u * ((s + 1.f) * u + s) + 1.f;
}

}  // namespace eng
