#!/usr/bin/env bash
# The two programs on a fresh Debian 12 machine, as a chroot made by debootstrap (run as root):
#
#   sudo bash scripts/check-fresh-debian.sh [package|clone|all]
#
# package: the Debian package built by scripts/package-deb.sh is installed with apt on a fresh
#   system (apt resolves its declared dependencies from Debian); the player and the editor are
#   started under Xvfb from the Exec lines of their desktop entries, as a performer (not root), and
#   photographed; the desktop must name the editor for the archives' type.
# clone: a performer clones the project (HEAD of the current branch) and runs
#   scripts/run-player.sh on a fresh system, under Xvfb with a JACK dummy server; as soon as the
#   player's window shows, Page Down is pressed and the player's ports are recorded until the first
#   song is heard. The times from the clone to the first song are printed, step by step.
#
# The debootstrap is made once, in DEBIAN_ROOT (default build-debian12/root, a git-ignored
# folder), and never changed afterwards: each part works in a fresh copy of it, so that nothing
# one run installs shortens the next. apt's downloads are kept between runs (build-debian12/apt-
# archives, mounted as the copies' /var/cache/apt/archives): only the first run downloads.
# Screenshots land in /tmp/deb12-*.png, the logs in build-debian12/.
#
# Il sistema Debian 12 "appena installato" è una chroot di debootstrap (minbase): il controllo
# installa il pacchetto, avvia i due programmi dalle loro voci del desktop e misura il tempo dal
# clone del progetto al primo brano ascoltato con scripts/run-player.sh.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-all}
case $what in package | clone | all) ;; *) echo "use: $0 [package|clone|all]" >&2; exit 2 ;; esac
[ "$(id -u)" -eq 0 ] || { echo "run as root (debootstrap and chroot)" >&2; exit 2; }

base=${DEBIAN_ROOT:-$repo/build-debian12/root}
state=$(dirname "$base")
archives=$state/apt-archives
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
performer=musicista  # a performer is not root: the programs and run-player.sh run as this user
limit=120            # seconds to wait for a window or a sound: a busy machine is slow, not wrong
shots=/tmp
mkdir -p "$state" "$archives"

# --- the fresh system, once ------------------------------------------------------------------------
if [ ! -x "$base/usr/bin/apt-get" ]; then
    command -v debootstrap > /dev/null || apt-get install -y -q debootstrap
    echo "debootstrap bookworm (minbase) into $base"
    debootstrap --variant=minbase bookworm "$base" "$mirror" > "$state/debootstrap.log" 2>&1 ||
        { tail -n 20 "$state/debootstrap.log"; exit 1; }
fi

# --- mounts, processes and their end ---------------------------------------------------------------
mounts=()       # mounted inside a copy, unmounted in reverse order at the end
pids=()         # what this script started, ended at the end
target=         # the copy in use
finish() {
    local pid i p
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    # Anything still running inside the copy (a program started by another) holds its mounts.
    if [ -n "$target" ]; then
        for p in /proc/[0-9]*; do
            [ "$(readlink "$p/root" 2> /dev/null)" = "$target" ] && kill "${p#/proc/}" 2> /dev/null
        done
        sleep 1
    fi
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" 2> /dev/null || umount -l "${mounts[i]}" 2> /dev/null || true
    done
    mounts=()
    pids=()
}
trap finish EXIT

mount_in() {  # mount_in MOUNT-ARGUMENTS... MOUNT-POINT
    local point=${*: -1}
    mkdir -p "$point"
    mount "$@"
    mounts+=("$point")
}

