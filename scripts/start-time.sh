#!/usr/bin/env bash
# Start to the first drawn title frame for a returning player, headless, warm
# disk: the median wall time of RUNS launches, in milliseconds, alone on
# stdout (the minimum and maximum go to stderr).
#   scripts/start-time.sh [path/to/tarvex] [RUNS]
# Frame 0 is the boot layer; the title is the running scene from frame 1, so
# two frames end on it, and the end-of-session dump draws it (and writes it
# as a PNG, which the figure includes).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
tarvex=${1:-$repo/build/release/desktop/tarvex}
runs=${2:-21}
if [[ ! -x $tarvex ]]; then
    echo "start-time: no player at $tarvex (build with TARVEX_BUILD_DESKTOP=ON)" >&2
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

launch  # warms the disk cache and checks that a session runs at all
[[ -f $work/dumps/frame-000001.png ]] || { echo "start-time: no title frame drawn" >&2; exit 1; }
grep -q '"TitleLayer"' "$work/dumps/frame-000001.json" ||
    { echo "start-time: frame 1 is not the title" >&2; exit 1; }

times=()
for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    launch
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000)))
done
printf '%s\n' "${times[@]}" | sort -n | awk '
    { v[NR] = $1 }
    END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.1f\n", m / 1000
        printf "start to first drawn title frame: median %.1f ms over %d runs (min %.1f, max %.1f)\n",
               m / 1000, NR, v[1] / 1000, v[NR] / 1000 > "/dev/stderr"
    }'
