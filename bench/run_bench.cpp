// The run's frame step over ten minutes of game time at 1/60 s: a real run
// with invincibility and the no-hole bridge held on (so it never ends), and a
// bot that jumps and changes lanes. Reports the step's median and 99th
// percentile, and the heap allocations of frames that lay no segment or coin
// field, apart from those that pick up a coin or item (a pick-up shows a
// rising text and plays a sound, both made afresh).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "alloc_counter.h"
#include "run_session.h"

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kGameSeconds = 10 * 60;
constexpr float kDt = 1.f / float(kFramesPerSecond);

struct FrameRecord {
    double micros;
    std::size_t allocations;
    // The whole frame: the step above plus the director's own work (input,
    // actions, other schedules, the draw list, the release pool).
    double frameMicros;
    std::size_t frameAllocations;
    bool laid;
    bool pickedUp;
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
        const std::size_t before = tvx::bench::allocationCount();
        const auto start = std::chrono::steady_clock::now();
        run->startGame(kDt);
        const auto end = std::chrono::steady_clock::now();
        FrameRecord record;
        record.micros = std::chrono::duration<double, std::micro>(end - start).count();
        record.allocations = tvx::bench::allocationCount() - before;
        // A segment's distance is exactly 0 only after the frame that laid it.
        record.laid = run->scrolledA == 0.f || run->scrolledB == 0.f || run->coinFields != fields;
        record.pickedUp = run->coins != coins;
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
    double quietFrameAllocations = 0;
    double layFrames = 0, layAllocations = 0, pickFrames = 0, pickAllocations = 0, quietFrames = 0,
           quietAllocations = 0;
    for (const FrameRecord& f : frames) {
        all.push_back(f.micros);
        whole.push_back(f.frameMicros);
        if (f.laid) {
            ++layFrames;
            layAllocations += double(f.allocations);
            continue;
        }
        steady.push_back(f.micros);
        if (f.pickedUp) {
            ++pickFrames;
            pickAllocations += double(f.allocations);
        } else {
            ++quietFrames;
            quietAllocations += double(f.allocations);
            quietFrameAllocations += double(f.frameAllocations);
        }
    }
    state.counters["frames"] = double(frames.size());
    state.counters["median_us"] = percentile(all, 0.5);
    state.counters["p99_us"] = percentile(all, 0.99);
    state.counters["max_us"] = percentile(all, 1.0);
    state.counters["steady_median_us"] = percentile(steady, 0.5);
    state.counters["steady_p99_us"] = percentile(steady, 0.99);
    state.counters["frame_median_us"] = percentile(whole, 0.5);
    state.counters["frame_p99_us"] = percentile(whole, 0.99);
    state.counters["quiet_frame_allocs"] = quietFrameAllocations;
    state.counters["lay_frames"] = layFrames;
    state.counters["lay_allocs"] = layAllocations;
    state.counters["quiet_frames"] = quietFrames;
    state.counters["quiet_allocs"] = quietAllocations;
    state.counters["pickup_frames"] = pickFrames;
    state.counters["pickup_allocs"] = pickAllocations;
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
