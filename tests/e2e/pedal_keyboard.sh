#!/usr/bin/env bash
# The real player on the keyboard pedal: with the port remembered from an earlier show, "Collega"
# connects to it, Esc prepares the first song of the list, and Page Down starts and stops it. The
# pedal LED of the main window (red while the song plays) shows what happened; screenshots of the
# prepared and the playing song are kept.
#
#   tests/e2e/pedal_keyboard.sh SORVANTA TEMPLATE SCREENSHOT_FOLDER
set -euo pipefail
source "$(dirname "$0")/xvfb_lib.sh"

start_display

write_show_archive "$2"
printf 'Porta=Tastiera (Pag giù / Pag su)\nPedaliMidi=\n' > "$XDG_CONFIG_HOME/Sorvanta-pedali.txt"

start_program "$1"
main=$(window_id "Sorvanta")
dismiss_if_shown "Vandrelo"
xdotool windowfocus --sync "$main"

# Pure red pixels of the main window: the connection LED while disconnected, the pedal LED while
# a song plays, the debounce and preload LEDs while they run.
red_pixels() {
    local shot="$work/probe.png"
    eval "$(xdotool getwindowgeometry --shell "$main")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$shot"
    convert "$shot" -fill black +opaque "#FF0000" -fill white -opaque "#FF0000" \
        -colorspace gray -format "%[fx:round(mean*w*h)]" info:
}

# wait_red TEST: polls the red pixels until `TEST COUNT` holds, up to 60 s (a busy machine may
# be slow to get there; nothing here is timed). The last count is in $red.
red=0
wait_red() {
    local deadline=$((SECONDS + 60))
    while :; do
        red=$(red_pixels)
        "$@" "$red" && return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.3
    done
}
# settled COUNT: the same count as one second ago (the count-in, the preload chain and the
# debounce pause have ended).
previous=-1
settled() {
    local now=$1 before=$previous
    previous=$now
    [ "$now" -eq "$before" ] || { sleep 0.7; return 1; }
}
above() { [ "$1" -gt $((prepared + 100)) ]; }
back() { [ "$1" -le $((prepared + 20)) ]; }

# "Collega", in the frame of the connection LEDs, under the menu bar.
menu_height=$(( $(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p') - 498 ))
click_in "$main" 378 $((menu_height + 299))
sleep 0.5
xdotool key Escape  # Prepara the first song of the list
sleep 2             # at least the count-in of four beats at 120 BPM
status=0
wait_red settled || status=1
prepared=$red
screenshot "$3/sorvanta-prepared.png"

xdotool keydown Next
sleep 0.2
xdotool keyup Next
wait_red above || status=1
playing=$red
screenshot "$3/sorvanta-playing.png"

xdotool keydown Next
sleep 0.2
xdotool keyup Next
wait_red back || status=1
stopped=$red

echo "red pixels: prepared $prepared, playing $playing, stopped $stopped"
if [ "$status" -ne 0 ]; then
    echo "Page Down did not start and stop the prepared song"
    cat "$work/app.log"
    exit 1
fi
stop_program
