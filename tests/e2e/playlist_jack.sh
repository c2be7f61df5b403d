#!/usr/bin/env bash
# A show as a performer plays it: the real player on a private JACK server (dummy driver), a
# dozen songs whose first three in the title view are MP3s of distinct tones, the keyboard pedal
# remembered from an earlier show. Collega connects, the play list mode is switched on, Esc
# prepares the first song (the count-in clicks) and Page Down starts it; the list then runs on by
# itself. In the middle of each song the server is stopped for 200 ms, and a CPU hog and a disk
# hog load the machine meanwhile.
#
# The player's ports are recorded: the songs on Sorvanta:out_1/out_2, the click on
# Sorvanta:click_1/click_2. The recording must hold the three songs in order, each whole, one
# after the other, the count-in on the click ports only. A screenshot of the playing player is
# kept.
#
#   tests/e2e/playlist_jack.sh SORVANTA TEMPLATE SCREENSHOT_FOLDER RECORDER CHECK [damaged]
#
# With "damaged" the show starts from the files a performer's disk will one day hold: a settings
# file with a field that cannot be read and an empty line too many, and the rollback journal of an
# earlier working copy left by a player killed in the middle of a change. The player says which
# setting it could not read, the show is heard as always, and opening and closing the settings
# dialog afterwards loses nothing: the genre folder is still there, and the damaged file is kept.
#
# RECORDER and CHECK are e2e_jack_record and e2e_playlist_check. With VANDRELO_KEEP_RECORDING set
# to a file name the recording is kept there.
set -euo pipefail
source "$(dirname "$0")/xvfb_lib.sh"
source "$(dirname "$0")/ui_steps.sh"
# The server, the end of the check, and a fail that tells what the recorder heard.
source "$(dirname "$0")/jack_lib.sh"
failure_shot=sorvanta-playlist-failed.png

program=$1
template=$2
shots=$3
recorder=$4
check=$5
mode=${6:-}

# The songs: frequency in Hz and length in seconds of each file, in the order of the list.
tones="440:9,660:8,990:10"
click_hz=5000
click_ms=50
click_beats=4
# Generous limits for a busy machine: each is the longest wait for one event.
limit=60



