#!/usr/bin/env bash
# A setlist built in the real editor and played from the real player, end to end under Xvfb.
#
# An archive of six songs made with sqlite3 is opened in Brimolta by Archivio › Apri; Brani ›
# "Gestione scalette" opens the setlist window, where songs are found by their first letter (typed
# anywhere in the window): two added with "Aggiungi", one put before the last with "Inserisci", a
# fourth added and removed again with "Elimina". The window is kept as the screenshot
# brimolta-setlist.png, closed with "Esci", and the archive is saved under another name with
# Archivio › "Salva con nome" through the real dialog. The saved file is read back with sqlite3:
# setlist 1 holds the three songs at 1, 2, 3 in the order built, and no other setlist changed.
#
# The saved archive is then opened in the real player, whose setlist view (F1) must look pixel for
# pixel as with the same setlist written by sqlite3.
#
#   tests/e2e/editor_setlist.sh BRIMOLTA SORVANTA TEMPLATE SCREENSHOT_FOLDER
set -euo pipefail
here=$(dirname "$0")
source "$here/xvfb_lib.sh"
source "$here/ui_steps.sh"

editor=$1
player=$2
template=$3
shots=$4
failure_shot=brimolta-setlist-failed.png

start_display
write_settings
cp "$template" "$work/vuoto.vdr"
chmod u+w "$work/vuoto.vdr"
folder="$work/Serate d'estate"
mkdir -p "$folder"
songs="INSERT INTO Songs (Titoli, Autore, Pagina, BPM, Groove1, Loop) VALUES
 ('Azzurro', 'Paolo Conte', 12, 120, 'azzurro.mp3', 0),
 ('Bella ciao', 'Tradizionale', 4, 110, 'POP bellaciao.wav', -1),
 ('Caruso', 'Lucio Dalla', 40, 66, 'caruso.mp3', 0),
 ('Diamante', 'Zucchero', 8, 70, 'diamante.mp3', 0),
 ('Emozioni', 'Lucio Battisti', 22, 68, 'emozioni.mp3', 0),
 ('Gloria', 'Umberto Tozzi', 30, 132, 'gloria.mp3', 0);"
repertoire="$folder/repertorio.vdr"
cp "$template" "$repertoire"
chmod u+w "$repertoire"
sqlite3 "$repertoire" "$songs"
saved="$folder/serata.vdr"

# --- the editor: the archive opened, the setlist window ------------------------------------

start_program "$editor"
main=$(wait_window "Brimolta") || fail "the editor's window did not appear"
menu=$(menu_height "$main" 496)
label_count=(8 $((menu + 4)) 200 20)
count=$(stable_region "$main" "${label_count[@]}") || fail "the editor's song count was never shown"
choose_from_menu "$main" "$menu" 30 2  # Archivio › Apri
answer_file_dialog "(Apri|Open)" "$repertoire"
count=$(changed_region "$main" "$count" "${label_count[@]}") ||
    fail "the six-song archive was not opened"
label_file=(400 $((menu + 4)) 306 20)
file_caption=$(stable_region "$main" "${label_file[@]}") || fail "the archive's name was never shown"

# Brani (the second menu) › Gestione scalette (its fourth entry, after the separator).
choose_from_menu "$main" "$menu" 85 4
setlists=$(wait_window "Montaggio scalette musicali") || fail "the setlist window did not open"
# The caption bar of the setlist grid: "Scaletta: " and its count.
setlist_caption=($(pixels 4815) $(pixels 420) $(pixels 3615) 19)
caption=$(stable_region "$setlists" "${setlist_caption[@]}") ||
    fail "the setlist grid's caption was never shown"

# add_song LETTER BUTTON: the first song at or after LETTER becomes current in the song list,
# then the button (Aggiungi or Inserisci) puts it into the setlist.
add_song() {
    xdotool windowfocus --sync "$setlists"
    xdotool key "$1"
    case $2 in
        Aggiungi) click_control "$setlists" 0 3615 1560 1140 420 ;;
        Inserisci) click_control "$setlists" 0 3615 1080 1140 420 ;;
    esac
    caption=$(changed_region "$setlists" "$caption" "${setlist_caption[@]}") ||
        fail "$2 did not change the setlist"
}

