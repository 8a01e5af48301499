#!/usr/bin/env bash
# The performance report: one table of the figures and their targets, each
# measured by a program in the repo.
#   frame step, allocations   bench/run_bench (ten minutes of a run, muted)
#   render time               bench/render_bench BM_RenderRunSceneGles, 1080 x 1920,
#                             beside BM_RenderRunSceneSdl (SDL's renderer on the
#                             same frame, in the same run)
#   start                     scripts/start-time.sh (median of launches)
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
cmake --build "$build" --target tarvex run_bench render_bench store_bench engine_bench -j"${JOBS:-6}" >/dev/null

work=$(mktemp -d -t tarvex-perf-XXXXXX)
trap 'rm -rf "$work"' EXIT

echo "measuring (a few minutes)..." >&2
"$build/bench/run_bench" --benchmark_filter=BM_RunTenMinutesMuted --benchmark_format=json \
    >"$work/run.json" 2>/dev/null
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
start_ms=$("$root/scripts/start-time.sh" "$build/desktop/tarvex" 2>/dev/null)

frames=36000
printf '{"pass_gdpr_notice": true, "version": "1.0.0", "review": 1, "coin": 200000}\n' \
    >"$work/seed.json"
python3 "$root/scripts/soak_script.py" "$frames" >"$work/session.script"
"$build/desktop/tarvex" --headless --frames "$frames" --seed 1 --clock 1700000000 --lang en \
    --country JP --timezone Asia/Tokyo --answer 'getAppVersion="1.0.0"' \
    --store-seed "$work/seed.json" --script "$work/session.script" --data-dir "$work/data" \
    --memory-log "$work/memory.jsonl" >/dev/null

python3 - "$work" "$start_ms" <<'PY'
import json, sys

work, start_ms = sys.argv[1], float(sys.argv[2])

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
      "actions, the draw list, the release pool), which allocates for a touch and when a\n"
      "label's text changes")
print(f"render_bench: {render.get('label', '')}; beside {render_sdl.get('label', '')}")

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
