// The whole director frame of a run (the run's step, the bot's input, the
// director's actions, draw list and release pool, as run_bench drives it)
// beside its floor: a plain program doing a run frame's work, moving the
// course's pieces, testing their boxes against the runner's and writing the
// frame's quads, with the run's own textures, quads and draw-list layout.
// The two alternate frame by frame in one process, so both see the same
// machine; the figure is the ratio of their medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/all.h"
#include "run_session.h"

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kFrames = 10 * 60 * 60;  // ten minutes of game time
constexpr int kWarmUpFrames = 600;     // every vector at its steady capacity
constexpr std::size_t kFloorPieces = 40;
constexpr std::size_t kFloorQuads = 24;
constexpr float kScrollSpeed = 480.f;  // design units a second, a run's pace
constexpr float kCourseLength =
    1280.f;  // two screens: a piece leaving on the left comes back right
constexpr float kPieceSpacing = kCourseLength / float(kFloorPieces);
constexpr float kPieceWidth = 60.f, kPieceHeight = 40.f;  // hit box, design units
constexpr float kRunnerX = 160.f, kRunnerY = 200.f, kRunnerWidth = 50.f, kRunnerHeight = 90.f;

using Clock = std::chrono::steady_clock;

double microsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// One quad of the run's frame as the draw list held it: its texture, corners
// relative to the first, texture coordinates and colour.
struct QuadSource {
    const eng::Texture* texture;
    eng::Vec2 size;
    eng::Vec2 uv[4];
    eng::Color4B color;
};

// The first textured quads of a frame of the run (its real textures, sizes,
// coordinates, tints); repeated when the frame has fewer.
std::vector<QuadSource> quadsOf(const eng::DrawList& list) {
    std::vector<QuadSource> quads;
    const std::span<const eng::DrawVertex> v = list.vertices();
    for (const eng::DrawCommand& c : list.commands()) {
        if (c.type != eng::DrawCommand::Type::Triangles || !c.texture) continue;
        for (std::uint32_t q = 0; q + 6 <= c.vertexCount && quads.size() < kFloorQuads; q += 6) {
            // addQuad writes corners 0, 1, 2, 0, 2, 3.
            const eng::DrawVertex* quad = v.data() + c.firstVertex + q;
            const eng::DrawVertex* corners[4] = {quad, quad + 1, quad + 2, quad + 5};
            QuadSource s{c.texture, corners[2]->pos - corners[0]->pos, {}, quad->color};
            for (int k = 0; k < 4; ++k) s.uv[k] = corners[k]->uv;
            quads.push_back(s);
        }
    }
    for (std::size_t i = 0; !quads.empty() && quads.size() < kFloorQuads; ++i)
        quads.push_back(quads[i]);
    return quads;
}

// The floor's frame: the least a run frame could do.
class FloorFrame {
public:
    explicit FloorFrame(std::vector<QuadSource> quads) : quads_(std::move(quads)) {
        for (std::size_t i = 0; i < kFloorPieces; ++i)
            pieces_[i] = {float(i) * kPieceSpacing, kRunnerY + float(i % 3) * kPieceHeight};
        vertices_.resize(quads_.size() * 6);
        commands_.resize(quads_.size());
    }

    int step() {
        // Move every piece left; one that leaves the course re-enters on the right.
        for (eng::Vec2& p : pieces_) {
            p.x -= kScrollSpeed * kDt;
            if (p.x < -kPieceWidth) p.x += kCourseLength;
        }
        // Each piece's box against the runner's.
        int hits = 0;
        for (const eng::Vec2& p : pieces_) {
            hits += p.x < kRunnerX + kRunnerWidth && kRunnerX < p.x + kPieceWidth &&
                    p.y < kRunnerY + kRunnerHeight && kRunnerY < p.y + kPieceHeight;
        }
        // The frame's quads, one command each, as the draw list lays them out.
        static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
        eng::DrawVertex* v = vertices_.data();
        for (std::size_t i = 0; i < quads_.size(); ++i, v += 6) {
            const QuadSource& q = quads_[i];
            const eng::Vec2 at = pieces_[i % kFloorPieces];
            const eng::Vec2 corners[4] = {
                at, {at.x + q.size.x, at.y}, at + q.size, {at.x, at.y + q.size.y}};
            for (int k = 0; k < 6; ++k) v[k] = {corners[kOrder[k]], q.uv[kOrder[k]], q.color};
            eng::DrawCommand& cmd = commands_[i];
            cmd.texture = q.texture;
            cmd.firstVertex = std::uint32_t(i * 6);
            cmd.vertexCount = 6;
        }
        return hits;
    }
    const std::vector<eng::DrawVertex>& vertices() const { return vertices_; }

private:
    std::vector<QuadSource> quads_;
    eng::Vec2 pieces_[kFloorPieces];
    std::vector<eng::DrawVertex> vertices_;
    std::vector<eng::DrawCommand> commands_;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1)))];
}

// The mean of the values below the p-th percentile: the clock's granularity
// (10 ns on some machines) hides a few nanoseconds in a median, and the slowest frames
// (an interrupt, a page fault) would swamp a plain mean.
double meanBelow(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = std::max<std::size_t>(1, std::size_t(p * double(values.size())));
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += values[i];
    return sum / double(n);
}