add_song g Aggiungi   # Gloria
add_song c Aggiungi   # Caruso
add_song a Inserisci  # Azzurro, before Caruso, which stays the current song
add_song e Aggiungi   # Emozioni, at the end and current
xdotool windowfocus --sync "$setlists"
click_control "$setlists" 0 8490 2220 975 420  # Elimina, answered with Enter (OK)
question=$(wait_window "Elimina: avviso") || fail "Elimina asked nothing"
xdotool windowfocus --sync "$question"
xdotool key Return
waits_for "$limit" is_gone "$question" || fail "the question of Elimina did not close"
caption=$(changed_region "$setlists" "$caption" "${setlist_caption[@]}") ||
    fail "Elimina did not change the setlist"
window_shot "$setlists" "$shots/brimolta-setlist.png"

click_control "$setlists" 0 8490 6375 975 420  # Esci
waits_for "$limit" is_gone "$setlists" || fail "Esci did not close the setlist window"

# Archivio › Salva con nome: the fifth entry (Nuovo, Apri, Importa, Salva, Salva con nome).
choose_from_menu "$main" "$menu" 30 5
answer_file_dialog "(Salva come|Save As)" "$saved"
waits_for "$limit" test -s "$saved" || fail "Salva con nome wrote no file"
# The name shown in the main window tells that the save is over.
changed_region "$main" "$file_caption" "${label_file[@]}" > /dev/null ||
    fail "the editor did not show the name of the saved archive"
stop_program
echo "saved: $saved"

expected="ok
Gloria|1
Azzurro|2
Caruso|3
6|0|0|0|0"
actual="$(sqlite3 "$saved" "SELECT integrity_check FROM pragma_integrity_check;
SELECT Titoli, Sca1 FROM Scaletta1;
SELECT count(*), sum(Sca2 <> 0), sum(Sca3 <> 0), sum(Sca4 <> 0), sum(Sca5 <> 0) FROM Songs;")"
if [ "$actual" != "$expected" ]; then
    echo "the saved archive holds:"
    echo "$actual"
    echo "expected:"
    echo "$expected"
    fail "the saved archive does not hold the setlist as built"
fi
echo "the saved archive holds the setlist Gloria, Azzurro, Caruso"

# --- the player: its setlist view of the saved archive, beside sqlite3's -------------------

reference="$work/attese.vdr"
cp "$template" "$reference"
chmod u+w "$reference"
sqlite3 "$reference" "$songs
UPDATE Songs SET Sca1 = CASE Titoli WHEN 'Gloria' THEN 1 WHEN 'Azzurro' THEN 2
                                    WHEN 'Caruso' THEN 3 ELSE 0 END;"
empty="$work/vuota.vdr"
cp "$template" "$empty"
chmod u+w "$empty"

start_program "$player"
main=$(wait_window "Sorvanta") || fail "the player's window did not appear"
player_settled "$main"
player_menu=$(menu_height "$main" 498)
list=(0 "$player_menu" 347 438)
shown=$(stable_region "$main" "${list[@]}") || fail "the player's list never settled"

# open_setlist ARCHIVE TITLE: Archivio › Apri, then F1, the view of setlist 1; each archive's
# setlist looks other than the one before, so that the list is seen painted anew.
open_setlist() {
    choose_from_menu "$main" "$player_menu" 100 1
    answer_file_dialog "(Apri|Open)" "$1"
    wait_window "Sorvanta - $2" > /dev/null || fail "the player did not open $2"
    xdotool windowfocus --sync "$main"
    xdotool key F1
    shown=$(changed_region "$main" "$shown" "${list[@]}") ||
        fail "the player's setlist view did not change with $2"
}

open_setlist "$saved" serata.vdr
from_editor=$shown
cp "$work/region.png" "$work/list-from-editor.png"
window_shot "$main" "$shots/sorvanta-setlist.png"
open_setlist "$empty" vuota.vdr
open_setlist "$reference" attese.vdr
if [ "$from_editor" != "$shown" ]; then
    mkdir -p "$shots"
    cp "$work/list-from-editor.png" "$shots/sorvanta-setlist-from-editor.png"
    cp "$work/region.png" "$shots/sorvanta-setlist-from-sqlite.png"
    fail "the player lists the editor's setlist otherwise than the same setlist written by" \
        "sqlite3 (see sorvanta-setlist-from-editor.png and sorvanta-setlist-from-sqlite.png)"
fi
echo "the player lists the saved setlist as the same setlist written by sqlite3"
stop_program
