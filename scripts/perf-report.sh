#!/usr/bin/env bash
# The performance report: one table of the figures and their targets, each
# measured by a program in the repo, then each figure that has a floor (a
# plain program doing the same work, measured in the same run) beside it.
#   frame step, allocations   bench/run_bench (ten minutes of a run, muted);
#                             allocations per kind of frame from its counters
#   run frame vs its floor    bench/run_frame_bench (the whole director frame
#                             and the floor, alternating frame by frame)
#   engine frame vs its floor bench/engine_bench (300 to 10,000 sprites)
#   render time               bench/render_bench BM_RenderRunSceneGles, 1080 x 1920,
#                             beside BM_RenderRunSceneSdl (SDL's renderer on the
#                             same frame, in the same run)
#   start vs its floor        scripts/start-time.sh (launches alternating with
#                             bench/start_floor's)
#   peak memory               a 10-minute headless session of the soak bot,
#                             VmHWM from the player's --memory-log
#   store write               bench/store_bench BM_StoreDurableWrite
#
# usage: scripts/perf-report.sh [BUILD_DIR]   (default build/release, Release,
#        configured and built as needed)   env: JOBS
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEX_BUILD_DESKTOP=ON \
        -DTARVEX_BUILD_TESTS=ON -DTARVEX_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" --target tarvex run_bench run_frame_bench start_floor render_bench \
    store_bench engine_bench -j"${JOBS:-6}" >/dev/null

work=$(mktemp -d -t tarvex-perf-XXXXXX)
trap 'rm -rf "$work"' EXIT

echo "measuring (a few minutes)..." >&2
"$build/bench/run_bench" --benchmark_filter=BM_RunTenMinutesMuted --benchmark_format=json \
    >"$work/run.json" 2>/dev/null
"$build/bench/run_frame_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$work/run_frame.json" 2>/dev/null
"$build/bench/render_bench" --benchmark_filter='BM_RenderRunScene(Gles|Sdl)' \
    --benchmark_enable_random_interleaving=true --benchmark_format=json \
    >"$work/render.json" 2>/dev/null
"$build/bench/store_bench" --benchmark_filter=BM_StoreDurableWrite --benchmark_format=json \
    >"$work/store.json" 2>/dev/null
# The engine beside its floor: repetitions in random order, so both see the
# same machine; medians compared.
"$build/bench/engine_bench" --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.1 --benchmark_format=json \
    >"$work/engine.json" 2>/dev/null
read -r start_ms start_floor_ms start_ratio < <(START_FLOOR="$build/bench/start_floor" \
    "$root/scripts/start-time.sh" "$build/desktop/tarvex" 2>/dev/null)

frames=36000
printf '{"pass_gdpr_notice": true, "version": "1.0.0", "review": 1, "coin": 200000}\n' \
    >"$work/seed.json"
python3 "$root/scripts/soak_script.py" "$frames" >"$work/session.script"
"$build/desktop/tarvex" --headless --frames "$frames" --seed 1 --clock 1700000000 --lang en \
    --country JP --timezone Asia/Tokyo --answer 'getAppVersion="1.0.0"' \
    --store-seed "$work/seed.json" --script "$work/session.script" --data-dir "$work/data" \
    --memory-log "$work/memory.jsonl" >/dev/null

python3 - "$work" "$start_ms" "$start_floor_ms" "$start_ratio" <<'PY'
import json, sys

work = sys.argv[1]
start_ms, start_floor_ms, start_ratio = map(float, sys.argv[2:5])

def benchmarks(name):
    with open(f"{work}/{name}.json", encoding="utf-8") as f:
        return json.load(f)["benchmarks"]

def aggregate(name, which, run_name=None):
    for b in benchmarks(name):
        if b.get("aggregate_name") == which and b["run_name"].startswith(run_name or ""):
            return b
    raise SystemExit(f"perf-report: no {which} {run_name or ''} in {name}")

run = benchmarks("run")[0]
render = aggregate("render", "median", "BM_RenderRunSceneGles/")
render_sdl = aggregate("render", "median", "BM_RenderRunSceneSdl/")
store = aggregate("store", "median")
with open(f"{work}/memory.jsonl", encoding="utf-8") as f:
    peak_kb = max(json.loads(line)["peak_kb"] for line in f if line.strip())
quiet_frames = run["quiet_frames"] or float("nan")
quiet = run["quiet_allocs"] / quiet_frames
quiet_whole = run["quiet_frame_allocs"] / quiet_frames

