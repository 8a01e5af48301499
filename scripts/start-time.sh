#!/usr/bin/env bash
# Start to the first drawn title frame for a returning player, headless, warm
# disk, beside the start's floor (bench/start_floor: the same renderer opened
# on EGL, one PNG decoded, drawn, read back and written). Launches alternate,
# player then floor, so both see the same machine. Prints one line on stdout:
#   PLAYER_MS FLOOR_MS RATIO
# the medians of RUNS launches of each and the median of the pairs' ratios;
# a readable line with the spread goes to stderr.
#   scripts/start-time.sh [path/to/tarvex] [RUNS]   env: START_FLOOR (its path)
# Frame 0 is the boot layer; the title is the running scene from frame 1, so
# two frames end on it, and the end-of-session dump draws it (and writes it
# as a PNG, which the figure includes).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
tarvex=${1:-$repo/build/release/desktop/tarvex}
runs=${2:-21}
floor=${START_FLOOR:-$(dirname "$tarvex")/../bench/start_floor}
if [[ ! -x $tarvex ]]; then
    echo "start-time: no player at $tarvex (build with TARVEX_BUILD_DESKTOP=ON)" >&2
    exit 2
fi
if [[ ! -x $floor ]]; then
    echo "start-time: no start floor at $floor (build the start_floor target)" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '{"pass_gdpr_notice": true, "version": "1.0.0", "review": 1, "coin": 1200}\n' \
    >"$work/returning.json"

launch() {
    rm -rf "$work/data" "$work/dumps"
    "$tarvex" --headless --frames 2 --seed 1 --clock 1700000000 --lang en \
        --answer 'getAppVersion="1.0.0"' --store-seed "$work/returning.json" \
        --data-dir "$work/data" --dump-dir "$work/dumps" >/dev/null
}
launch_floor() {
    rm -f "$work/floor.png"
    "$floor" "$work/floor.png"
}

# Warms the disk cache and checks that both run at all.
launch
[[ -f $work/dumps/frame-000001.png ]] || { echo "start-time: no title frame drawn" >&2; exit 1; }
grep -q '"TitleLayer"' "$work/dumps/frame-000001.json" ||
    { echo "start-time: frame 1 is not the title" >&2; exit 1; }
launch_floor
[[ -f $work/floor.png ]] || { echo "start-time: the floor wrote no picture" >&2; exit 1; }

now_us() { echo $(($(date +%s%N) / 1000)); }
for ((i = 0; i < runs; i++)); do
    t0=$(now_us)
    launch
    t1=$(now_us)
    launch_floor
    t2=$(now_us)
    echo "$((t1 - t0)) $((t2 - t1))"
done >"$work/times"

python3 - "$work/times" <<'PY'
import statistics, sys
pairs = [tuple(map(int, line.split())) for line in open(sys.argv[1]) if line.strip()]
player = [p / 1000 for p, _ in pairs]
floor = [f / 1000 for _, f in pairs]
ratio = statistics.median(p / f for p, f in pairs)
print(f"{statistics.median(player):.1f} {statistics.median(floor):.1f} {ratio:.3f}")
print(f"start to first drawn title frame: median {statistics.median(player):.1f} ms "
      f"(min {min(player):.1f}, max {max(player):.1f}); start floor: median "
      f"{statistics.median(floor):.1f} ms (min {min(floor):.1f}, max {max(floor):.1f}); "
      f"ratio, median of {len(pairs)} pairs: {ratio:.2f}", file=sys.stderr)
PY
