#pragma once
// How the manager, sequences and repeats drive an action's parts: by direct
// calls, as every part steps either the plain way or a sequence's.
#include <algorithm>

#include "engine/actions.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace eng {

struct PartStepper {
    static void step(FiniteAction* part, float dt);
    static bool callsOut(const Action* part) { return part->callsOut_; }
    static bool isDone(const FiniteAction* part) {
        return part->shape_ == Action::Shape::Sequence
                   ? static_cast<const Sequence*>(part)->Sequence::isDone()
                   : part->FiniteAction::isDone();
    }

    // stop() then startWithTarget(target), as a repeat's loop does.
    static void restart(FiniteAction* part, Node* target) {
        if (part->shape_ == Action::Shape::Animate) {
            static_cast<Animate*>(part)->restartOn(target);
            return;
        }
        part->stop();
        part->startWithTarget(target);
    }

    // The plain move `body` steps now, if any: the body, or a sequence's
    // running part.
    static MoveBy* moveOf(FiniteAction* body) {
        if (!body) return nullptr;
        if (body->shape_ == Action::Shape::Move) return static_cast<MoveBy*>(body);
        if (body->shape_ != Action::Shape::Sequence) return nullptr;
        FiniteAction* part = static_cast<Sequence*>(body)->current_;
        return part && part->shape_ == Action::Shape::Move ? static_cast<MoveBy*>(part) : nullptr;
    }

    // The frame of almost every running action: a plain move, alone or as
    // the running part of a sequence, that neither ends nor starts this
    // frame. `move` is what moveOf(body) gave at some earlier time. Does
    // exactly what step() would and returns true then; leaves everything
    // untouched and returns false otherwise, for step() to do. `d` is the
    // frame's float length, widened once by the caller.
    [[gnu::always_inline]] static bool stepMidMove(FiniteAction* body, MoveBy* move, double d) {
        if (body == move) {
            if (!midMove(move, d)) return false;
            moveOn(move, d);
            return true;
        }
        auto* seq = static_cast<Sequence*>(body);
        if (seq->current_ != move || !seq->target_ || !midMove(move, d)) return false;
        // As Sequence::step then advance(): the sequence's own time, then
        // the part's, which is handed float(double(dt)), i.e. dt.
        seq->firstTick_ = false;
        seq->elapsed_ += d;
        moveOn(move, d);
        return true;
    }

    // A looping animation's frame: the repeat's body, an Animate that does
    // not reach its end with dt more. Does what RepeatForever::step would
    // (which then has nothing to restart) and returns true; leaves
    // everything untouched and returns false otherwise.
    [[gnu::always_inline]] static bool stepMidAnimate(FiniteAction* body, float dt) {
        if (body->shape_ != Action::Shape::Animate) return false;
        auto* animate = static_cast<Animate*>(body);
        if (!(animate->elapsed_ + double(dt) < double(animate->duration_))) return false;
        showFrameAt(animate, animate->progress(dt));
        return true;
    }

    // Animate::update(), inline where a repeat or the manager steps it.
    static void showFrameAt(Animate* animate, float t) {
        const int count = animate->frameCount_;
        if (count == 0 || !animate->target_) return;
        const int index = std::clamp(int(t * float(count)), 0, count - 1);
        if (index == animate->current_) return;
        animate->current_ = index;
        if (animate->sprite_) animate->sprite_->setSpriteFrame(animate->frames_[index]);
    }

    // MoveBy::update(), inline where almost every frame's move is made.
    static void moveAlong(MoveBy* move, float t) {
        Node* target = move->target_;
        if (!target) return;
        // Moves made by others meanwhile (game code, a second MoveBy) are
        // kept: the path is shifted by them instead of being overwritten.
        const Vec2 current = target->getPosition();
        move->start_ = move->start_ + (current - move->previous_);
        const Vec2 next = move->start_ + move->delta_ * t;
        target->setPosition(next);
        move->previous_ = next;
    }

private:
    // The move has a target and does not reach its end with dt more.
    static bool midMove(const MoveBy* move, double dt) {
        return move->target_ && move->duration_ > 0.f &&
               move->elapsed_ + dt < double(move->duration_);
    }
    // FiniteAction::progress() and MoveBy::update(), knowing t < 1.
    static void moveOn(MoveBy* move, double dt) {
        move->firstTick_ = false;
        move->elapsed_ += dt;
        moveAlong(move, static_cast<float>(move->elapsed_ / double(move->duration_)));
    }
};

inline void PartStepper::step(FiniteAction* part, float dt) {
    switch (part->shape_) {
        case Action::Shape::Sequence:
            static_cast<Sequence*>(part)->Sequence::step(dt);
            break;
        case Action::Shape::Move: {
            auto* move = static_cast<MoveBy*>(part);
            moveAlong(move, move->progress(dt));
            break;
        }
        case Action::Shape::Animate: {
            auto* animate = static_cast<Animate*>(part);
            showFrameAt(animate, animate->progress(dt));
            break;
        }
        default:
            part->FiniteAction::step(dt);
    }
}

}  // namespace eng
