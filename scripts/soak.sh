#!/usr/bin/env bash
# The soak: an hour of game time (216000 frames at 1/60 s) played headless by
# the bot of scripts/soak_script.py through every screen, played as:
#   checked  dumps at the bot's checkpoints, each compared with the screen the
#            bot expects, so a bot out of step with the game fails the soak;
#   memory   three times, no dumps (nothing is drawn, as on a phone the
#            drawing is the GPU's), with --memory-log: peak RSS, the growth
#            of the heap in use between the first and the last ten minutes
#            (limit 1 MB) and the slope of a line fitted to it after the
#            first ten minutes (limit below 1 MB an hour), the smallest of
#            the three runs judged for each.
# The host logs of every run must be identical: the same session.
#
# usage: scripts/soak.sh [BUILD_DIR]   (default build/release; built if needed)
# env:   SOAK_FRAMES (default 216000), SOAK_KEEP=1 keeps the work folder, JOBS
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
frames=${SOAK_FRAMES:-216000}
player=$build/desktop/tarvex

if [ ! -x "$player" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEX_BUILD_DESKTOP=ON >/dev/null
fi
cmake --build "$build" --target tarvex -j"${JOBS:-6}" >/dev/null

work=$(mktemp -d -t tarvex-soak-XXXXXX)
if [ "${SOAK_KEEP:-0}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi

# A returning player with coins to spend, so the shop buys from the start.
cat >"$work/store.json" <<'JSON'
{"pass_gdpr_notice": true, "version": "1.0.0", "review": 1, "coin": 200000}
JSON
python3 "$root/scripts/soak_script.py" "$frames" --checkpoints >"$work/checked.script"
python3 "$root/scripts/soak_script.py" "$frames" >"$work/memory.script"
head -n 1 "$work/memory.script"

session=(--headless --frames "$frames" --seed 1 --clock 1700000000 --lang en --frame 1080x1920
         --country JP --timezone Asia/Tokyo --answer 'getAppVersion="1.0.0"'
         --store-seed "$work/store.json")

status=0
start=$(date +%s%N)
"$player" "${session[@]}" --data-dir "$work/checked" --script "$work/checked.script" \
    --dump-dir "$work/checked/dumps" --memory-log "$work/checked.memory.jsonl" >/dev/null
echo "checked run: $((($(date +%s%N) - start) / 1000000)) ms wall"
python3 "$root/scripts/soak_script.py" check "$work/checked.script" "$work/checked/dumps" ||
    status=1
echo "  peak RSS with the renderer: $(python3 -c "import json,sys
print(max(json.loads(l)['peak_kb'] for l in open(sys.argv[1])))" "$work/checked.memory.jsonl") kB"

memory_logs=()
for run in 1 2 3; do
    start=$(date +%s%N)
    "$player" "${session[@]}" --data-dir "$work/memory$run" --script "$work/memory.script" \
        --memory-log "$work/memory$run.jsonl" >/dev/null
    echo "memory run $run: $((($(date +%s%N) - start) / 1000000)) ms wall"
    memory_logs+=("$work/memory$run.jsonl")
    for log in analytics.jsonl leaderboard.jsonl notifications.jsonl; do
        if ! cmp -s "$work/checked/$log" "$work/memory$run/$log"; then
            echo "memory run $run differs from the checked run in $log: not the same session"
            status=1
        fi
    done
done
python3 "$root/scripts/soak_script.py" memory "${memory_logs[@]}" || status=1

[ $status = 0 ] && echo "soak: passed" || echo "soak: FAILED"
exit $status
