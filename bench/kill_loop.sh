#!/usr/bin/env bash
# Kills the player's writes at random moments and checks after every kill that no file was
# damaged: settings saves, replacements of the working copy and genre filters, in turn, each
# written by bench_kill_writer with the player's own code until a SIGKILL lands inside it.
#
#   bench/kill_loop.sh [KILLS] [BUILD_DIR]      default: 500 kills, build dir "build"
#
# The kill comes at a random moment of the writer's loop (from 0 to the time one pass of it takes,
# at least 20 ms), once the writer says its loop runs, so a busy machine only makes the run
# longer. After each kill the writer's check of that kind says whether the files are sound (see
# bench/kill_check.h). Prints a table per kind: kills, kills that left a file behind (a
# journal, a temporary file: the kill landed inside a write), damaged files and writers that
# failed by themselves. Exit status 1 when a file was damaged or a writer failed, 2 when the loop
# itself could not run. Not part of the tests: it takes minutes, and a Release build is quicker.
set -u -o pipefail

kills=${1:-500}
build=${2:-build}
driver=$build/bin/bench_kill_writer
if [[ ! -x $driver ]]; then
    echo "$driver is missing: build the target bench_kill_writer in $build" >&2
    exit 2
fi
if ! [[ $kills =~ ^[0-9]+$ ]]; then
    echo "usage: $0 [KILLS] [BUILD_DIR]" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kill_loop.XXXXXX")
writer=
cleanup() {
    if [[ -n $writer ]]; then
        kill -KILL "$writer" 2>/dev/null
        wait "$writer" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# In a sanitizer build: a killed writer never reaches the leak check, and what the check leaks is
# not what this loop measures.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

kinds=(settings working-copy genre-filter)
declare -A runs left damaged failed
for kind in "${kinds[@]}"; do
    if ! "$driver" prepare "$kind" "$work/$kind"; then
        echo "cannot prepare the folder for $kind" >&2
        exit 2
    fi
    runs[$kind]=0 left[$kind]=0 damaged[$kind]=0 failed[$kind]=0
done

ready_limit=120 # seconds a writer may take to start its loop on a busy machine
started=$SECONDS
for ((i = 1; i <= kills; i++)); do
    kind=${kinds[(i - 1) % 3]}
    folder=$work/$kind
    coproc WRITER { exec "$driver" write "$kind" "$folder" 2>"$work/writer.err"; }
    writer=$WRITER_PID
    line=
    delay=0
    read -r -t "$ready_limit" -u "${WRITER[0]}" line
    got=$? # above 128 on a time-out; otherwise the line, or the end of a writer that failed
    if ((got == 0)) && [[ $line == ready* ]]; then
        period=${line#ready }
        spread=$((period > 20 ? period : 20))
        delay=$((RANDOM * 32768 + RANDOM))
        delay=$((delay % (spread + 1)))
        sleep "$((delay / 1000)).$(printf %03d $((delay % 1000)))"
        kill -KILL "$writer" 2>/dev/null
    elif ((got > 128)); then
        echo "kill $i ($kind): the writer did not start its loop within ${ready_limit} s" >&2
        exit 2
    fi
    # The shell's own notice of a job ended by a signal is not wanted here.
    { wait "$writer"; } 2>/dev/null
    status=$?
    writer=
    runs[$kind]=$((runs[$kind] + 1))
    if ((status != 137)); then
        failed[$kind]=$((failed[$kind] + 1))
        echo "kill $i ($kind): the writer failed by itself (status $status): $(cat "$work/writer.err")"
    fi

    report=$("$driver" check "$kind" "$folder" 2>"$work/check.err")
    status=$?
    summary=$(grep '^summary ' <<<"$report")
    if ((status == 2)) || [[ -z $summary ]]; then
        echo "kill $i ($kind): the check could not run: $report $(cat "$work/check.err")" >&2
        exit 2
    fi
    read -r _ bad behind <<<"$summary"
    damaged[$kind]=$((damaged[$kind] + bad))
    left[$kind]=$((left[$kind] + (behind > 0 ? 1 : 0)))
    if ((bad > 0)); then
        echo "kill $i ($kind) after ${delay} ms:"
        grep '^damaged: ' <<<"$report" | sed 's/^/    /'
    fi
    if ((i % 50 == 0)); then
        echo "... $i of $kills kills, $((SECONDS - started)) s" >&2
    fi
done

echo
printf '%-14s %7s %13s %9s %9s\n' kind kills "left a file" damaged "failed"
total_damaged=0
total_failed=0
for kind in "${kinds[@]}"; do
    printf '%-14s %7d %13d %9d %9d\n' "$kind" "${runs[$kind]}" "${left[$kind]}" \
        "${damaged[$kind]}" "${failed[$kind]}"
    total_damaged=$((total_damaged + damaged[$kind]))
    total_failed=$((total_failed + failed[$kind]))
done
echo "$kills kills in $((SECONDS - started)) s"
if ((total_damaged > 0 || total_failed > 0)); then
    exit 1
fi