# fresh_copy NAME: a copy of the untouched debootstrap, with /proc, /sys, /dev/pts, its own /dev/shm
# (JACK's shared memory, apart from the host's servers) and the shared download cache mounted, and
# the performer's account.
fresh_copy() {
    target=$state/$1
    if [ -e "$target" ]; then
        if findmnt -rn -o TARGET | grep -q "^$target/"; then
            echo "$target still has mounts: unmount them first" >&2
            exit 1
        fi
        rm -rf --one-file-system "$target"
    fi
    cp -a "$base" "$target"
    mount_in -t proc proc "$target/proc"
    mount_in --bind /sys "$target/sys"
    mount_in --bind /dev/pts "$target/dev/pts"
    mount_in -t tmpfs -o mode=1777 shm "$target/dev/shm"
    mount_in --bind "$archives" "$target/var/cache/apt/archives"
    cp /etc/resolv.conf "$target/etc/resolv.conf"
    # The machine's own name, as an installed system has it (sudo looks it up).
    grep -qw "$(hostname)" "$target/etc/hosts" 2> /dev/null ||
        echo "127.0.1.1 $(hostname)" >> "$target/etc/hosts"
    # As in any chroot: packages must not start services here (they would outlive the check).
    printf '#!/bin/sh\nexit 101\n' > "$target/usr/sbin/policy-rc.d"
    chmod 755 "$target/usr/sbin/policy-rc.d"
    in_root useradd -m -s /bin/bash -u 1000 "$performer"
    mkdir -p "$target/run/user/1000" "$target/tmp/.X11-unix"
    chmod 1777 "$target/tmp/.X11-unix"
    in_root chown "$performer:" /run/user/1000
    chmod 700 "$target/run/user/1000"
}

in_root() {  # a command as root in the copy, with a plain environment
    chroot "$target" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}
as_performer() {  # a command as the performer in the copy, in the home folder, on the display
    ${replace_shell:-} chroot --userspec="$performer:$performer" "$target" /usr/bin/env -i \
        PATH=/usr/local/bin:/usr/bin:/bin HOME="/home/$performer" USER="$performer" \
        LOGNAME="$performer" LANG=C.UTF-8 DISPLAY="${DISPLAY:-}" XDG_RUNTIME_DIR=/run/user/1000 \
        DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/no-bus \
        /bin/bash -c 'cd && exec "$@"' performer "$@"
}

# spawn COMMAND...: as_performer in the background, its process id (the program's own, so that a
# signal reaches the program) kept in pids.
spawn() {
    (replace_shell="exec" && as_performer "$@") &
    pids+=($!)
}

# waits_for SECONDS COMMAND...: the command every 0.2 s until it succeeds, for at most SECONDS.
waits_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}
now() { echo "$EPOCHREALTIME"; }
took() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

# start_jack: a JACK dummy server of the performer's, under the default name (the only one in this
# copy's /dev/shm), without real-time scheduling (the chroot's user has no rights for it).
start_jack() {
    spawn jackd -r -d dummy -r 48000 -p 512 > "$target/tmp/jackd.log" 2>&1
    waits_for 30 as_performer env JACK_NO_START_SERVER=1 jack_lsp > /dev/null 2>&1 ||
        { cat "$target/tmp/jackd.log"; echo "the JACK dummy server did not start" >&2; exit 1; }
}

# window TITLE [USE]: the id of the visible window whose whole title is TITLE, within $limit s.
# USE is the command that runs xdotool (in the copy or on the host).
window() {
    local title=$1 use=${2-as_performer} id deadline=$((SECONDS + limit))
    while [ "$SECONDS" -lt "$deadline" ]; do
        id=$($use xdotool search --onlyvisible --name "^$title\$" 2> /dev/null | head -n1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    return 1
}

# desktop_command ENTRY: the words of the entry's Exec line without its field codes (%f ...).
desktop_command() {
    local word words=()
    for word in $(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$target$1" | head -n1); do
        case $word in %*) ;; *) words+=("$word") ;; esac
    done
    echo "${words[@]}"
}

# stop_last: ends the program started last and waits until it has gone (and its windows with it).
stop_last() {
    local pid=${pids[-1]}
    kill "$pid" 2> /dev/null || true
    gone() { ! kill -0 "$pid" 2> /dev/null; }
    waits_for 30 gone || echo "PROBLEM: the program $pid did not end on SIGTERM"
    wait "$pid" 2> /dev/null || true
}

# shot NAME [WINDOW]: the copy's display (or one window of it) as /tmp/deb12-NAME.png. Without a
# window manager the screen keeps the pixels of a window that has gone: an editor shown after the
# player is taken alone.
shot() {
    sleep 1  # let the windows paint
    as_performer import -window "${2:-root}" "/tmp/deb12-$1.png"
    cp "$target/tmp/deb12-$1.png" "$shots/deb12-$1.png"
    echo "screenshot: $shots/deb12-$1.png"
}

