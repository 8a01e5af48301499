/*
 * Supplies random numbers and the current time in a form that can be controlled. Random hands out
 * scripted values first and then a seeded generator's; Clock reports system time until set() or
 * advance() fixes it.
 */
#include "engine/seams.h"

#include <ctime>

namespace eng {
namespace {

// PCG-XSH-RR: small state, good statistics, identical on every platform.
std::uint32_t pcgStep(std::uint64_t& state, std::uint64_t inc) {
    const std::uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns the left shift into 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

}  // namespace

// Random::get() and Clock::get() live in engine.cpp with the other accessors
// of the current engine.

std::uint32_t Random::next() {
    ++draws_;
    // Scripted values leave state_ untouched, so the generated sequence later resumes where it
    // stopped.
    if (!script_.empty()) {
        const std::uint32_t v = script_.front();
        script_.pop_front();
        return v;
    }
    return pcgStep(state_, inc_);
}

void Random::seed(std::uint64_t s) {
    state_ = 0;
    inc_ = (0xda3e39cb94b95bdbULL << 1u) | 1u;
    pcgStep(state_, inc_);
    state_ += s;
    pcgStep(state_, inc_);
    draws_ = 0;
}

void Random::script(const std::vector<std::uint32_t>& values) {
    script_.insert(script_.end(), values.begin(), values.end());
}

std::int64_t Clock::now() const {
    return fixed_ ? seconds_ : static_cast<std::int64_t>(std::time(nullptr));
}

void Clock::set(std::int64_t seconds) {
    fixed_ = true;
    seconds_ = seconds;
}

// Also freezes a clock that was following system time.
void Clock::advance(std::int64_t seconds) {
    set(now() + seconds);
}

void Clock::useSystem() {
    fixed_ = false;
}

}  // namespace eng
