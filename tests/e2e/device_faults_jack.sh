#!/usr/bin/env bash
# The JACK server killed in the middle of a song, and started again: the real player on a private
# JACK server (dummy driver) plays a long song in play list mode, started as a performer starts
# it (Collega, Esc, Page Down on the keyboard pedal), and the server is killed with SIGKILL. The
# player must say so once ("Il dispositivo audio si è scollegato ...") and turn its Audio light
# red, go on with the song in silence, and, when a server of the same name is started again,
# turn the light green and play the same song on its ports again without anything being done.
# It must then answer the performer as before: Space stops everything, Esc prepares the song
# with its count-in, Page Down starts it; the play list mode is still on, and it ends cleanly.
#
#   tests/e2e/device_faults_jack.sh SORVANTA TEMPLATE SCREENSHOT_FOLDER RECORDER
#
# RECORDER is e2e_jack_record, which says what it hears as it hears it.
set -euo pipefail
source "$(dirname "$0")/xvfb_lib.sh"
source "$(dirname "$0")/ui_steps.sh"
source "$(dirname "$0")/jack_lib.sh"
failure_shot=sorvanta-device-faults-failed.png

program=$1
template=$2
shots=$3
recorder=$4

tones="440:150"  # one song, much longer than the check, however slow the machine
click_hz=5000
click_beats=4
limit=60

make_song() {
    mkdir -p "$work/mp3"
    sox -q -n -r 48000 -c 2 -b 16 "$work/lunga.wav" synth 150 sine 440 vol 0.5
    lame --quiet -b 96 "$work/lunga.wav" "$work/mp3/lunga.mp3"
    rm "$work/lunga.wav"
}

write_archive() {
    cp "$template" "$work/vuoto.vdr"
    chmod u+w "$work/vuoto.vdr"
    sqlite3 "$work/vuoto.vdr" "INSERT INTO Songs (Titoli, Autore, Loop, Groove1, BPM, Pagina, Capotasto, Note) VALUES
 ('Accordo lungo', 'Banda di prova', 0, 'lunga.mp3', 120, 1, '', ''),
 ('Emozioni', 'Lucio Battisti', 0, 'emozioni.mp3', 68, 22, '', ''),
 ('Generale', 'Francesco De Gregori', 0, 'generale.mp3', 76, 33, '3', '');"
    printf '"2.8"\r\n"%s/loop/"\r\n%s,50,1,%s\r\n"MS Sans Serif",10,#FALSE#,#FALSE#\r\n40,200,700,500\r\n12648447,-2147483641,16377542,-2147483641\r\n-1,-1,-1,0,0,0,-1\r\n"%s/mp3/"\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n170,55,41,40,40,100,100,100\r\n' \
        "$work" "$click_hz" "$click_beats" "$work" > "$XDG_CONFIG_HOME/Sorvanta.ini"
    printf 'Porta=Tastiera (Pag giù / Pag su)\nPedaliMidi=\n' > "$XDG_CONFIG_HOME/Sorvanta-pedali.txt"
}

# The same server name again, as a service manager or the performer would start it.
restart_jack() {
    jackd -n "$JACK_DEFAULT_SERVER" -r -S -d dummy -r 48000 -p 256 >> "$work/jackd.log" 2>&1 &
    jack_pid=$!
    server_up() { kill -0 "$jack_pid" 2>/dev/null && jack_lsp -s "$JACK_DEFAULT_SERVER" > /dev/null 2>&1; }
    waits_for "$limit" server_up || fail "the JACK server could not be started again"
}

ports_there() { jack_lsp 2>/dev/null | grep -qx "Sorvanta:out_1"; }

audio_led() {
    pixel_colour "$main" "$(pixels 5220+1200+150)" $((menu + $(pixels 3000+420+120)))
}
audio_led_is() { [ "$(audio_led)" = "$1" ]; }

# The recorder of the player's four ports, listening from now on, into NAME.wav.
record() {
    start_recorder "$work/$1.wav" 120 30 "$tones" \
        Sorvanta:out_1 Sorvanta:out_2 Sorvanta:click_1 Sorvanta:click_2
}

# expect KIND [VALUE]: the recorder's next line of that kind (clicks of another kind are skipped).
expect() {
    while next_event; do
        if [ "$kind" = "$1" ] && { [ -z "${2:-}" ] || [ "$a" = "$2" ]; }; then
            return 0
        fi
        case $kind in
            lost | full) fail "the recorder stopped ($kind) while waiting for $*" ;;
        esac
    done
    fail "not heard within $limit s: $*"
}

messages_shown() { xdotool search --onlyvisible --name "^Vandrelo\$" 2>/dev/null | wc -l; }

red_before=0
playlist_on() { [ "$(pixels_of "#FF0000")" -gt $((red_before + 30)) ]; }

start_display
make_song
write_archive
start_jack
start_program "$program"
main=$(window_id "Sorvanta")
menu=$(menu_height "$main" 498)
waits_for "$limit" ports_there || fail "the player's JACK ports did not appear"
waits_for "$limit" audio_led_is 00C000 || fail "the Audio light is $(audio_led), not green"

# Collega, the play list mode, the first song of the title view.
xdotool windowfocus --sync "$main"
click_in "$main" 25 8
xdotool key Down Return
waits_for "$limit" connected || fail "Collega did not connect the keyboard pedal"
red_before=$(pixels_of "#FF0000")
click_in "$main" $(((60 + 120) / 15 + 8)) $((menu + (6555 + 150) / 15 + 8))
waits_for "$limit" playlist_on || fail "the play list mode could not be switched on"
xdotool key F8 a

record before
xdotool key Escape
for beat in $(seq "$click_beats"); do
    expect click
done
xdotool key Next
expect start 440
echo "the song plays; the server is killed"

kill -9 "$jack_pid"
wait "$jack_pid" 2>/dev/null || true
jack_pid=
expect lost
stop_recorder any

notice=$(wait_window "Vandrelo") || fail "the player did not say that the device was lost"
screenshot "$shots/sorvanta-jack-lost.png"
[ "$(messages_shown)" -eq 1 ] || fail "$(messages_shown) messages for one loss"
xdotool windowfocus --sync "$notice"
xdotool key Return
waits_for "$limit" is_gone "$notice" || fail "the message did not close"
# Looked at once the message, which lies over it, has gone.
waits_for "$limit" audio_led_is FF0000 || fail "the Audio light is $(audio_led), not red, without a server"
[ "$(messages_shown)" -eq 0 ] || fail "a second message for the same loss"

restart_jack
echo "the server runs again"
waits_for "$limit" ports_there || fail "the player did not come back to the server"
waits_for "$limit" audio_led_is 00C000 || fail "the Audio light is $(audio_led), not green, with the server back"

# Heard again without anything done: the same song, going on.
record after
expect start 440
echo "the song is heard again"
[ "$(messages_shown)" -eq 0 ] || fail "a message came with the server's return"
playlist_on || fail "the play list mode was lost"

# The player answers as before.
xdotool windowfocus --sync "$main"
xdotool key space
expect end 440
echo "Space stopped everything"
xdotool key Escape
for beat in $(seq "$click_beats"); do
    expect click
done
echo "Esc prepared the song with its count-in"
xdotool key Next
expect start 440
echo "Page Down started it"
playlist_on || fail "the play list mode was lost"
screenshot "$shots/sorvanta-jack-back.png"
[ "$(messages_shown)" -eq 0 ] || fail "a message is open at the end"
stop_recorder any
stop_program
echo "the player came through the loss of its JACK server"