rows = [
    # figure, value, unit, target (value must be below it; None: no target)
    ("frame step of a run, median", run["median_us"], "µs", 20),
    ("frame step of a run, p99", run["p99_us"], "µs", 100),
    ("whole frame of a run, median", run["frame_median_us"], "µs", 20),
    ("whole frame of a run, p99", run["frame_p99_us"], "µs", 100),
    ("allocations per steady frame", quiet, "", None),
    ("  the same, whole frame", quiet_whole, "", None),
    ("render time per frame, 1080x1920", render["real_time"], "ms", 4),
    ("  SDL's renderer, same frame", render_sdl["real_time"], "ms", None),
    ("  GLES / SDL", render["real_time"] / render_sdl["real_time"], "", 1.1),
    ("start to the first title frame", start_ms, "ms", 300),
    ("peak memory, 10-minute session", peak_kb / 1024, "MB", 150),
    ("store write (durable), median", store["real_time"], "µs", None),
]
print(f"{'figure':36} {'value':>12}  {'target':>10}  verdict")
for figure, value, unit, target in rows:
    shown = f"{value:.3g} {unit}".strip() if value >= 0.01 or value == 0 else f"{value:.2g} {unit}"
    if figure.startswith("allocations"):
        goal, ok = "0", value == 0
    elif target is None:
        goal, ok = "-", None
    else:
        goal, ok = f"< {target} {unit}", value < target
    verdict = "" if ok is None else ("met" if ok else "MISSED")
    print(f"{figure:36} {shown:>12}  {goal:>10}  {verdict}")
print()
print(f"run_bench: {int(run['frames'])} frames; steady = frames that lay no segment and pick "
      f"nothing up ({int(run['quiet_frames'])}); laying frames {int(run['lay_frames'])} made "
      f"{int(run['lay_allocs'])} allocations, pick-up frames {int(run['pickup_frames'])} made "
      f"{int(run['pickup_allocs'])}; step max {run['max_us']:.0f} µs")
print("frame step = the run's own step; whole frame = the director's step around it (input,\n"
      "actions, the draw list, the release pool)")
print(f"render_bench: {render.get('label', '')}; beside {render_sdl.get('label', '')}")

# Allocations per frame of each kind run_bench tells apart (those it counts).
print()
print(f"{'allocations per frame, by kind':36} {'frames':>10} {'step':>10} {'whole':>10}")
for kind in ("quiet", "lay", "pickup", "item", "text"):
    frames_of_kind = run.get(f"{kind}_frames")
    if frames_of_kind is None or f"{kind}_allocs" not in run:
        continue
    per = lambda key: run[key] / frames_of_kind if frames_of_kind else float("nan")
    whole = f"{per(kind + '_frame_allocs'):10.3g}" if f"{kind}_frame_allocs" in run else f"{'-':>10}"
    print(f"{kind:>36} {int(frames_of_kind):>10} {per(kind + '_allocs'):10.3g} {whole}")

# Each figure beside its floor: a plain program doing the same work, measured
# in the same run.
run_frame = aggregate("run_frame", "median")
print()
print(f"{'figure beside its floor':36} {'today':>10} {'floor':>10} {'ratio':>7} {'target':>7}")
def beside(figure, today, floor, unit, ratio=None, target=None):
    ratio = today / floor if ratio is None else ratio
    goal = f"<= {target}" if target else "-"
    print(f"{figure:36} {today:>7.4g} {unit:2} {floor:>7.4g} {unit:2} {ratio:>7.2f} {goal:>7}")
beside("whole frame of a run", run_frame["run_median_us"], run_frame["floor_median_us"], "µs",
       run_frame["ratio"], 1.5)
beside("start to the first title frame", start_ms, start_floor_ms, "ms", start_ratio, 1.1)
print(f"{'GLES render vs SDL render':36} {render['real_time']:>7.4g} ms "
      f"{render_sdl['real_time']:>7.4g} ms {render['real_time'] / render_sdl['real_time']:>7.2f} "
      f"{'<= 1.1':>7}")
print("run frame: medians over 36,000 frames alternating with the floor's (move 40 pieces, test\n"
      "40 boxes, write the frame's 24 quads with its textures); start: medians of launches\n"
      "alternating with the floor's (the same renderer on EGL, one PNG decoded, drawn, read\n"
      "back, written), the ratio the median of the pairs'")

print()
medians = {b["run_name"]: b["real_time"] for b in benchmarks("engine")
           if b.get("aggregate_name") == "median"}
print(f"{'engine frame, sprites on screen':36} {'engine':>10} {'floor':>10} {'ratio':>7}")
for n in (300, 1000, 3000, 10000):
    engine, floor = medians[f"BM_FrameStep/{n}"], medians[f"BM_FrameFloor/{n}"]
    print(f"{n:>36} {engine:>7.1f} µs {floor:>7.1f} µs {engine / floor:>7.2f}")
half = medians["BM_FrameStepHalfOffScreen/3000"]
print(f"{'3000, half of them off screen':>36} {half:>7.1f} µs "
      f"(culled: {half / medians['BM_FrameStep/3000']:.2f} of all on screen)")
PY
