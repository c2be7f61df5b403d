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

# "Collega", in the frame of the connection LEDs, under the menu bar.
menu_height=$(( $(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p') - 498 ))
click_in "$main" 378 $((menu_height + 299))
sleep 0.5
xdotool key Escape  # Prepara the first song of the list
sleep 3             # the count-in of four beats at 120 BPM and the preload chain end
prepared=$(red_pixels)
screenshot "$3/sorvanta-prepared.png"

xdotool keydown Next
sleep 0.2
xdotool keyup Next
sleep 1.5
playing=$(red_pixels)
screenshot "$3/sorvanta-playing.png"

xdotool keydown Next
sleep 0.2
xdotool keyup Next
sleep 1.5
stopped=$(red_pixels)

echo "red pixels: prepared $prepared, playing $playing, stopped $stopped"
if [ "$playing" -le $((prepared + 100)) ] || [ "$stopped" -gt $((prepared + 20)) ]; then
    echo "Page Down did not start and stop the prepared song"
    cat "$work/app.log"
    exit 1
fi
stop_program
