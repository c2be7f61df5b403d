#!/usr/bin/env bash
# The editor as a performer uses it, end to end: the real Brimolta under Xvfb, with the settings
# file and the template in its working folder. Two songs are typed into the boxes and confirmed
# with "Inserisci dati modificati" (the first one begun at start, the second after "Nuovo Brano"),
# the archive is saved with Archivio › "Salva con nome" through the real save dialog, and the file
# on disk is read back with sqlite3: both songs, every field as typed (the title without its
# blanks, page and tempo as numbers, Loop off, the empty boxes as one blank).
#
# The saved archive is then opened in the real player by Archivio › Apri and must list what an
# archive written by sqlite3 with the same songs lists: the two pictures of the player's song
# list, its song counter and the current song are compared pixel for pixel.
#
# A ten-song archive made with sqlite3 is opened in the editor by Archivio › Apri and kept as the
# screenshot brimolta-ten-songs.png.
#
#   tests/e2e/editor_song.sh BRIMOLTA SORVANTA TEMPLATE SCREENSHOT_FOLDER
set -euo pipefail
here=$(dirname "$0")
source "$here/xvfb_lib.sh"
source "$here/ui_steps.sh"

editor=$1
player=$2
template=$3
shots=$4
failure_shot=brimolta-song-failed.png

start_display
write_settings
cp "$template" "$work/vuoto.vdr"
chmod u+w "$work/vuoto.vdr"
# A folder of the kind performers keep their archives in: blanks and an apostrophe in its name.
folder="$work/Serate d'estate"
mkdir -p "$folder"
saved="$folder/canzoni.vdr"

# --- the editor: two songs typed, saved under a name ------------------------------------------

start_program "$editor"
main=$(wait_window "Brimolta") || fail "the editor's window did not appear"
menu=$(menu_height "$main" 496)
# The labels of the song count ("Canzoni: ") and of the archive's name ("File Archivio: ").
label_count=(8 $((menu + 4)) 200 20)
label_file=(400 $((menu + 4)) 306 20)
count=$(stable_region "$main" "${label_count[@]}") || fail "the editor's song count was never shown"
file_caption=$(stable_region "$main" "${label_file[@]}") || fail "the archive's name was never shown"

# type_into BOX TEXT: clicks into an edit box of the editor, selects what it holds and types.
type_into() {
    local place
    case $1 in
        Titolo) place=(60+1020 5160+300 3600 315) ;;
        Autore) place=(60+1020 5160+660 3600 315) ;;
        Pag) place=(60+5820 5160+300 630 315) ;;
        Bpm) place=(60+5820 5160+1020 630 315) ;;
    esac
    click_control "$main" "$menu" "${place[@]}"
    xdotool key ctrl+a
    xdotool type --delay 20 -- "$2"
}

xdotool windowfocus --sync "$main"
# The first song is begun at start: the boxes take it at once.
type_into Titolo "   Un'emozione per sempre  "
type_into Autore "Eros Ramazzotti"
type_into Pag "42"
type_into Bpm "96"
click_control "$main" "$menu" 8400 5250 2235 600  # "Inserisci dati modificati"
count=$(changed_region "$main" "$count" "${label_count[@]}") ||
    fail "the first song was not confirmed"

click_control "$main" "$menu" 8400 5940 2235 420  # "Nuovo Brano"
type_into Titolo "Albachiara"
type_into Autore "Vasco Rossi"
type_into Pag "7"
type_into Bpm "120"
click_control "$main" "$menu" 8400 5250 2235 600
count=$(changed_region "$main" "$count" "${label_count[@]}") ||
    fail "the second song was not confirmed"

# Archivio › Salva con nome: the fifth entry (Nuovo, Apri, Importa, Salva, Salva con nome).
choose_from_menu "$main" "$menu" 30 5
answer_file_dialog "(Salva come|Save As)" "$saved"
waits_for "$limit" test -s "$saved" || fail "Salva con nome wrote no file"
file_caption=$(changed_region "$main" "$file_caption" "${label_file[@]}") ||
    fail "the editor did not show the name of the saved archive"
echo "saved: $saved"

expected="2|ok
1|'Un''emozione per sempre'|'Eros Ramazzotti'|42|integer|96|integer|0|' '|' '|' '|' '
2|'Albachiara'|'Vasco Rossi'|7|integer|120|integer|0|' '|' '|' '|' '"
actual="$(sqlite3 "$saved" "SELECT count(*), (SELECT integrity_check FROM pragma_integrity_check) FROM Songs;
SELECT row_number() OVER (ORDER BY Id), quote(Titoli), quote(Autore), Pagina, typeof(Pagina), BPM,
       typeof(BPM), Loop, quote(Capotasto), quote(Groove1), quote(Groove2), quote(Note)
  FROM Songs ORDER BY Id;")"
if [ "$actual" != "$expected" ]; then
    echo "the saved archive holds:"
    echo "$actual"
    echo "expected:"
    echo "$expected"
    fail "the saved archive does not hold the songs as typed"
fi
echo "the saved archive holds both songs as typed"

