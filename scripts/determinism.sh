#!/usr/bin/env bash
# Determinism: the same seed, clock and script give the same scene dumps,
# screenshots, host log and store, frame for frame, in every build. Plays two
# laps of the soak bot (title and its exit dialog, the shop, settings and the
# privacy window, a run with jumps, flicks and the pause dialog, the result
# screen with the rewarded video, the move tip) with a dump every few frames in
# each build, and compares every file byte for byte with the first build's,
# printing the first difference.
#
# A build for another processor (a cross build, run through its emulator)
# shares the first build's packaged files. Its scene dumps, host log and store
# must still be the same bytes; its screenshots only within a tolerance, as
# each processor's software rasteriser rounds its own way: no channel further
# apart than DET_PNG_TOLERANCE, at most DET_PNG_SHARE percent of a picture's
# pixels different at all.
#
# usage: scripts/determinism.sh [BUILD_DIR...]
#        default: build/release build/sanitize build/clang; a missing one is
#        configured (release: Release; sanitize: Debug with the sanitizers;
#        clang: Release with clang; arm64: the arm64 preset's cross build,
#        sharing build/release's packaged files) and its player built.
# env:   DET_FRAMES (default 10800), DET_EVERY (default 15), DET_KEEP=1, JOBS,
#        DET_PNG_TOLERANCE (default 4), DET_PNG_SHARE (default 10)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
frames=${DET_FRAMES:-10800}
every=${DET_EVERY:-15}
png_tolerance=${DET_PNG_TOLERANCE:-4}
png_share=${DET_PNG_SHARE:-10}
if [ $# -eq 0 ]; then set -- "$root/build/release" "$root/build/sanitize" "$root/build/clang"; fi

configure() {  # a build folder that has no player yet
    local dir=$1 name
    name=$(basename "$dir")
    local args=(-S "$root" -B "$dir" -DTARVEX_BUILD_DESKTOP=ON)
    case $name in
        *sanitize* | *asan*) args+=(-DCMAKE_BUILD_TYPE=Debug -DTARVEX_SANITIZE=ON) ;;
        *clang*) args+=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang
                        -DCMAKE_CXX_COMPILER=clang++) ;;
        *arm64* | *aarch64*) args+=(-DCMAKE_BUILD_TYPE=Release -DTARVEX_BUILD_BENCH=OFF
                        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake"
                        -DTARVEX_HOST_BUILD_DIR="$root/build/release") ;;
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

cached() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }
# What CMake found out about the build's compiler and processor.
detected() { sed -n "s/^set($2 \"\\(.*\\)\")\$/\\1/p" "$1"/CMakeFiles/*/"$3" | head -n 1; }
processor() { detected "$1" CMAKE_SYSTEM_PROCESSOR CMakeSystem.cmake; }

# Names the build by what it was configured with.
describe() {
    local compiler type sanitize
    compiler=$(readlink -f "$(detected "$1" CMAKE_CXX_COMPILER CMakeCXXCompiler.cmake)")
    type=$(cached "$1" CMAKE_BUILD_TYPE)
    sanitize=$(cached "$1" TARVEX_SANITIZE)
    echo "$(basename "$compiler") $type${sanitize:+ sanitize=$sanitize} $(processor "$1")"
}

# The picture comparison is a host program: from the first build that is not
# a cross build.
png_diff=""
pictures() {  # FIRST_DUMPS OTHER_DUMPS BUILD...
    local a=$1 b=$2
    shift 2
    if [ -z "$png_diff" ]; then
        local build
        for build in "$@"; do
            [ -n "$(cached "$build" CMAKE_CROSSCOMPILING_EMULATOR)" ] && continue
            cmake --build "$build" --target tarvex_png_diff -j"${JOBS:-6}" >/dev/null
            png_diff=$build/tools/tarvex_png_diff
            break
        done
        [ -n "$png_diff" ] || { echo "no native build to compare pictures with" >&2; exit 1; }
    fi
    "$png_diff" --tolerance "$png_tolerance" --max-share "$png_share" "$a" "$b"
}

# The dumps in frame order, then the store's folder.
list() { (cd "$1" && ls -p | grep -v /; ls data | sed 's|^|data/|'); }

for build in "$@"; do
    [ -x "$build/desktop/tarvex" ] || configure "$build"
done
builds=("$@")

first=""
first_processor=""
status=0
i=0
for build in "$@"; do
    i=$((i + 1))
    cmake --build "$build" --target tarvex -j"${JOBS:-6}" >/dev/null
    out=$work/$i
    # A cross build's player runs through its emulator.
    read -r -a emulator <<<"$(cached "$build" CMAKE_CROSSCOMPILING_EMULATOR | tr ';' ' ')"
    start=$(date +%s%N)
    # Leak checking is the sanitizer tests' business: at exit the GL driver and
    # SDL's thread-local data of the renderer's opening thread are still held.
    # Any other sanitizer report fails the comparison.
    if ! ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "${emulator[@]}" "$build/desktop/tarvex" "${session[@]}" \
        --data-dir "$out/data" --dump-dir "$out/dumps" >/dev/null 2>"$out.stderr" ||
        grep -q -e "runtime error" -e "ERROR: AddressSanitizer" "$out.stderr"; then
        echo "$build: the session failed:"
        head -n 20 "$out.stderr" | sed 's/^/    /'
        status=1
        continue
    fi
    # The store and the notifications file sit beside the dumps.
    mv "$out/data" "$out/dumps/data"
    count=$(find "$out/dumps" -type f | wc -l)
    echo "$build ($(describe "$build")): $count files in $((($(date +%s%N) - start) / 1000000)) ms"
    if [ -z "$first" ]; then
        first=$out/dumps
        first_processor=$(processor "$build")
        continue
    fi
    if ! diff -q <(list "$first") <(list "$out/dumps") >/dev/null; then
        echo "  the file lists differ:"
        diff <(list "$first") <(list "$out/dumps") | head -n 5 | sed 's/^/    /'
        status=1
        continue
    fi
    same_processor=1
    [ "$(processor "$build")" = "$first_processor" ] || same_processor=0
    # frame-NNNNNN sorts by frame: the first difference is the earliest.
    differing=0
    for file in $(list "$first"); do
        [ $same_processor = 0 ] && [[ $file == *.png ]] && continue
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
        if [ $same_processor = 1 ]; then
            echo "  identical to the first build, byte for byte"
        else
            echo "  scene dumps, host log and store identical to the first build, byte for byte"
        fi
    else
        echo "  $differing files differ"
        status=1
    fi
    if [ $same_processor = 0 ]; then
        echo "  pictures against the first build's ($first_processor):"
        pictures "$first" "$out/dumps" "${builds[@]}" | sed 's/^/    /' || status=1
    fi
done
[ $status = 0 ] && echo "determinism: passed" || echo "determinism: FAILED"
exit $status