# --- 1. the package ---------------------------------------------------------------------------------
check_package() {
    local log=$state/package.log t0 t1 deb
    echo "== the package on a fresh Debian 12"
    t0=$(now)
    (cd "$repo" && bash scripts/package-deb.sh build-deb) > "$log" 2>&1 ||
        { tail -n 30 "$log"; echo "the package was not built" >&2; exit 1; }
    t1=$(now)
    deb=$(ls -t "$repo"/build-deb/vandrelo_*.deb | head -n1)
    echo "built $(basename "$deb") ($(du -k "$deb" | cut -f1) kB) in $(took "$t0" "$t1") s: bash scripts/package-deb.sh build-deb"
    dpkg-deb -f "$deb" Depends Recommends

    fresh_copy package
    cp "$deb" "$target/tmp/"
    in_root apt-get update -q > "$state/package-apt.log" 2>&1
    t0=$(now)
    in_root bash -c 'cd /tmp && apt-get install -y -q ./vandrelo_*.deb' >> "$state/package-apt.log" 2>&1 ||
        { tail -n 30 "$state/package-apt.log"; echo "apt could not install the package" >&2; exit 1; }
    t1=$(now)
    echo "installed with apt in $(took "$t0" "$t1") s: $(grep -E 'newly installed' "$state/package-apt.log" | tail -n1)"
    # For the check only: a display, its tools, a JACK server and the desktop's MIME query.
    in_root apt-get install -y -q --no-install-recommends xvfb xauth xdotool imagemagick jackd2 \
        xdg-utils >> "$state/package-apt.log" 2>&1 ||
        { tail -n 30 "$state/package-apt.log"; exit 1; }

    local display_file=$target/tmp/display number
    spawn Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$display_file" \
        > "$target/tmp/xvfb.log" 2>&1
    waits_for 60 test -s "$display_file" || { cat "$target/tmp/xvfb.log"; exit 1; }
    number=$(head -n1 "$display_file")
    export DISPLAY=":$number"
    start_jack

    # The player's first start, from its desktop entry: the first-start message, then the settings
    # dialog; "Salva e Esci" writes the settings and the main window shows.
    local command id
    command=$(desktop_command /usr/share/applications/sorvanta.desktop)
    echo "player: $command"
    spawn $command > "$target/tmp/sorvanta.log" 2>&1
    id=$(window "Sorvanta: Configurazione") || { shot sorvanta-failed; cat "$target/tmp/sorvanta.log"; exit 1; }
    shot sorvanta-first-start
    as_performer xdotool windowfocus --sync "$id" key Return
    id=$(window "Configurazione Corvessa") || { shot sorvanta-failed; exit 1; }
    shot sorvanta-settings
    # shellcheck disable=SC2034  # all set by getwindowgeometry --shell, X and Y used
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(as_performer xdotool getwindowgeometry --shell "$id")"
    as_performer xdotool mousemove $((X + 630)) $((Y + 482)) click 1  # Salva e Esci
    id=$(window "Sorvanta") || { shot sorvanta-failed; cat "$target/tmp/sorvanta.log"; exit 1; }
    shot sorvanta
    [ -f "$target/home/$performer/.config/Sorvanta.ini" ] || echo "PROBLEM: no settings file was written"
    if as_performer jack_lsp 2> /dev/null | grep -q '^Sorvanta:'; then
        echo "the player's ports are on the JACK server"
    else
        echo "PROBLEM: the player has no JACK ports"
    fi
    stop_last

    command=$(desktop_command /usr/share/applications/brimolta.desktop)
    echo "editor: $command"
    spawn $command > "$target/tmp/brimolta.log" 2>&1
    id=$(window "Brimolta") || { shot brimolta-failed; cat "$target/tmp/brimolta.log"; exit 1; }
    shot brimolta "$id"
    stop_last

    local handler
    handler=$(as_performer xdg-mime query default application/x-vandrelo-archive || true)
    echo "xdg-mime query default application/x-vandrelo-archive: '$handler'"
    [ "$handler" = brimolta.desktop ] || echo "PROBLEM: the archives' type does not open in the editor"
    echo "output of the programs:"
    sed 's/^/  sorvanta: /' "$target/tmp/sorvanta.log"
    sed 's/^/  brimolta: /' "$target/tmp/brimolta.log"
    finish
}

