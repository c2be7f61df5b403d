#!/usr/bin/env bash
# Starts a program under a private Xvfb display, waits for its window, saves a PNG screenshot,
# then asks the program to quit and checks that it ends cleanly.
#
#   tests/e2e/screenshot.sh PROGRAM WINDOW_TITLE OUTPUT.png [SETUP_COMMAND]
#
# The program runs with a fresh configuration folder; SETUP_COMMAND, when given, runs first with
# XDG_CONFIG_HOME set, to place the files the program needs.
set -euo pipefail

program=$1
title=$2
output=$3
setup=${4:-}

work=$(mktemp -d)
cleanup() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and tells us its number.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
display=":$(head -n1 "$work/display")"
[ "$display" != ":" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

export DISPLAY=$display
export XDG_CONFIG_HOME=$work/config
export XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
[ -n "$setup" ] && bash -c "$setup"

cd "$work"
"$program" > "$work/app.log" 2>&1 &
app_pid=$!

found=
for _ in $(seq 300); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\"$title\""; then
        found=1
        break
    fi
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$found" ]; then
    echo "no window titled '$title' appeared"
    cat "$work/app.log"
    exit 1
fi
sleep 1  # let the window paint
mkdir -p "$(dirname "$output")"
import -window root "$output"
echo "screenshot: $output"

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=
if [ "$status" -ne 0 ]; then
    echo "the program ended with status $status"
    cat "$work/app.log"
    exit 1
fi
