#!/usr/bin/env bash
# Each kind of write of the fault driver meets a full disk: a small tmpfs, mounted in a private
# mount namespace (it vanishes with this script), filled up after the write's preparations and
# before the write. Then the user's file must be the old one byte for byte, the program must have
# said so in Italian (the text each kind's command shows, below), and once space is freed the
# next write must succeed and give the new file.
#
#   full_disk.sh DRIVER TEMPLATE [KIND...]      default: every kind
#
# Exit status 0 when every kind passed, 1 when one failed, 77 when mounting is not permitted here
# (not root, no mount namespaces): the test is then skipped, and says why.
set -u -o pipefail

driver=$1 template=$2
shift 2
kinds=("$@")
if ((${#kinds[@]} == 0)); then
    kinds=(settings pedal station player-open save save-as compact setlist merge)
fi

if [[ -z ${FAULTS_IN_NAMESPACE:-} ]]; then
    if ! unshare -m --propagation private true 2>/dev/null; then
        echo "SKIP: no private mount namespace here (unshare -m needs root or CAP_SYS_ADMIN)"
        exit 77
    fi
    FAULTS_IN_NAMESPACE=1 exec unshare -m --propagation private "$0" "$driver" "$template" \
        "${kinds[@]}"
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mountpoint=$(mktemp -d "${TMPDIR:-/tmp}/full_disk.XXXXXX")
if ! mount -t tmpfs -o size=16m tmpfs "$mountpoint" 2>/dev/null; then
    rmdir "$mountpoint"
    echo "SKIP: mounting a tmpfs is not permitted here"
    exit 77
fi
trap 'umount "$mountpoint"; rmdir "$mountpoint"' EXIT

# What each kind's command says when its write fails (empty: the program's function only
# returns that it failed, and its caller decides what to say).
declare -A said=(
    [settings]="Impossibile salvare le impostazioni nel file"
    [pedal]=""
    [station]=""
    [player-open]="Il disco è pieno"
    [save]="Le modifiche non sono andate perse"
    [save-as]="Le modifiche non sono andate perse"
    [compact]="Le modifiche non sono andate perse"
    [setlist]="La scaletta non è stata modificata: nessuna posizione è stata scritta."
    [merge]="L'unione degli archivi non è riuscita: nessuna canzone è stata aggiunta."
)

failures=0
fail() {
    echo "FAIL $kind: $*"
    failures=$((failures + 1))
}

for kind in "${kinds[@]}"; do
    folder=$mountpoint/$kind
    mkdir -p "$folder"
    if ! "$driver" prepare "$kind" "$folder" "$template" >/dev/null 2>&1 ||
        ! "$driver" write "$kind" "$folder" >/dev/null 2>&1 ||
        ! "$driver" write "$kind" "$folder" >/dev/null 2>&1; then
        fail "the writes before the disk filled up failed"
        continue
    fi
    "$driver" check "$kind" "$folder" >/dev/null 2>&1

    # The write with the disk filled up between its preparations and the write itself.
    fifo=$mountpoint/out go=$mountpoint/go
    rm -f "$fifo" "$go"
    mkfifo "$fifo" "$go"
    FAULT_HOLD=1 "$driver" write "$kind" "$folder" <"$go" >"$fifo" 2>"$mountpoint/err" &
    writer=$!
    # In the order the driver opens them: its input first.
    exec {in}>"$go" {out}<"$fifo"
    read -r -t 300 -u "$out" line
    if [[ $line != ready ]]; then
        fail "the write did not get ready: $line $(cat "$mountpoint/err")"
        exec {out}<&- {in}>&-
        wait "$writer"
        continue
    fi
    dd if=/dev/zero of="$mountpoint/filler" bs=64k status=none 2>/dev/null
    dd if=/dev/zero of="$mountpoint/filler2" bs=1 status=none 2>/dev/null
    echo go >&"$in"
    output=$(cat <&"$out")
    exec {out}<&- {in}>&-
    wait "$writer"
    status=$?
    messages=$(grep '^message: ' <<<"$output")
    expected=${said[$kind]}
    if [[ -n $expected ]]; then
        ((status == 4)) || fail "status $status instead of 4 (failed, and said so): $output"
        grep -qF "$expected" <<<"$messages" || fail "the message lacks \"$expected\": $messages"
    else
        ((status == 5)) || fail "status $status instead of 5 (failed, returned false): $output"
    fi
    # The file as the failed write left it; the program's next start comes once there is space.
    report=$(FAULT_NO_START=1 "$driver" check "$kind" "$folder" 2>&1)
    grep -qx 'verdict old' <<<"$report" || fail "after the full disk: $report"

    # Space again: the next write works and gives the new file.
    rm -f "$mountpoint/filler" "$mountpoint/filler2"
    "$driver" write "$kind" "$folder" >"$mountpoint/again" 2>&1 ||
        fail "the write after space was freed: $(cat "$mountpoint/again")"
    report=$("$driver" check "$kind" "$folder" 2>&1)
    grep -qx 'verdict new' <<<"$report" || fail "the write after space was freed: $report"
    echo "$kind: status $status; ${messages:-no message}"
done

if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
echo "every kind kept its file on a full disk"