// A held run in `h`, or null with the benchmark marked skipped.
GameLayer* heldRunOrSkip(tvx::test::Harness& h, benchmark::State& state) {
    GameLayer* game = tvx::bench::startHeldRun(h, false);
    if (!game) state.SkipWithError("the run scene has no run layer");
    return game;
}

void BM_RunFrameBesideFloor(benchmark::State& state) {
    std::vector<double> run, floor;
    std::size_t commands = 0, vertices = 0, quads = 0;
    for (auto _ : state) {
        tvx::test::Harness h(eng::Size(1080, 1920), eng::Size(640, 1136));
        GameLayer* game = heldRunOrSkip(h, state);
        if (!game) return;
        tvx::bench::RunBot bot(game);
        auto runFrame = [&](int frame) {
            game->startGame(kDt);
            bot.queue(h.director(), frame);
            h.step();
            tvx::bench::holdEffects(game);
        };
        for (int frame = 0; frame < kWarmUpFrames; ++frame) runFrame(frame);
        FloorFrame floorFrame(quadsOf(h.drawList()));
        quads = floorFrame.vertices().size() / 6;
        commands = h.drawList().commands().size();
        vertices = h.drawList().vertices().size();
        run.clear();
        floor.clear();
        run.reserve(kFrames);
        floor.reserve(kFrames);
        int hits = 0;
        for (int frame = kWarmUpFrames; frame < kWarmUpFrames + kFrames; ++frame) {
            const Clock::time_point runStart = Clock::now();
            runFrame(frame);
            run.push_back(microsSince(runStart));
            const Clock::time_point floorStart = Clock::now();
            hits += floorFrame.step();
            benchmark::DoNotOptimize(floorFrame.vertices().data());
            benchmark::ClobberMemory();
            floor.push_back(microsSince(floorStart));
        }
        benchmark::DoNotOptimize(hits);
        double total = 0;
        for (double t : run) total += t;
        state.SetIterationTime(total / 1e6);
    }
    const double runMedian = percentile(run, 0.5), floorMedian = percentile(floor, 0.5);
    state.counters["frames"] = double(run.size());
    state.counters["run_median_us"] = runMedian;
    state.counters["run_p99_us"] = percentile(run, 0.99);
    state.counters["run_mean99_us"] = meanBelow(run, 0.99);
    state.counters["floor_median_us"] = floorMedian;
    state.counters["floor_p99_us"] = percentile(floor, 0.99);
    state.counters["ratio"] = floorMedian > 0 ? runMedian / floorMedian : 0;
    state.counters["run_commands"] = double(commands);
    state.counters["run_vertices"] = double(vertices);
    state.counters["floor_quads"] = double(quads);
}

// Where the run frame goes: the same frames, each part timed on its own
// (the run's step, the bot's input, the director's step), then the draw
// list built once more from the same scene and timed alone: the director's
// step less that is its input, actions, scheduler and release pool. The
// clock calls between the parts add to the sum, so these medians explain
// the whole frame's median rather than add up to it.
void BM_RunFramePhases(benchmark::State& state) {
    std::vector<double> step, bot, director, drawList, rest;
    for (auto _ : state) {
        tvx::test::Harness h(eng::Size(1080, 1920), eng::Size(640, 1136));
        GameLayer* game = heldRunOrSkip(h, state);
        if (!game) return;
        tvx::bench::RunBot runBot(game);
        for (std::vector<double>* v : {&step, &bot, &director, &drawList, &rest}) {
            v->clear();
            v->reserve(kFrames);
        }
        double total = 0;
        for (int frame = 0; frame < kWarmUpFrames + kFrames; ++frame) {
            const bool timed = frame >= kWarmUpFrames;
            Clock::time_point start = Clock::now();
            game->startGame(kDt);
            const double stepUs = microsSince(start);
            start = Clock::now();
            runBot.queue(h.director(), frame);
            const double botUs = microsSince(start);
            start = Clock::now();
            h.step();
            const double directorUs = microsSince(start);
            tvx::bench::holdEffects(game);
            start = Clock::now();
            h.director().redraw();
            const double drawListUs = microsSince(start);
            if (!timed) continue;
            step.push_back(stepUs);
            bot.push_back(botUs);
            director.push_back(directorUs);
            drawList.push_back(drawListUs);
            rest.push_back(directorUs - drawListUs);
            total += stepUs + botUs + directorUs;
        }
        state.SetIterationTime(total / 1e6);
    }
    state.counters["run_step_us"] = percentile(step, 0.5);
    state.counters["bot_us"] = percentile(bot, 0.5);
    state.counters["director_step_us"] = percentile(director, 0.5);
    state.counters["draw_list_us"] = percentile(drawList, 0.5);
    state.counters["director_rest_us"] = percentile(rest, 0.5);
    state.counters["run_step_mean99_us"] = meanBelow(step, 0.99);
    state.counters["director_rest_mean99_us"] = meanBelow(rest, 0.99);
}

}  // namespace

BENCHMARK(BM_RunFrameBesideFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunFramePhases)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
