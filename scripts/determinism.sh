#!/usr/bin/env bash
# Determinism: the same seed, clock and script give the same scene dumps and
# screenshots, frame for frame, in every build. Plays two laps of the soak bot
# (title and its exit dialog, the shop, settings and the privacy window, a run
# with jumps, flicks and the pause dialog, the result screen with the rewarded
# video, the move tip) with a dump every few frames in each build, and
# compares every file byte for byte with the first build's, printing the
# first difference.
#
# usage: scripts/determinism.sh [BUILD_DIR...]
#        default: build/release build/sanitize build/clang; a missing one is
#        configured (release: Release; sanitize: Debug with the sanitizers;
#        clang: Release with clang) and its player built.
# env:   DET_FRAMES (default 10800), DET_EVERY (default 15), DET_KEEP=1, JOBS
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
frames=${DET_FRAMES:-10800}
every=${DET_EVERY:-15}
if [ $# -eq 0 ]; then set -- "$root/build/release" "$root/build/sanitize" "$root/build/clang"; fi

configure() {  # a build folder that has no player yet
    local dir=$1 name
    name=$(basename "$dir")
    local args=(-S "$root" -B "$dir" -DTARVEX_BUILD_DESKTOP=ON)
    case $name in
        *sanitize* | *asan*) args+=(-DCMAKE_BUILD_TYPE=Debug -DTARVEX_SANITIZE=ON) ;;
        *clang*) args+=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang
                        -DCMAKE_CXX_COMPILER=clang++) ;;
        *) args+=(-DCMAKE_BUILD_TYPE=Release) ;;
    esac
    cmake "${args[@]}" >/dev/null
}

work=$(mktemp -d -t tarvex-determinism-XXXXXX)
if [ "${DET_KEEP:-0}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi
cat >"$work/store.json" <<'JSON'
{"pass_gdpr_notice": true, "version": "1.0.0", "review": 1, "coin": 200000}
JSON
python3 "$root/scripts/soak_script.py" "$frames" --dump-every "$every" >"$work/session.script"

session=(--headless --frames "$frames" --seed 1 --clock 1700000000 --lang en --frame 1080x1920
         --country JP --timezone Asia/Tokyo --answer 'getAppVersion="1.0.0"'
         --store-seed "$work/store.json" --script "$work/session.script")

# Names the build by what it was configured with.
describe() {
    local cache=$1/CMakeCache.txt
    local compiler type sanitize
    compiler=$(readlink -f "$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")")
    type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$cache")
    sanitize=$(sed -n 's/^TARVEX_SANITIZE:[A-Z]*=//p' "$cache")
    echo "$(basename "$compiler") $type${sanitize:+ sanitize=$sanitize}"
}

first=""
status=0
i=0
for build in "$@"; do
    i=$((i + 1))
    [ -x "$build/desktop/tarvex" ] || configure "$build"
    cmake --build "$build" --target tarvex -j"${JOBS:-6}" >/dev/null
    out=$work/$i
    start=$(date +%s%N)
    # Leak checking is the sanitizer tests' business: at exit the GL driver and
    # SDL's thread-local data of the renderer's opening thread are still held.
    # Any other sanitizer report fails the comparison.
    if ! ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$build/desktop/tarvex" "${session[@]}" \
        --data-dir "$out/data" --dump-dir "$out/dumps" >/dev/null 2>"$out.stderr" ||
        grep -q -e "runtime error" -e "ERROR: AddressSanitizer" "$out.stderr"; then
        echo "$build: the session failed:"
        head -n 20 "$out.stderr" | sed 's/^/    /'
        status=1
        continue
    fi
    count=$(find "$out/dumps" -type f | wc -l)
    echo "$build ($(describe "$build")): $count files in $((($(date +%s%N) - start) / 1000000)) ms"
    if [ -z "$first" ]; then
        first=$out/dumps
        continue
    fi
    if ! diff -q <(cd "$first" && ls) <(cd "$out/dumps" && ls) >/dev/null; then
        echo "  the file lists differ:"
        diff <(cd "$first" && ls) <(cd "$out/dumps" && ls) | head -n 5 | sed 's/^/    /'
        status=1
        continue
    fi
    # frame-NNNNNN sorts by frame: the first difference is the earliest.
    differing=0
    for file in $(cd "$first" && ls); do
        cmp -s "$first/$file" "$out/dumps/$file" && continue
        differing=$((differing + 1))
        if [ $differing = 1 ]; then
            echo "  first difference: $file ($(cmp "$first/$file" "$out/dumps/$file" | sed 's/.*: //'))"
            case $file in
                *.json | *.jsonl)
                    diff <(tr ',' '\n' <"$first/$file") <(tr ',' '\n' <"$out/dumps/$file") |
                        head -n 6 | sed 's/^/    /' ;;
            esac
        fi
    done
    if [ $differing = 0 ]; then
        echo "  identical to the first build, byte for byte"
    else
        echo "  $differing files differ"
        status=1
    fi
done
[ $status = 0 ] && echo "determinism: passed" || echo "determinism: FAILED"
exit $status
