#pragma once
// The two outside influences on game logic, injectable so that every
// behaviour can be replayed frame by frame.
#include <cstdint>
#include <deque>
#include <vector>

namespace eng {

// Uniform 32-bit draws. Seeded generator; values queued with script() are
// returned first, in order (tests force a pattern, a lane, a coin value).
class Random {
public:
    static Random& get();
    std::uint32_t next();
    void seed(std::uint64_t s);
    void script(const std::vector<std::uint32_t>& values);
    std::size_t scriptedLeft() const { return script_.size(); }
    std::uint64_t draws() const { return draws_; }

private:
    std::uint64_t state_ = 0x853c49e6748fea9bULL;
    std::uint64_t inc_ = 0xda3e39cb94b95bdbULL;
    std::deque<std::uint32_t> script_;
    std::uint64_t draws_ = 0;
};

// Wall clock in whole seconds since the epoch. Follows the system clock until
// set; once set it stays at the set value (plus advance()).
class Clock {
public:
    static Clock& get();
    std::int64_t now() const;
    void set(std::int64_t seconds);
    void advance(std::int64_t seconds);
    void useSystem();
    bool isFixed() const { return fixed_; }

private:
    bool fixed_ = false;
    std::int64_t seconds_ = 0;
};

// The game's random source: every random choice of the run goes through here.
inline std::uint32_t random32() {
    return Random::get().next();
}
inline std::int64_t nowSeconds() {
    return Clock::get().now();
}

}  // namespace eng
