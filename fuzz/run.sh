#!/usr/bin/env bash
# Builds the fuzz targets (the "fuzz" preset), replays every committed corpus,
# then fuzzes each target for SECONDS (default 30). Exits non-zero when any
# input crashes a target; the input is kept under <build>/fuzz-crashes/.
#
#   fuzz/run.sh [SECONDS]
#
# Environment:
#   TARVEX_FUZZ_BUILD    build folder (default build/fuzz)
#   TARVEX_FUZZ_TARGETS  the targets to run, space-separated (default: all)
#   TARVEX_FUZZ_JOBS     fuzzing processes per target (default 1)
#   TARVEX_BUILD_JOBS    parallel compile jobs (default: the number of CPUs)
#
# Corpus files ending in .hex hold binary inputs written as hex digits; they
# are turned back into bytes before use. New inputs the fuzzer finds go to
# <build>/fuzz-corpus/<target>/, never into the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
build=${TARVEX_FUZZ_BUILD:-build/fuzz}
jobs=${TARVEX_FUZZ_JOBS:-1}

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target tarvex_fuzz -j "${TARVEX_BUILD_JOBS:-$(nproc)}"

# The targets write scratch files for every input: keep them off the disk.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

unhex() {
    local hex
    hex=$(tr -d ' \t\r\n' <"$1")
    printf '%b' "$(sed 's/../\\x&/g' <<<"$hex")" >"$2"
}

# Committed seeds and regressions, as the targets read them.
seeds_of() {
    local target=$1 out="$build/fuzz-seeds/$1" file name
    rm -rf "$out" && mkdir -p "$out"
    for file in fuzz/corpus/"$target"/*; do
        [[ -f $file ]] || continue
        name=$(basename "$file")
        if [[ $name == *.hex ]]; then unhex "$file" "$out/${name%.hex}"; else cp "$file" "$out/"; fi
    done
    echo "$out"
}

stat_of() {
    sed -n "s/^stat::$1: *//p" "$2" | tail -n 1
}

if [[ -n ${TARVEX_FUZZ_TARGETS:-} ]]; then
    read -r -a targets <<<"$TARVEX_FUZZ_TARGETS"
else
    targets=()
    for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

failed=()
summary=()
for target in "${targets[@]}"; do
    exe="$build/fuzz/fuzz_$target"
    if [[ ! -x $exe ]]; then
        echo "== $target: not built (see the configure output); skipped"
        summary+=("$(printf '%-14s %s' "$target" "not built")")
        continue
    fi
    seeds=$(seeds_of "$target")
    work="$build/fuzz-corpus/$target"
    crashes="$build/fuzz-crashes/$target"
    log="$build/fuzz-logs/$target.log"
    mkdir -p "$work" "$crashes" "$(dirname "$log")"
    dict=()
    [[ -f fuzz/dict/$target.dict ]] && dict=(-dict="fuzz/dict/$target.dict")

    echo "== $target: replaying $(ls "$seeds" | wc -l) committed inputs"
    if ! "$exe" -runs=0 -timeout=10 -artifact_prefix="$crashes/" "${dict[@]}" "$seeds" \
        >"$log.replay" 2>&1; then
        tail -n 30 "$log.replay"
        failed+=("$target (replay)")
        summary+=("$(printf '%-14s %s' "$target" "CRASH on a committed input")")
        continue
    fi

    echo "== $target: fuzzing for $seconds s"
    parallel=()
    [[ $jobs -gt 1 ]] && parallel=(-fork="$jobs")
    if "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
        -artifact_prefix="$crashes/" "${parallel[@]}" "${dict[@]}" "$work" "$seeds" >"$log" 2>&1; then
        result=ok
    else
        tail -n 40 "$log"
        failed+=("$target")
        result="CRASH (input in $crashes)"
    fi
    runs=$(stat_of number_of_executed_units "$log")
    if [[ -z $runs ]]; then  # fork mode reports its own total
        runs=$(sed -n 's/^#\([0-9]*\).*DONE.*/\1/p' "$log" | tail -n 1)
    fi
    per_second=$(stat_of average_exec_per_sec "$log")
    summary+=("$(printf '%-14s %-9s %12s execs %8s/s  corpus %5s' "$target" "$result" \
        "${runs:-?}" "${per_second:-?}" "$(ls "$work" | wc -l)")")
done

echo
echo "fuzz summary ($seconds s per target, $jobs process(es) each):"
printf '  %s\n' "${summary[@]}"
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