# Three MP3s of distinct tones with short fades, so that the ends of a song are clean.
make_songs() {
    mkdir -p "$work/mp3"
    local item frequency seconds name i=0
    local names=(accordo ballata canzone)
    for item in ${tones//,/ }; do
        frequency=${item%%:*}
        seconds=${item##*:}
        name=${names[$i]}
        sox -q -n -r 48000 -c 2 -b 16 "$work/$name.wav" \
            synth "$seconds" sine "$frequency" vol 0.5 fade h 0.02 "$seconds" 0.02
        lame --quiet -b 192 "$work/$name.wav" "$work/mp3/$name.mp3"
        rm "$work/$name.wav"
        i=$((i + 1))
    done
}

# A dozen songs. The fourth title's file is not there: the play list stops on it after the
# third song, as at the end of the list.
write_archive() {
    cp "$template" "$work/vuoto.vdr"
    chmod u+w "$work/vuoto.vdr"
    sqlite3 "$work/vuoto.vdr" "INSERT INTO Songs (Titoli, Autore, Loop, Groove1, BPM, Pagina, Capotasto, Note) VALUES
 ('Accordo in la', 'Banda di prova', 0, 'accordo.mp3', 120, 1, '', 'Attacco dopo quattro battute'),
 ('Ballata in mi', 'Banda di prova', 0, 'ballata.mp3', 120, 2, '1', ''),
 ('Canzone in si', 'Banda di prova', 0, 'canzone.mp3', 120, 3, '', ''),
 ('Danza lontana', 'Banda di prova', 0, 'danza.mp3', 100, 4, '', ''),
 ('Emozioni', 'Lucio Battisti', 0, 'emozioni.mp3', 68, 22, '', ''),
 ('Generale', 'Francesco De Gregori', 0, 'generale.mp3', 76, 33, '3', ''),
 ('La bamba', 'Tradizionale', -1, 'LAT bamba.wav', 150, 3, '', ''),
 ('Margherita', 'Riccardo Cocciante', 0, 'margherita.mp3', 80, 44, '', ''),
 ('Nessun dorma', 'Giacomo Puccini', -1, 'CLA dorma.wav', 60, 90, '', ''),
 ('Piazza Grande', 'Lucio Dalla', 0, 'piazza.mp3', 104, 42, '', ''),
 ('Rimmel', 'Francesco De Gregori', 0, 'rimmel.mp3', 90, 35, '', ''),
 ('Vita spericolata', 'Vasco Rossi', 0, 'vita.mp3', 126, 3, '', '');"
    # The dialog's defaults with the MP3 folder; the click at 5000 Hz for 50 ms, on, four beats.
    printf '"2.8"\r\n"%s/loop/"\r\n%s,%s,1,%s\r\n"MS Sans Serif",10,#FALSE#,#FALSE#\r\n40,200,700,500\r\n12648447,-2147483641,16377542,-2147483641\r\n-1,-1,-1,0,0,0,-1\r\n"%s/mp3/"\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n170,55,41,40,40,100,100,100\r\n' \
        "$work" "$click_hz" "$click_ms" "$click_beats" "$work" > "$XDG_CONFIG_HOME/Sorvanta.ini"
    printf 'Porta=Tastiera (Pag giù / Pag su)\nPedaliMidi=\n' > "$XDG_CONFIG_HOME/Sorvanta-pedali.txt"
}

# The settings as a damaged disk leaves them: the font size is no number, and an empty line has
# slipped in after the metronome. Everything else, the MP3 folder above all, must still be read.
damage_settings() {
    local ini="$XDG_CONFIG_HOME/Sorvanta.ini"
    sed -i -e 's/^"MS Sans Serif",10,/"MS Sans Serif",abc,/' \
        -e "s/^$click_hz,$click_ms,1,$click_beats\r\$/&\n\r/" "$ini"
    cp "$ini" "$work/settings-as-found"
}

# The working copy of an earlier show, longer than today's, with the journal of a change that a
# kill cut short. Replayed into today's working copy it would mix the two.
leave_stale_journal() {
    cp "$template" "$work/sorvanta.vdr"
    chmod u+w "$work/sorvanta.vdr"
    sqlite3 "$work/sorvanta.vdr" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
 INSERT INTO Songs (Titoli, Autore, Loop, Groove1, BPM, Pagina) SELECT 'Vecchio brano ' || i, 'Nessuno', 0, 'vecchio' || i || '.mp3', 100, i FROM n;"
    { echo "BEGIN; UPDATE Songs SET Note = 'cambiata'; DELETE FROM Songs WHERE Pagina > 10;"; sleep 60; } |
        sqlite3 "$work/sorvanta.vdr" &
    local writer=$!
    journal_written() { [ -s "$work/sorvanta.vdr-journal" ]; }
    waits_for "$limit" journal_written || fail "no journal was left to replay"
    sleep 0.5
    kill -9 "$writer"
    wait "$writer" 2>/dev/null || true
    [ -s "$work/sorvanta.vdr-journal" ] || fail "the journal went with its writer"
}

# Config, then "Salva e Esci": the dialog writes what the player holds.
config_and_close() {
    local before
    before=$(md5sum < "$XDG_CONFIG_HOME/Sorvanta.ini")
    xdotool windowfocus --sync "$main"
    # The button's middle at its design place (twips: frame 5220,3000 + button 600,1740).
    click_in "$main" $(((5220 + 600) / 15 + 20)) $((menu_height + (3000 + 1740) / 15 + 11))
    local dialog
    dialog=$(window_id "Configurazione Corvessa")
    click_in "$dialog" 630 482  # "Salva e Esci"
    rewritten() { [ "$(md5sum < "$XDG_CONFIG_HOME/Sorvanta.ini")" != "$before" ]; }
    waits_for "$limit" rewritten || fail "closing the settings dialog did not save the settings"
    local ini="$XDG_CONFIG_HOME/Sorvanta.ini"
    tr -d '\r' < "$ini" | grep -qx "\"$work/mp3/\"" || fail "the MP3 folder was lost: $(cat -A "$ini")"
    tr -d '\r' < "$ini" | grep -qx -- "-1,-1,-1,0,0,0,-1" ||
        fail "the column flags were lost: $(cat -A "$ini")"
    cmp -s "$XDG_CONFIG_HOME/Sorvanta.old" "$work/settings-as-found" ||
        fail "the damaged settings file was not kept as Sorvanta.old"
    echo "the settings dialog kept every setting; the damaged file is kept as Sorvanta.old"
}

# The player's ports: the agreed names, or (older engines) whatever ports its client has.
song_ports=()
click_ports=(- -)
agreed_ports=no
find_ports() {
    local ports
    ports=$(jack_lsp 2>/dev/null || true)
    if grep -qx "Sorvanta:out_1" <<< "$ports" && grep -qx "Sorvanta:out_2" <<< "$ports" &&
        grep -qx "Sorvanta:click_1" <<< "$ports" && grep -qx "Sorvanta:click_2" <<< "$ports"; then
        song_ports=(Sorvanta:out_1 Sorvanta:out_2)
        click_ports=(Sorvanta:click_1 Sorvanta:click_2)
        agreed_ports=yes
        return 0
    fi
    mapfile -t song_ports < <(grep '^Sorvanta:' <<< "$ports" | grep -v ':click_' | head -n 2)
    [ "${#song_ports[@]}" -eq 2 ] && ! grep -qx "Sorvanta:out_1" <<< "$ports"
}

red_before=0
playlist_on() { [ "$(pixels_of "#FF0000")" -gt $((red_before + 30)) ]; }  # "Play List attiva"

stall_server() {
    kill -STOP "$jack_pid"
    sleep 0.2
    kill -CONT "$jack_pid"
    echo "server stalled for 200 ms in the middle of the $a Hz song"
}

# A CPU hog and a process writing and reading a big file, both ending by themselves.
load_machine() {
    timeout 150 sh -c 'while :; do :; done' &
    extra_pids+=($!)
    timeout 150 sh -c 'while :; do
        dd if=/dev/zero of="$1" bs=1M count=128 conv=fsync status=none
        dd if="$1" of=/dev/null bs=1M iflag=direct status=none 2>/dev/null || cat "$1" > /dev/null
    done' load "$work/load.bin" &
    extra_pids+=($!)
}

start_display
# No session bus: without an address libdbus starts one by forking from Qt's D-Bus thread, and in
# a sanitizer build that child can hang on the allocator's lock, and the player with it at its end.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
make_songs
write_archive
start_jack

if [ "$mode" = damaged ]; then
    damage_settings
    leave_stale_journal
fi

start_program "$program"
if [ "$mode" = damaged ]; then
    # The player names what it could not read, once, and starts as always.
    message=$(window_id "Sorvanta: Configurazione")
    screenshot "$shots/sorvanta-damaged-settings.png"
    xdotool windowfocus --sync "$message"
    xdotool key Return
fi
main=$(window_id "Sorvanta")
waits_for "$limit" find_ports ||
    fail "the player's JACK ports did not appear; the server has: $(jack_lsp 2>&1 | tr '\n' ' ')"
echo "songs on ${song_ports[*]}, click on ${click_ports[*]}"

# Hardware › Collega: the first menu, its first entry.
xdotool windowfocus --sync "$main"
click_in "$main" 25 8
xdotool key Down Return
waits_for "$limit" connected || fail "Collega did not connect the keyboard pedal"

# "Stop dopo ogni brano" unticked: its caption turns to "Play List attiva" in red.
red_before=$(pixels_of "#FF0000")
menu_height=$(($(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p') - 498))
# The check box's middle at its design place (twips: frame 60,6555 + box 120,150; 15 a pixel).
click_in "$main" $(((60 + 120) / 15 + 8)) $((menu_height + (6555 + 150) / 15 + 8))
waits_for "$limit" playlist_on || fail "the play list mode could not be switched on"

# The first song of the title view.
xdotool key F8 a

start_recorder "$work/playlist.wav" 150 4 "$tones" "${song_ports[@]}" "${click_ports[@]}"

xdotool key Escape  # Prepara: four beats of count-in
hear_count_in

load_machine
xdotool key Next  # pedal 1 on the keyboard pedal: the first song starts
songs=0
shot=no
# Each song stalls the server in its middle; the second middle is photographed.
on_event() {
    case $kind in
        start) songs=$((songs + 1)) ;;
        middle)
            stall_server
            if [ "$shot" = no ]; then
                screenshot "$shots/sorvanta-playlist.png"
                shot=yes
            fi
            ;;
    esac
}
listen_until_quiet on_event

stop_recorder
for pid in "${extra_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
done
if [ -n "${VANDRELO_KEEP_RECORDING:-}" ]; then
    cp "$work/playlist.wav" "$VANDRELO_KEEP_RECORDING"
fi

echo "--- the recording"
status=0
"$check" "$work/playlist.wav" "$tones" "$click_hz" "$click_ms" "$click_beats" || status=1
if [ "$agreed_ports" = no ]; then
    echo "FAULT: the player's ports are not Sorvanta:out_1/out_2 and Sorvanta:click_1/click_2"
    status=1
fi
[ "$status" -eq 0 ] || fail "the play list was not heard as played"
if [ "$mode" = damaged ]; then
    config_and_close
fi
stop_program
