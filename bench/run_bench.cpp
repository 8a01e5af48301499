// The run's frame step over ten minutes of game time at 1/60 s: a real run
// with invincibility and the no-hole bridge held on (so it never ends), and a
// bot that jumps and changes lanes. Reports the step's median and 99th
// percentile, and the heap allocations of each kind of frame, for the step
// and for the whole director frame: quiet frames, frames that lay a segment
// or coin field, that pick up a coin, that pick up an item, and the others
// that change a counter of the HUD.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "alloc_counter.h"
#include "run_session.h"

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kGameSeconds = 10 * 60;
constexpr float kDt = 1.f / float(kFramesPerSecond);
// A much-coin item at rank 4 pays this many coins at once; a frame's coins
// can never add up to it, so a jump this large is an item pick-up.
constexpr int kItemPayout = 1000;

// Each frame counts once, under the first kind it is: a segment laid, an
// item picked up, a coin picked up, a counter changed, or none.
enum class FrameKind { Lay, Item, Pickup, Text, Quiet };
constexpr std::size_t kFrameKinds = 5;

struct FrameRecord {
    double micros;
    std::size_t allocations;
    // The whole frame: the step above plus the director's own work (input,
    // actions, other schedules, the draw list, the release pool).
    double frameMicros;
    std::size_t frameAllocations;
    FrameKind kind;
};

struct Session {
    std::vector<FrameRecord> frames;
    int metres = 0;
    int coins = 0;
};

using Bot = tvx::bench::RunBot;
using tvx::bench::holdEffects;

Session playTenMinutes(bool sound) {
    tvx::test::Harness h(eng::Size(1080, 1920), eng::Size(640, 1136));
    GameLayer* run = tvx::bench::startHeldRun(h, sound);
    if (!run) return {};

    Bot bot(run);
    Session session;
    std::vector<FrameRecord>& frames = session.frames;
    frames.reserve(kGameSeconds * kFramesPerSecond);
    for (int frame = 0; frame < kGameSeconds * kFramesPerSecond; ++frame) {
        const int fields = run->coinFields;
        const int coins = run->coins;
        const int metres = run->metres;
        const std::size_t before = tvx::bench::allocationCount();
        const auto start = std::chrono::steady_clock::now();
        run->startGame(kDt);
        const auto end = std::chrono::steady_clock::now();
        FrameRecord record;
        record.micros = std::chrono::duration<double, std::micro>(end - start).count();
        record.allocations = tvx::bench::allocationCount() - before;
        // A segment's distance is exactly 0 only after the frame that laid it.
        const bool laid =
            run->scrolledA == 0.f || run->scrolledB == 0.f || run->coinFields != fields;
        const int gained = run->coins - coins;
        record.kind = laid                    ? FrameKind::Lay
                      : gained >= kItemPayout ? FrameKind::Item
                      : gained > 0            ? FrameKind::Pickup
                      : run->metres != metres ? FrameKind::Text
                                              : FrameKind::Quiet;
        bot.queue(h.director(), frame);
        const std::size_t beforeDirector = tvx::bench::allocationCount();
        const auto directorStart = std::chrono::steady_clock::now();
        h.step();
        const auto directorEnd = std::chrono::steady_clock::now();
        record.frameMicros =
            record.micros +
            std::chrono::duration<double, std::micro>(directorEnd - directorStart).count();
        record.frameAllocations =
            record.allocations + (tvx::bench::allocationCount() - beforeDirector);
        frames.push_back(record);
        holdEffects(run);
    }
    session.metres = run->metres;
    session.coins = run->coins;
    return session;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t i = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1)));
    return values[i];
}

struct KindTotals {
    double frames = 0;
    double allocations = 0;       // the run's step
    double frameAllocations = 0;  // the whole director frame
};

// Counter names by frame kind, in FrameKind's order.
struct KindNames {
    const char* frames;
    const char* allocations;
    const char* frameAllocations;
};
constexpr std::array<KindNames, kFrameKinds> kKindNames{{
    {"lay_frames", "lay_allocs", "lay_frame_allocs"},
    {"item_frames", "item_allocs", "item_frame_allocs"},
    {"pickup_frames", "pickup_allocs", "pickup_frame_allocs"},
    {"text_frames", "text_allocs", "text_frame_allocs"},
    {"quiet_frames", "quiet_allocs", "quiet_frame_allocs"},
}};

void reportRun(benchmark::State& state, bool sound) {
    Session session;
    for (auto _ : state) {
        session = playTenMinutes(sound);
        double total = 0.0;
        for (const FrameRecord& f : session.frames) total += f.micros;
        state.SetIterationTime(total / 1e6);
    }
    const std::vector<FrameRecord>& frames = session.frames;
    std::vector<double> all, steady, whole;
    std::array<KindTotals, kFrameKinds> kinds{};
    for (const FrameRecord& f : frames) {
        all.push_back(f.micros);
        whole.push_back(f.frameMicros);
        KindTotals& k = kinds[std::size_t(f.kind)];
        ++k.frames;
        k.allocations += double(f.allocations);
        k.frameAllocations += double(f.frameAllocations);
        if (f.kind != FrameKind::Lay) steady.push_back(f.micros);
    }
    state.counters["frames"] = double(frames.size());
    state.counters["median_us"] = percentile(all, 0.5);
    state.counters["p99_us"] = percentile(all, 0.99);
    state.counters["max_us"] = percentile(all, 1.0);
    state.counters["steady_median_us"] = percentile(steady, 0.5);
    state.counters["steady_p99_us"] = percentile(steady, 0.99);
    state.counters["frame_median_us"] = percentile(whole, 0.5);
    state.counters["frame_p99_us"] = percentile(whole, 0.99);
    for (std::size_t i = 0; i < kFrameKinds; ++i) {
        state.counters[kKindNames[i].frames] = kinds[i].frames;
        state.counters[kKindNames[i].allocations] = kinds[i].allocations;
        state.counters[kKindNames[i].frameAllocations] = kinds[i].frameAllocations;
    }
    state.counters["metres"] = session.metres;
    state.counters["coins"] = session.coins;
}

void BM_RunTenMinutesMuted(benchmark::State& state) {
    reportRun(state, false);
}
void BM_RunTenMinutesWithSound(benchmark::State& state) {
    reportRun(state, true);
}

}  // namespace

BENCHMARK(BM_RunTenMinutesMuted)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunTenMinutesWithSound)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
