#!/usr/bin/env bash
# Runs every fuzz target (or those named after the budget) for SECONDS_PER_TARGET seconds each
# (60 by default), one after the other, and prints what each did.
#
#   fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]
#
# Builds the targets with clang, libFuzzer, AddressSanitizer and UBSan in build-fuzz (or
# $VANDRELO_FUZZ_BUILD); installs nothing (scripts/install-deps.sh brings clang). Each target runs
# on a copy of its kept corpus in the build folder, so that the inputs it finds stay out of the
# repository; a crash or hang is written there as crash-*, timeout-* or oom-*, to be minimised
# (fuzz_<name> -minimize_crash=1 -runs=10000 INPUT) and kept in fuzz/corpus/<name>/ once fixed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${VANDRELO_FUZZ_BUILD:-$root/build-fuzz}")
budget=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(settings wav_header archive_open jet_stream jet_helper mp3_naming mp3_tags midi)
fi
case $budget in
    '' | *[!0-9]*) echo "usage: $0 [SECONDS_PER_TARGET] [TARGET...]" >&2; exit 2 ;;
esac

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANDRELO_FUZZ=ON -DBUILD_TESTING=OFF -DVANDRELO_BENCH=OFF "${launcher[@]}" >/dev/null || exit 1
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}" || exit 1

# A hang is an input that takes longer than this; the Jet helper's reading has a limit of its own
# (3 s) that must end it first.
hang_seconds=10
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export VANDRELO_SHARED_TESTDATA=${VANDRELO_SHARED_TESTDATA:-$root/../shared/testdata}
export VANDRELO_FUZZ_JET_STATS=1

status=0
rows=()
for name in "${targets[@]}"; do
    work=$build/fuzz-runs/$name
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/found"
    cp -r "$root/fuzz/corpus/$name/." "$work/corpus/"
    log=$work/log.txt
    echo "== $name: $budget s" >&2
    (cd "$work/found" && "$build/fuzz/fuzz_$name" -max_total_time="$budget" \
        -timeout=$hang_seconds -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$work/found/" "$work/corpus" >"$log" 2>&1)
    code=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    crashes=$(find "$work/found" -name 'crash-*' -o -name 'oom-*' -o -name 'leak-*' | wc -l)
    hangs=$(find "$work/found" -name 'timeout-*' -o -name 'slow-unit-*' | wc -l)
    # A run ended by a fault leaves no final statistics; the last status line has the count.
    if [ -z "$executions" ]; then
        executions=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
    fi
    if [ "$code" -ne 0 ] && [ "$crashes" -eq 0 ] && [ "$hangs" -eq 0 ]; then
        crashes=1  # ended by a fault that wrote no input (see the log)
    fi
    if [ "$crashes" -gt 0 ] || [ "$hangs" -gt 0 ]; then
        status=1
        echo "   faults of $name: $work/found (log: $log)" >&2
    fi
    rows+=("$(printf '%-14s %12s %8s %6s' "$name" "${executions:-?}" "$crashes" "$hangs")")
done

printf '%-14s %12s %8s %6s\n' target executions crashes hangs
printf '%s\n' "${rows[@]}"
exit $status