# --- the editor: a ten-song archive opened by Apri, kept as a screenshot ----------------------

ten="$folder/dieci canzoni.vdr"
cp "$template" "$ten"
chmod u+w "$ten"
sqlite3 "$ten" "INSERT INTO Songs (Titoli, Autore, Pagina, Capotasto, BPM, Groove1, Groove2, Loop, Note) VALUES
 ('Albachiara', 'Vasco Rossi', 2, ' ', 120, 'albachiara.mp3', ' ', 0, 'Attacco dopo quattro battute'),
 ('Azzurro', 'Paolo Conte', 12, '2', 120, 'azzurro.mp3', ' ', 0, ' '),
 ('Bella ciao', 'Tradizionale', 4, ' ', 110, 'POP bellaciao.wav', ' ', -1, ' '),
 ('Caruso', 'Lucio Dalla', 40, ' ', 66, 'caruso.mp3', ' ', 0, 'Piano e voce'),
 ('Emozioni', 'Lucio Battisti', 22, ' ', 68, 'emozioni.mp3', ' ', 0, ' '),
 ('Generale', 'Francesco De Gregori', 33, '3', 76, 'generale.mp3', ' ', 0, ' '),
 ('La bamba', 'Tradizionale', 3, ' ', 150, 'LAT bamba.wav', 'LAT bamba2.wav', -1, ' '),
 ('Nel blu dipinto di blu', 'Domenico Modugno', 31, ' ', 128, 'volare.mp3', ' ', 0, ' '),
 ('Piazza Grande', 'Lucio Dalla', 42, ' ', 104, 'piazza.mp3', ' ', 0, ' '),
 ('Una lunga storia d''amore', 'Gino Paoli', 57, '1', 70, 'storia.mp3', ' ', 0, ' ');"
choose_from_menu "$main" "$menu" 30 2  # Archivio › Apri
answer_file_dialog "(Apri|Open)" "$ten"
count=$(changed_region "$main" "$count" "${label_count[@]}") ||
    fail "the ten-song archive was not opened"
file_caption=$(changed_region "$main" "$file_caption" "${label_file[@]}") ||
    fail "the editor did not show the name of the ten-song archive"
window_shot "$main" "$shots/brimolta-ten-songs.png"
stop_program

# --- the player: the saved archive lists what sqlite3's archive of the same songs lists -------

reference="$work/attese.vdr"
cp "$template" "$reference"
chmod u+w "$reference"
sqlite3 "$reference" "INSERT INTO Songs (Titoli, Autore, Pagina, Capotasto, BPM, Groove1, Groove2, Loop, Note) VALUES
 ('Un''emozione per sempre', 'Eros Ramazzotti', 42, ' ', 96, ' ', ' ', 0, ' '),
 ('Albachiara', 'Vasco Rossi', 7, ' ', 120, ' ', ' ', 0, ' ');"
empty="$work/vuota.vdr"
cp "$template" "$empty"
chmod u+w "$empty"

start_program "$player"
main=$(wait_window "Sorvanta") || fail "the player's window did not appear"
player_settled "$main"
# The song list with the view and the counter above it and the current song below it.
player_menu=$(menu_height "$main" 498)
list=(0 "$player_menu" 347 438)
shown=$(stable_region "$main" "${list[@]}") || fail "the player's list never settled"

# Archivio (the second menu) › Apri (its first entry).
choose_from_menu "$main" "$player_menu" 100 1
answer_file_dialog "(Apri|Open)" "$saved"
wait_window "Sorvanta - canzoni.vdr" > /dev/null || fail "the player did not open the saved archive"
from_editor=$(changed_region "$main" "$shown" "${list[@]}") ||
    fail "the player's list did not change with the saved archive"
cp "$work/region.png" "$work/list-from-editor.png"
window_shot "$main" "$shots/sorvanta-editor-archive.png"

# An empty archive in between, so that the next list is seen to be painted anew.
choose_from_menu "$main" "$player_menu" 100 1
answer_file_dialog "(Apri|Open)" "$empty"
wait_window "Sorvanta - vuota.vdr" > /dev/null || fail "the player did not open the empty archive"
shown=$(changed_region "$main" "$from_editor" "${list[@]}") ||
    fail "the player's list did not change with the empty archive"

choose_from_menu "$main" "$player_menu" 100 1
answer_file_dialog "(Apri|Open)" "$reference"
wait_window "Sorvanta - attese.vdr" > /dev/null || fail "the player did not open the reference"
from_sqlite=$(changed_region "$main" "$shown" "${list[@]}") ||
    fail "the player's list did not change with the reference archive"
if [ "$from_editor" != "$from_sqlite" ]; then
    mkdir -p "$shots"
    cp "$work/list-from-editor.png" "$shots/sorvanta-list-from-editor.png"
    cp "$work/region.png" "$shots/sorvanta-list-from-sqlite.png"
    fail "the player lists the editor's archive otherwise than the same songs written by sqlite3" \
        "(see sorvanta-list-from-editor.png and sorvanta-list-from-sqlite.png)"
fi
echo "the player lists the saved archive as the same songs written by sqlite3"
stop_program
