#!/usr/bin/env bash
# An archive imported and merged in the real editor, saved, and its merged song heard from the
# real player on a private JACK server (dummy driver), end to end under Xvfb.
#
# A genre folder holds three MP3s of distinct tones made with sox and lame, one of them named in
# capitals (CANZONE.MP3). Archive A, made with sqlite3 from the template, holds two songs:
# "Accordo in la" and "Canzone in si" (Groove1 CANZONE.MP3). The user's archive B holds "Accordo
# in la" with the same title and Groove1, and "Ballata in mi". (The .MP3 song comes through A and
# not through a drop on PictImport: xdotool cannot be the source of a drag and drop between
# programs.)
#
# Brimolta opens B by Archivio › Apri through the real dialog, Archivio › Importa opens the import
# window, "Importa Archivio" takes A through the real dialog, "Unisci" merges with "Evita doppioni"
# kept ticked, the window is kept as the screenshot brimolta-import-e2e.png and closed with "Esci",
# and the archive is saved under a new name with Archivio › "Salva con nome". sqlite3 reads the
# saved file: the three songs, "Accordo in la" once, each Groove1 exactly as the file on disk.
#
# Sorvanta, its MP3 folder set to the genre folder and the keyboard pedal remembered, opens the
# saved archive by Archivio › Apri, connects with Collega, finds "Canzone in si" by its letter in
# the title view, prepares it with Esc (the count-in) and starts it with Page Down. Its ports are
# recorded: the recording must hold the count-in on the click ports and the song's tone whole on
# the songs' ports, and nothing else.
#
#   tests/e2e/editor_import.sh BRIMOLTA SORVANTA TEMPLATE SCREENSHOT_FOLDER RECORDER CHECK
#
# RECORDER and CHECK are e2e_jack_record and e2e_playlist_check.
set -euo pipefail
here=$(dirname "$0")
source "$here/xvfb_lib.sh"
source "$here/ui_steps.sh"
source "$here/jack_lib.sh"

editor=$1
player=$2
template=$3
shots=$4
recorder=$5
check=$6
failure_shot=brimolta-import-failed.png

# The merged song that is played: its frequency in Hz and length in seconds.
tones="990:8"
click_hz=5000
click_ms=50
click_beats=4



start_display
folder="$work/mp3"
mkdir -p "$folder" "$work/loop"
# The dialog's defaults with the MP3 folder and the click; the keyboard pedal of an earlier show.
printf '"2.8"\r\n"%s/loop/"\r\n%s,%s,1,%s\r\n"MS Sans Serif",10,#FALSE#,#FALSE#\r\n40,200,700,500\r\n12648447,-2147483641,16377542,-2147483641\r\n-1,-1,-1,0,0,0,-1\r\n"%s/"\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n170,55,41,40,40,100,100,100\r\n' \
    "$work" "$click_hz" "$click_ms" "$click_beats" "$folder" > "$XDG_CONFIG_HOME/Sorvanta.ini"
printf 'Porta=Tastiera (Pag giù / Pag su)\nPedaliMidi=\n' > "$XDG_CONFIG_HOME/Sorvanta-pedali.txt"

# Songs of distinct tones with short fades, so that a song's ends are clean.
for song in accordo.mp3:440:6 ballata.mp3:660:6 CANZONE.MP3:990:8; do
    IFS=: read -r name frequency seconds <<< "$song"
    sox -q -n -r 48000 -c 2 -b 16 "$work/tone.wav" \
        synth "$seconds" sine "$frequency" vol 0.5 fade h 0.02 "$seconds" 0.02
    lame --quiet -b 192 "$work/tone.wav" "$folder/$name"
    rm "$work/tone.wav"
done

new_archive() {
    cp "$template" "$1"
    chmod u+w "$1"
    sqlite3 "$1" "INSERT INTO Songs (Titoli, Autore, Loop, Groove1, BPM, Pagina, Capotasto, Note) VALUES $2;"
}
accordo="('Accordo in la', 'Banda di prova', 0, 'accordo.mp3', 120, 1, '', 'Attacco dopo quattro battute')"
# The archives in a folder of their own: the editor keeps its working and import copies
# (nuovo.vdr, importa.vdr) in the folder it runs from.
archives="$work/Archivi d'estate"
mkdir -p "$archives"
imported="$archives/amici.vdr"
new_archive "$imported" "$accordo, ('Canzone in si', 'Banda di prova', 0, 'CANZONE.MP3', 120, 3, '', '')"
own="$archives/repertorio.vdr"
new_archive "$own" "$accordo, ('Ballata in mi', 'Banda di prova', 0, 'ballata.mp3', 120, 2, '1', '')"
saved="$archives/unito.vdr"
# Where the player looks first when it starts.
cp "$template" "$work/vuoto.vdr"
chmod u+w "$work/vuoto.vdr"

# --- the editor: B opened, A imported and merged, the archive saved --------------------------

