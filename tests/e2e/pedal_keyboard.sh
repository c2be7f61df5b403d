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

# An archive of a few songs beside the program's working folder, and the MP3 of the first one.
mkdir -p "$work/mp3" "$work/loop"
sox -q -n -r 44100 -c 2 "$work/mp3/azzurro.mp3" synth 30 sine 440 vol 0.2
cp "$2" "$work/vuoto.vdr"
chmod u+w "$work/vuoto.vdr"
sqlite3 "$work/vuoto.vdr" <<'SQL'
INSERT INTO Songs (Titoli, Autore, Loop, Groove1, BPM, Pagina, Capotasto, Note) VALUES
 ('Azzurro', 'Paolo Conte', 0, 'azzurro.mp3', 120, 12, '2', 'Attacco dopo quattro battute'),
 ('Caruso', 'Lucio Dalla', 0, 'caruso.mp3', 66, 40, '', ''),
 ('Il cielo in una stanza', 'Gino Paoli', 0, 'cielo.mp3', 80, 7, '1', ''),
 ('La bamba', 'Tradizionale', -1, 'LAT bamba.wav', 150, 3, '', ''),
 ('Nel blu dipinto di blu', 'Domenico Modugno', 0, 'volare.mp3', 128, 31, '', ''),
 ('Sapore di sale', 'Gino Paoli', 0, 'sapore.mp3', 92, 55, '3', '');
SQL

printf '"2.8"\r\n"%s/loop/"\r\n5000,50,1,4\r\n"MS Sans Serif",10,#FALSE#,#FALSE#\r\n40,200,700,500\r\n12648447,-2147483641,16377542,-2147483641\r\n-1,-1,-1,0,0,0,-1\r\n"%s/mp3/"\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n170,55,41,40,40,100,100,100\r\n' \
    "$work" "$work" > "$XDG_CONFIG_HOME/Sorvanta.ini"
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
