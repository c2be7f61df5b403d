#!/usr/bin/env bash
# The demo as a newcomer meets it: the real player started by scripts/demo-env.sh, exactly as
# scripts/run-player.sh starts it, on the demo set of a build folder.
#
# First without any sound server: the start says in Italian how to get sound, and the player
# still opens on the demo. The demo's run folder is then left damaged (settings that cannot be
# read, a working copy of nothing) and the player is started again, now on a private JACK server
# with the dummy driver: the start puts the demo back, connects the keyboard pedal and prepares the
# first song, so that Page Down alone starts it. The player's ports are recorded and the first
# song's tone must be heard; then Esc prepares the song again and its count-in clicks are heard. The user's
# own settings folder stays empty throughout. A screenshot of the demo playing is kept.
#
#   tests/demo/demo_jack.sh BUILD_FOLDER SCREENSHOT_FOLDER RECORDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/xvfb_lib.sh"
source "$here/../e2e/ui_steps.sh"
source "$here/../e2e/jack_lib.sh"

build=$1
shots=$2
recorder=$3
demo_env="$here/../../scripts/demo-env.sh"
failure_shot=sorvanta-demo-failed.png

# The first song in title order (data/demo/songs.txt): its tone and length, and the click.
first_tone="440:14"
click_hz=5000
click_beats=4


start_demo() {
    bash "$demo_env" "$build" > "$work/app.log" 2>&1 &
    app_pid=$!
}

start_display
user_config=$XDG_CONFIG_HOME

# 1. No sound server at all: no JACK (a name no server has, never started), no PulseAudio.
export JACK_DEFAULT_SERVER=sorvanta-test-none JACK_NO_START_SERVER=1
start_demo
main=$(wait_window "Sorvanta") || fail "the demo's main window did not appear"
grep -q "nessun server audio in funzione" "$work/app.log" ||
    fail "the start said nothing about the missing sound server"
if ! grep -q "jackd -d" "$work/app.log" || ! grep -q "pulseaudio --start" "$work/app.log"; then
    fail "the start did not say how to get sound"
fi
echo "without a sound server the start says how to get sound"
player_settled "$main"
stop_program

# A broken demo state that must not stick.
run="$build/demo-run"
printf 'guasto\r\n' > "$run/config/Sorvanta.ini"
printf 'niente' > "$run/avvio/vuoto.vdr"

# 2. On a JACK server.
unset JACK_NO_START_SERVER
start_jack
start_demo
main=$(wait_window "Sorvanta") || fail "the demo's main window did not appear the second time"
grep -q "server JACK in funzione" "$work/app.log" || fail "the start did not see the JACK server"
! grep -q "nessun server audio" "$work/app.log" || fail "the start missed the JACK server"
player_settled "$main"
cmp -s "$run/config/Sorvanta.ini" "$build/demo/config/Sorvanta.ini" ||
    fail "the demo's settings were not put back"

found_ports() {
    jack_lsp 2>/dev/null | grep -qx "Sorvanta:out_1" && jack_lsp 2>/dev/null | grep -qx "Sorvanta:click_1"
}
waits_for "$limit" found_ports || fail "the player's JACK ports did not appear"

# The demo starts ready: the keyboard pedal connected and the first song of the title view
# prepared, without Collega or Esc.
waits_for "$limit" connected || fail "the demo did not start with the keyboard pedal connected"
xdotool windowfocus --sync "$main"

start_recorder "$work/demo.wav" 120 4 "$first_tone" \
    Sorvanta:out_1 Sorvanta:out_2 Sorvanta:click_1 Sorvanta:click_2

xdotool key Next  # pedal 1 on the keyboard pedal
heard=no
while next_event; do
    if [ "$kind" = start ] && [ "${a%.*}" = "${first_tone%%:*}" ]; then
        heard=yes
        break
    fi
done
[ "$heard" = yes ] || fail "the first song was not heard after Page Down: $(cat "$work/events.log")"
echo "Page Down played the first song (${first_tone%%:*} Hz)"

xdotool key Escape  # Prepara again: the count-in of the song on the current row
clicks=0
while [ "$clicks" -lt "$click_beats" ] && next_event; do
    if [ "$kind" = click ]; then
        last=$(tail -n 1 "$work/events.log")
        [ "${last##* }" = click ] || fail "a count-in click was heard on the songs' ports: $last"
        clicks=$((clicks + 1))
    fi
done
[ "$clicks" -ge "$click_beats" ] ||
    fail "the count-in after Esc was not heard: $(cat "$work/events.log")"
echo "Esc prepared the song again, with the count-in of $click_beats clicks"
screenshot "$shots/sorvanta-demo.png"

[ -z "$(ls -A "$user_config")" ] || fail "the demo wrote into the user's settings folder: $(ls "$user_config")"
stop_recorder any
stop_program