start_program "$editor"
main=$(wait_window "Brimolta") || fail "the editor's window did not appear"
menu=$(menu_height "$main" 496)
label_count=(8 $((menu + 4)) 200 20)
count=$(stable_region "$main" "${label_count[@]}") || fail "the editor's song count was never shown"
choose_from_menu "$main" "$menu" 30 2  # Archivio › Apri
answer_file_dialog "(Apri|Open)" "$own"
count=$(changed_region "$main" "$count" "${label_count[@]}") || fail "archive B was not opened"
label_file=(400 $((menu + 4)) 306 20)
file_caption=$(stable_region "$main" "${label_file[@]}") || fail "the archive's name was never shown"

choose_from_menu "$main" "$menu" 30 3  # Archivio › Importa
importer=$(wait_window "Importa Archivi Brimolta") || fail "the import window did not open"
# Aside, below the main window's captions: the song count there tells when the merge is over.
xdotool windowmove --sync "$importer" 300 240
import_count=("$(pixels 720)" "$(pixels 120)" "$(pixels 2400)" "$(pixels 300)")
shown=$(stable_region "$importer" "${import_count[@]}") ||
    fail "the import window's song count was never shown"

click_control "$importer" 0 7200 4200 3240 420  # Importa Archivio
answer_file_dialog "(Apri|Open)" "$imported"
changed_region "$importer" "$shown" "${import_count[@]}" > /dev/null ||
    fail "Importa Archivio did not load archive A"

click_control "$importer" 0 7200+1920 5640+240 1200 420  # Unisci, "Evita doppioni" as it was
count=$(changed_region "$main" "$count" "${label_count[@]}") ||
    fail "Unisci did not change the editor's song count"
window_shot "$importer" "$shots/brimolta-import-e2e.png"
click_control "$importer" 0 7200 6960 3240 420  # Esci
waits_for "$limit" is_gone "$importer" || fail "Esci did not close the import window"

choose_from_menu "$main" "$menu" 30 5  # Archivio › Salva con nome
answer_file_dialog "(Salva come|Save As)" "$saved"
waits_for "$limit" test -s "$saved" || fail "Salva con nome wrote no file"
changed_region "$main" "$file_caption" "${label_file[@]}" > /dev/null ||
    fail "the editor did not show the name of the saved archive"
stop_program
echo "saved: $saved"

expected="ok
Accordo in la|accordo.mp3|1
Ballata in mi|ballata.mp3|2
Canzone in si|CANZONE.MP3|3"
actual="$(sqlite3 "$saved" "SELECT integrity_check FROM pragma_integrity_check;
SELECT Titoli, Groove1, Pagina FROM Songs ORDER BY Titoli, Pagina;")"
if [ "$actual" != "$expected" ]; then
    printf 'the saved archive holds:\n%s\nexpected:\n%s\n' "$actual" "$expected"
    fail "the saved archive does not hold B merged with A without duplicates"
fi
while IFS= read -r groove; do
    [ -f "$folder/$groove" ] || fail "the saved Groove1 '$groove' names no file of the genre folder"
done < <(sqlite3 "$saved" "SELECT Groove1 FROM Songs;")
echo "the saved archive holds Accordo once, Ballata and Canzone, each Groove1 as on disk"

# --- the player: the merged .MP3 song heard on JACK ------------------------------------------

start_jack  # synchronous: the recording is exactly what the player played

ports_there() {
    local ports
    ports=$(jack_lsp 2>/dev/null || true)
    for port in out_1 out_2 click_1 click_2; do
        grep -qx "Sorvanta:$port" <<< "$ports" || return 1
    done
}

start_program "$player"
main=$(wait_window "Sorvanta") || fail "the player's window did not appear"
player_settled "$main"
waits_for "$limit" ports_there ||
    fail "the player's JACK ports did not appear; the server has: $(jack_lsp 2>&1 | tr '\n' ' ')"
player_menu=$(menu_height "$main" 498)
choose_from_menu "$main" "$player_menu" 100 1  # Archivio › Apri
answer_file_dialog "(Apri|Open)" "$saved"
wait_window "Sorvanta - unito.vdr" > /dev/null || fail "the player did not open the saved archive"

# Hardware › Collega: the first menu, its first entry.
choose_from_menu "$main" "$player_menu" 25 1
waits_for "$limit" connected || fail "Collega did not connect the keyboard pedal"
xdotool windowfocus --sync "$main"
xdotool key F8 c  # the title view, and its first song at C

start_recorder "$work/song.wav" 60 4 "$tones" \
    Sorvanta:out_1 Sorvanta:out_2 Sorvanta:click_1 Sorvanta:click_2

xdotool key Escape  # Prepara: the count-in
hear_count_in
xdotool key Next  # pedal 1 on the keyboard pedal: the song starts
listen_until_quiet
stop_recorder

echo "--- the recording"
"$check" "$work/song.wav" "$tones" "$click_hz" "$click_ms" "$click_beats" ||
    fail "the merged song CANZONE.MP3 was not heard whole"
stop_program
