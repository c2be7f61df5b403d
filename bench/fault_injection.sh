#!/usr/bin/env bash
# Fault injection on every write of a user's file, in big counts: each kind of write of the fault
# driver (tests/faults/fault_writer.cpp) is stopped before each of its file operations and then
# killed with SIGKILL at KILLS random moments, and its files checked after each kill
# (tests/faults/kill_harness.sh); then every kind meets a full disk (tests/faults/full_disk.sh,
# root only). Prints a table: per kind the stops at a file operation, the random kills that landed
# inside the write, what the user's file was afterwards (old, new), the files lost or damaged (the
# goal is 0), the kills that left a file behind, and the writes that failed.
#
#   bench/fault_injection.sh [KILLS] [BUILD_DIR] [KIND...]   default: 1000 kills per kind, "build"
#
# A kill that comes after the write has ended counts as a completed write, whose file the next
# check holds to be the new one; in a Release build the small writes take milliseconds, so most
# random kills of them come too late, and the steps (a stop before each file operation) are what
# covers every point of such a write.
#
# Build the driver first: cmake --build BUILD_DIR --target fault_writer archive_template (a Release
# build is several times quicker; a thousand kills of every kind take about an hour in Debug).
# Exit status 1 when a file was lost or a write failed, 2 when the harness could not run.
set -u -o pipefail

kills=${1:-1000}
build=${2:-build}
shift 2 2>/dev/null || shift $#
kinds=("$@")
if ((${#kinds[@]} == 0)); then
    kinds=(settings pedal station player-open save save-as compact setlist merge)
fi
here=$(cd "$(dirname "$0")/.." && pwd)
driver=$build/bin/fault_writer
template=$build/bin/vuoto.vdr
if [[ ! -x $driver || ! -f $template ]]; then
    echo "$driver or $template is missing: build fault_writer and archive_template in $build" >&2
    exit 2
fi

status=0
results=()
started=$SECONDS
for kind in "${kinds[@]}"; do
    line=$("$here/tests/faults/kill_harness.sh" "$driver" "$template" "$kind" "$kills" 2>&1 |
        tee -a /dev/stderr | grep '^result ')
    code=$?
    if [[ -z $line ]]; then
        echo "$kind: the harness did not run" >&2
        status=2
        continue
    fi
    results+=("$line")
    grep -q 'lost=0 .*failed=0' <<<"$line" || status=1
done

echo
printf '%-12s %6s %6s %6s %6s %6s %6s %7s\n' kind steps kills old new lost left failed
for line in "${results[@]}"; do
    read -r _ kind rest <<<"$line"
    declare -A v=()
    for pair in $rest; do
        v[${pair%%=*}]=${pair#*=}
    done
    printf '%-12s %6s %6s %6s %6s %6s %6s %7s\n' "$kind" "${v[steps]}" "${v[kills]}" "${v[old]}" \
        "${v[new]}" "${v[lost]}" "${v[left]}" "${v[failed]}"
done
echo "$((SECONDS - started)) s"

echo
"$here/tests/faults/full_disk.sh" "$driver" "$template" "${kinds[@]}"
disk=$?
((disk == 1)) && status=1
exit $status
