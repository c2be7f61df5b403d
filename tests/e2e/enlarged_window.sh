#!/usr/bin/env bash
# The real player's main window enlarged for a music stand: with a show's archive open and a song
# prepared (the strip and its notes filled), the window is made larger; the lists and the notes
# grow, the window's size is remembered beside the settings, and the next start opens it as it
# was left. The enlarged window is kept as a screenshot.
#
#   tests/e2e/enlarged_window.sh SORVANTA TEMPLATE SCREENSHOT_FOLDER
set -euo pipefail
source "$(dirname "$0")/xvfb_lib.sh"

width=980
height=720

# geometry WINDOW_ID: "WIDTHxHEIGHT" of the window as the X server has it.
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x${HEIGHT}"
}

# wait_for WHAT SECONDS COMMAND...: runs the command until it succeeds, up to the limit.
wait_for() {
    local what=$1 limit=$2
    shift 2
    for _ in $(seq $((limit * 10))); do
        "$@" && return 0
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "$what did not happen within $limit s"
    cat "$work/app.log"
    exit 1
}

has_size() { [ "$(geometry "$1")" = "$2" ]; }
remembered() {
    grep -q "^Finestra=.*,${width},${height}\$" "$XDG_CONFIG_HOME/Sorvanta-postazione.txt" 2>/dev/null
}

start_display
write_show_archive "$2"
printf 'Porta=Tastiera (Pag giù / Pag su)\nPedaliMidi=\n' > "$XDG_CONFIG_HOME/Sorvanta-pedali.txt"

start_program "$1"
main=$(window_id "Sorvanta")
dismiss_if_shown "Vandrelo"
xdotool windowfocus --sync "$main"
design=$(geometry "$main")

# "Collega" to the keyboard pedal, then Esc prepares the first song of the list, the one with
# notes: the strip and the notes show it.
menu_height=$(( $(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p') - 498 ))
click_in "$main" 378 $((menu_height + 299))
sleep 0.5
xdotool key Escape

xdotool windowsize "$main" "$width" "$height"
wait_for "the enlargement" 30 has_size "$main" "${width}x${height}"
wait_for "the size written beside the settings" 30 remembered
if grep -q "${width},${height}" "$XDG_CONFIG_HOME/Sorvanta.ini"; then
    echo "the window's size went into the settings file"
    exit 1
fi
sleep 0.5  # let the window paint at its new size
mkdir -p "$3"
import -window "$main" "$3/sorvanta-enlarged.png"
echo "screenshot: $3/sorvanta-enlarged.png"
stop_program

# The next show opens the window as large as it was left.
start_program "$1"
again=$(window_id "Sorvanta")
dismiss_if_shown "Vandrelo"
wait_for "the remembered size" 30 has_size "$again" "${width}x${height}"
echo "design ${design}, enlarged and restored ${width}x${height}"
stop_program
