#!/usr/bin/env bash
# Kills one kind of write of the fault driver (fault_writer) with SIGKILL, again and again, and
# checks the files after each kill: the user's file must be the old one or the new one, nothing
# the kill left may trip the next start, and the next write must work.
#
#   kill_harness.sh DRIVER TEMPLATE KIND KILLS [WORK_FOLDER]
#
# First the write is stopped before each of its file operations in turn (fsync, rename, unlink …,
# counted by the driver: FAULT_STOP_AFTER), then it is killed KILLS times at a random moment
# between its "ready" and 1.2 times the time a whole write takes (so some writes end before the
# kill: those must have written the new file). Each run of the driver first checks what the run
# before it left ("cycle"), so every kill costs one process.
#
# Prints one line:
#   result KIND steps=S kills=K old=O new=N lost=L left=F failed=X
# steps: stops before a file operation; kills: random kills that landed inside the write; old/new:
# what the user's file was afterwards; lost: files lost, damaged or neither old nor new (the goal is
# 0); left: kills that left a file beside it; failed: writes that failed or claimed success without
# writing (the goal is 0). Exit status 1 when lost or failed is not 0, 2 when the harness could not
# run.
set -u -o pipefail

if (($# < 4)); then
    echo "usage: $0 DRIVER TEMPLATE KIND KILLS [WORK_FOLDER]" >&2
    exit 2
fi
driver=$1 template=$2 kind=$3 kills=$4
work=${5:-}
own_work=
if [[ -z $work ]]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/faults.XXXXXX")
    own_work=1
fi
folder=$work/$kind
rm -rf "$folder"
mkdir -p "$folder"
writer=
cleanup() {
    if [[ -n $writer ]]; then
        kill -KILL "$writer" 2>/dev/null
        wait "$writer" 2>/dev/null
    fi
    [[ -n $own_work ]] && rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# A killed writer never reaches the leak check; what it would leak is not measured here.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset FAULT_HOLD FAULT_STOP_AFTER

if ! "$driver" prepare "$kind" "$folder" "$template" >"$work/prepare.out" 2>&1; then
    echo "cannot prepare $kind: $(cat "$work/prepare.out")" >&2
    exit 2
fi

# Never written to: reads from it only time out.
exec {pause}<> <(:)
steps=0 randoms=0 old=0 new=0 lost=0 left=0 failed=0
pending= # what the last run was: killed, written
last_us=0

# Counts what the check at the start of a run found about the run before it.
tally() {
    local verdict=$1 leftovers=$2 report=$3
    [[ -z $pending ]] && return
    if [[ $pending == written ]]; then
        if [[ $verdict != new ]]; then
            failed=$((failed + 1))
            echo "$kind: a write that ended well left the $verdict file: $report" >&2
        fi
        return
    fi
    case $verdict in
        old) old=$((old + 1)) ;;
        new) new=$((new + 1)) ;;
        *)
            lost=$((lost + 1))
            echo "$kind: after a kill ($pending): $report" >&2
            ;;
    esac
    ((leftovers > 0)) && left=$((left + 1))
}

# One run of the driver: the check of the last run, then a write, killed DELAY_US microseconds
# after its "ready" when that is not empty. Sets `status` (137: killed) and `ops`.
run_once() {
    local delay_us=$1 line verdict=none leftovers=0 report= started
    local fifo=$work/writer.out fd
    rm -f "$fifo"
    mkfifo "$fifo"
    "$driver" cycle "$kind" "$folder" >"$fifo" 2>"$work/writer.err" &
    writer=$!
    exec {fd}<"$fifo"
    local ready=
    while read -r -t 300 -u "$fd" line; do
        case $line in
            "verdict "*) verdict=${line#verdict } ;;
            "left: "*) leftovers=$((leftovers + 1)) ;;
            "damaged: "*) report+="${line#damaged: }; " ;;
            ready)
                ready=1
                break
                ;;
        esac
    done
    tally "$verdict" "$leftovers" "$report"
    started=$EPOCHREALTIME
    ops=
    local ended=
    if [[ -n $ready && -n $delay_us ]]; then
        # A read that times out waits without starting a process, to the millisecond.
        read -r -t "$((delay_us / 1000000)).$(printf %06d $((delay_us % 1000000)))" -u "$pause" _
        kill -KILL "$writer" 2>/dev/null
    fi
    if [[ -n $ready ]]; then
        while read -r -u "$fd" line; do
            if [[ $line == "done ops="* ]]; then
                ops=${line#done ops=}
                ended=$EPOCHREALTIME
            fi
        done
    fi
    exec {fd}<&-
    { wait "$writer"; } 2>/dev/null
    status=$?
    writer=
    [[ -n $ended ]] && last_us=$((${ended/./} - ${started/./}))
    if [[ -z $ready ]]; then
        echo "$kind: the driver ended before its write (status $status): $(cat "$work/writer.err")" >&2
        exit 2
    fi
    if ((status == 137)); then
        pending=killed
    elif ((status == 0)); then
        pending=written
    else
        failed=$((failed + 1))
        pending=
        echo "$kind: the write failed (status $status): $(cat "$work/writer.err")" >&2
    fi
}

# Two whole writes: how long one takes, and how many file operations it makes.
run_once ""
first_ops=${ops:-0}
run_once ""
whole_us=$last_us
# Some kinds alternate between two writes: each step of the longer one is stopped at.
total_ops=$((${ops:-0} > first_ops ? ${ops:-0} : first_ops))
if ((status != 0)) || [[ -z $ops ]]; then
    echo "$kind: a whole write did not succeed" >&2
    exit 2
fi

for ((n = 1; n <= total_ops; n++)); do
    export FAULT_STOP_AFTER=$n
    run_once ""
    unset FAULT_STOP_AFTER
    steps=$((steps + 1))
done

spread=$((whole_us * 12 / 10 + 100))
for ((i = 1; i <= kills; i++)); do
    delay=$(((RANDOM * 32768 + RANDOM) % spread))
    run_once "$delay"
    [[ $pending == killed ]] && randoms=$((randoms + 1))
    if ((i % 100 == 0)); then
        echo "... $kind: $i of $kills" >&2
    fi
done

# The last run's files, and the start after it.
report=$("$driver" check "$kind" "$folder" 2>&1)
verdict=$(sed -n 's/^verdict //p' <<<"$report")
tally "$verdict" "$(grep -c '^left: ' <<<"$report")" "$(grep '^damaged: ' <<<"$report" | tr '\n' ' ')"

echo "result $kind steps=$steps kills=$randoms old=$old new=$new lost=$lost left=$left failed=$failed"
((lost > 0 || failed > 0)) && exit 1
exit 0