# --- 2. from the clone to the first song ----------------------------------------------------------
check_clone() {
    local log=$state/clone.log t0 t_clone t_apt t_conf t_built t_window t_rec t_press t_heard
    echo "== from the clone to the first song on a fresh Debian 12"
    fresh_copy clone
    # What the performer's machine has before the clone: sudo (the account may install packages)
    # and git. Not timed: a desktop installation has sudo, and git comes before any clone.
    t0=$(now)
    in_root apt-get update -q > "$state/clone-prepare.log" 2>&1
    in_root apt-get install -y -q --no-install-recommends sudo git ca-certificates \
        >> "$state/clone-prepare.log" 2>&1 || { tail -n 30 "$state/clone-prepare.log"; exit 1; }
    echo "$performer ALL=(ALL) NOPASSWD: ALL" > "$target/etc/sudoers.d/$performer"
    chmod 440 "$target/etc/sudoers.d/$performer"
    echo "sudo and git installed in $(took "$t0" "$(now)") s (before the clone, not counted)"
    # The project as a remote: a real copy of the history (--no-local: no hard links to this
    # checkout's objects, which are then given to the performer), its branch at its HEAD.
    git clone -q --bare --no-local --single-branch --branch "$(git -C "$repo" branch --show-current)" \
        "$repo" "$target/srv/vandrelo.git"
    in_root chown -R "$performer:" /srv/vandrelo.git
    echo "cloning $(git -C "$repo" log -1 --format='%h %s' | cut -c1-100)"

    # A display of the host's (the copy has none until run-player.sh installs its packages; the
    # socket is abstract, shared with the copy), seen through the host's xdotool and import.
    local xvfb_log=$state/clone-xvfb.log display_file=$state/clone-display
    rm -f "$display_file"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$display_file" > "$xvfb_log" 2>&1 &
    pids+=($!)
    waits_for 60 test -s "$display_file" || { cat "$xvfb_log"; exit 1; }
    DISPLAY=":$(head -n1 "$display_file")"
    export DISPLAY
    mount_in --bind /tmp/.X11-unix "$target/tmp/.X11-unix"

    t0=$(now)
    as_performer git clone -q /srv/vandrelo.git vandrelo
    t_clone=$(now)
    # Each line of run-player.sh's output with the time it was seen: the steps are told apart by
    # their first lines (cmake's first "-- ", its "Build files have been written", the demo's start).
    (as_performer bash vandrelo/scripts/run-player.sh 2>&1 | while IFS= read -r line; do
        printf '%s %s\n' "$EPOCHREALTIME" "$line"
    done) > "$log" &
    pids+=($!)
    # The CPU time of each step, which a busy machine does not change as it changes the wall time:
    # run-player.sh's process (the player, after its execs) counts the CPU time of every child it has
    # waited for (install-deps.sh, cmake, the build), sampled every half second.
    local runner=
    find_runner() {
        local p
        for p in /proc/[0-9]*; do
            [ "$(readlink "$p/root" 2> /dev/null)" = "$target" ] || continue
            case $(tr '\0' ' ' < "$p/cmdline" 2> /dev/null) in
                *scripts/run-player.sh*) runner=${p#/proc/} && return 0 ;;
            esac
        done
        return 1
    }
    if waits_for 30 find_runner; then
        (while [ -e "/proc/$runner" ]; do
            printf '%s %s\n' "$EPOCHREALTIME" "$(awk '{ print $16 + $17 }' "/proc/$runner/stat" 2> /dev/null)"
            sleep 0.5
        done) > "$state/clone-cpu.log" &
        pids+=($!)
    fi
    # The JACK server comes as soon as apt has installed it (run-player.sh installs jackd2), long
    # before the build ends and the player asks for a server.
    first_cmake_line() { grep -m1 '^[0-9.]* -- ' "$log" | cut -d' ' -f1; }
    past_packages() { [ -n "$(first_cmake_line)" ]; }
    waits_for 3600 past_packages ||
        { tail -n 30 "$log"; echo "run-player.sh did not get past its packages" >&2; exit 1; }
    start_jack
    id=$(limit=7200 window Sorvanta "" ) || { import -window root "$shots/deb12-clone-failed.png";
        tail -n 40 "$log"; exit 1; }
    t_window=$(now)
    import -window root "$shots/deb12-clone-window.png"
    # The player's two song ports recorded from before the pedal until a song is heard.
    spawn jack_rec -f /tmp/first.wav -d 40 Sorvanta:out_1 Sorvanta:out_2 > "$state/clone-rec.log" 2>&1
    recording() { as_performer jack_lsp -c 2> /dev/null | grep -A1 '^Sorvanta:out_1' | grep -q '^ '; }
    waits_for 30 recording || { echo "the recorder did not connect to the player's ports"; }
    t_rec=$(now)
    xdotool windowactivate --sync "$id" 2> /dev/null || xdotool windowfocus --sync "$id"
    xdotool key Next  # Page Down: pedal 1 on the keyboard pedal
    t_press=$(now)
    wait "${pids[-1]}" || true
    import -window root "$shots/deb12-clone-playing.png"
    # The leading silence of the recording: sox trims it, and the difference in length is when the
    # first sound came after the recording began.
    local wav=$target/tmp/first.wav total rest
    if [ -s "$wav" ] && sox "$wav" "$state/clone-trimmed.wav" silence 1 0.005 0.5% 2> /dev/null; then
        total=$(soxi -D "$wav")
        rest=$(soxi -D "$state/clone-trimmed.wav" 2> /dev/null || echo 0)
    else
        total=0 rest=0
    fi
    sox "$wav" -n stat 2>&1 | grep -E 'Maximum amplitude|RMS +amplitude' | sed 's/^/  /' || true

    t_apt=$(first_cmake_line)
    t_conf=$(grep -m1 'Build files have been written' "$log" | cut -d' ' -f1)
    t_built=$(grep -m1 -E ' (Audio:|ATTENZIONE|Demo:)' "$log" | cut -d' ' -f1)
    # cpu_at TIME: the CPU seconds counted by the first sample at or after TIME.
    local ticks
    ticks=$(getconf CLK_TCK)
    cpu_at() {
        awk -v t="$1" -v k="$ticks" '$1 >= t && NF == 2 { printf "%.0f", $2 / k; exit }' \
            "$state/clone-cpu.log" 2> /dev/null
    }
    cpu() {
        local a b
        a=$(cpu_at "$1") b=$(cpu_at "$2")
        echo "CPU $((${b:-0} - ${a:-0})) s"
    }
    echo "times in seconds (load now: $(cut -d' ' -f1-3 /proc/loadavg)):"
    echo "  git clone                      $(took "$t0" "$t_clone")   $(du -sh "$target/srv/vandrelo.git" | cut -f1)"
    echo "  apt (scripts/install-deps.sh)  $(took "$t_clone" "$t_apt")   $(cpu "$t_clone" "$t_apt"), $(grep -m1 'Need to get' "$log" | cut -d' ' -f2-)"
    echo "  cmake configure                $(took "$t_apt" "$t_conf")   $(cpu "$t_apt" "$t_conf")"
    echo "  build (-j2, no ccache)         $(took "$t_conf" "$t_built")   $(cpu "$t_conf" "$t_built"), $(grep -c '^[0-9.]* \[[0-9]*/' "$log") steps"
    echo "  start to window                $(took "$t_built" "$t_window")"
    echo "  window to Page Down            $(took "$t_window" "$t_press")"
    if awk -v r="$rest" 'BEGIN { exit !(r > 0.05) }'; then
        t_heard=$(awk -v s="$t_rec" -v t="$total" -v r="$rest" 'BEGIN { printf "%.6f", s + t - r }')
        echo "  Page Down to sound             $(took "$t_press" "$t_heard")"
        echo "  CLONE TO FIRST SONG            $(took "$t0" "$t_heard")"
        # Less the check's own wait for the recorder: a performer presses Page Down at once.
        echo "  ... pressing at the window     $(awk -v a="$(took "$t0" "$t_window")" \
            -v b="$(took "$t_press" "$t_heard")" 'BEGIN { printf "%.1f", a + b }')"
    else
        echo "  PROBLEM: no sound in the 40 s after Page Down (recording $total s)"
    fi
    echo "logs: $log, $state/clone-prepare.log; screenshots: $shots/deb12-clone-*.png"
    finish
}

[ "$what" = clone ] || check_package
[ "$what" = package ] || check_clone
