#!/usr/bin/env bash
# Three scenarios of a new user, end to end, on the programs as INSTALLED: the Debian package built
# by cpack from the build and unpacked into a private root, the player started from the Exec line
# of its desktop entry with PATH on the unpacked programs, private HOME, configuration and data
# folders, under Xvfb and on a private JACK server (dummy driver) whose ports are recorded. The
# programs are driven only from outside: keys, clicks on their controls, menus, the real dialogs.
#
# 1. First start to the first song heard. No settings file: the first-start message, then the
#    settings dialog, where the loop folder and two genre folders are chosen in its folder tree
#    (the installed demo's lavoro/, mp3/Pop/ and mp3/Liscio/) and the keyboard pedal in its port
#    list; "Salva e Esci" writes the settings and shows the main window. Archivio › Apri opens the
#    installed demo archive through the real dialog, Hardware › Collega connects the pedal, Esc
#    prepares the first song: the count-in clicks on the click ports, and Page Down plays the first
#    song, heard by its tone on the songs' ports (scenario-first-song.png).
# 2. The editor builds an archive and a setlist and saves it. Archivio › Brimolta starts the
#    installed editor; three of the demo's songs are typed into its boxes, the archive is saved
#    with "Salva con nome", a setlist of the three in an order of its own is built in "Gestione
#    scalette" (scenario-setlist-built.png) and the archive saved again under its final name
#    (scenario-setlist-saved.png); sqlite3 reads both files back.
# 3. The player plays the setlist in play list mode with the keyboard pedal: Archivio › Apri opens
#    the saved archive, F1 shows its setlist, the play list mode is switched on, Esc and Page
#    Down: the recording holds the count-in click and then the setlist's songs in its order, each
#    whole, one after the other (scenario-playlist.png), as e2e_playlist_check judges it.
#
#   tests/e2e/installed_scenarios.sh BUILD_FOLDER SCREENSHOT_FOLDER RECORDER CHECK [CPACK]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_lib.sh"
source "$here/ui_steps.sh"
source "$here/jack_lib.sh"
source "$here/package_lib.sh"
source "$here/scenario_steps.sh"

build=$1
shots=$2
recorder=$3
check=$4
cpack=${5:-cpack}
failure_shot=scenario-failed.png

# The count-in as the settings dialog's defaults give it: 5000 Hz, 50 ms, four beats.
click_hz=5000
click_ms=50
click_beats=4
# The first song of the demo in title order (data/demo/songs.txt): its tone and length.
first_song="440:14"
# The setlist of scenario 2, in its order: title, author, page, file; and the tones and lengths
# of the files (data/demo/songs.txt), far enough apart in pitch to be told from each other.
setlist=("Polka allegra|Banda Demo|22|polka.mp3" "Accordo in La|Banda Demo|1|accordo-la.mp3"
    "Tango lento|Trio Esempio|23|tango.mp3")
setlist_tones="659:14,440:14,262:20"

build_package "$build" "$cpack"
say "the package is built"
unpack_package
demo=$root/usr/share/vandrelo/demo
[ -f "$demo/demo.vdr" ] || fail "the package holds no demo archive"

start_display
export HOME=$work/home
home=$HOME
mkdir -p "$home"
export PATH="$bin:$PATH"
start_jack

editor_pid=
player_menu=
main=

# --- 1. First start to the first song heard ------------------------------------------------------

ini=$XDG_CONFIG_HOME/Sorvanta.ini
desktop_exec "$root/usr/share/applications/sorvanta.desktop"
message=$(wait_window "Sorvanta: Configurazione") || fail "the first start showed no message"
xdotool windowfocus --sync "$message"
xdotool key Return
dialog=$(wait_window "Configurazione Corvessa") || fail "the first start opened no settings dialog"
[ ! -e "$ini" ] || fail "the settings were written before the dialog closed"

set_folder "$dialog" "${dialog_wave[*]}" "$demo/lavoro"
set_folder "$dialog" "$(dialog_mp3 0)" "$demo/mp3/Pop"
set_folder "$dialog" "$(dialog_mp3 1)" "$demo/mp3/Liscio"
choose_keyboard_pedal "$dialog"
# The whole screen: the port box keeps the keyboard, and its blinking cursor never lets the
# dialog come to rest for window_shot.
screenshot "$shots/scenario-settings.png"
click_control "$dialog" 0 "${dialog_esci[@]}"  # "Salva e Esci"
main=$(wait_window "Sorvanta") || fail "Salva e Esci did not show the main window"
waits_for "$limit" test -s "$ini" || fail "Salva e Esci wrote no settings file"
for folder in lavoro mp3/Pop mp3/Liscio; do
    tr -d '\r' < "$ini" | grep -qx "\"$demo/$folder/\"" ||
        fail "the settings do not hold the folder $demo/$folder/: $(cat -A "$ini")"
done
say "the settings hold the demo's loop folder and two genre folders"

player_menu=$(menu_height "$main" 498)
waits_for "$limit" player_audio_known "$main" "$player_menu" ||
    fail "the player's Audio light stayed $audio_colour"
[ "$audio_colour" = 00C000 ] || fail "the player found no sound on the JACK server"
jack_ports() {
    jack_lsp 2>/dev/null | grep -qx "Sorvanta:out_1" && jack_lsp 2>/dev/null | grep -qx "Sorvanta:click_1"
}
waits_for "$limit" jack_ports || fail "the player's JACK ports did not appear"

# Archivio (the second menu) › Apri (its first entry): the demo archive.
choose_from_menu "$main" "$player_menu" 100 1
answer_file_dialog "(Apri|Open)" "$demo/demo.vdr"
wait_window "Sorvanta - demo.vdr" > /dev/null || fail "the player did not open the demo archive"
# Hardware › Collega: the keyboard pedal chosen in the dialog.
choose_from_menu "$main" "$player_menu" 25 1
waits_for "$limit" connected || fail "Collega did not connect the keyboard pedal"
say "the demo archive is open and the keyboard pedal connected"

record first-song 90 "$first_song"
xdotool windowfocus --sync "$main"
xdotool key Escape  # Prepara: the first song of the title view, with its count-in
count_in
xdotool key Next  # pedal 1
heard=no
while next_event; do
    case $kind in
        start) [ "${a%.*}" = "${first_song%%:*}" ] && heard=yes && break ;;
        click) fail "a click after the count-in" ;;
        full | lost | quiet) break ;;
    esac
done
[ "$heard" = yes ] || fail "the first song (${first_song%%:*} Hz) was not heard after Page Down"
say "Page Down played the demo's first song (${first_song%%:*} Hz)"
screenshot "$shots/scenario-first-song.png"
xdotool key Next  # pedal 1 again: the song stops
stopped=no
while next_event; do
    case $kind in
        end) stopped=yes && break ;;
        full | lost | quiet) break ;;
    esac
done
[ "$stopped" = yes ] || fail "Page Down did not stop the first song"
stop_recorder
say "scenario 1 passed: from the first start to the first song heard"

# --- 2. The editor builds an archive and a setlist and saves it ----------------------------------

# Archivio › Brimolta (its second entry): the editor of the same installation. While it is driven,
# the steps that look for a program's menus look among the editor's windows.
choose_from_menu "$main" "$player_menu" 100 2
editor=$(wait_window "Brimolta") || fail "Archivio › Brimolta did not start the editor"
editor_pid=$(xdotool getwindowpid "$editor")
player_pid=$app_pid
extra_pids+=("$editor_pid" "$player_pid")
app_pid=$editor_pid
[ "$(readlink "/proc/$editor_pid/exe")" = "$bin/brimolta" ] ||
    fail "the player started $(readlink "/proc/$editor_pid/exe"), not $bin/brimolta"
menu=$(menu_height "$editor" 496)
label_count=(8 $((menu + 4)) 200 20)
label_file=(400 $((menu + 4)) 306 20)
count=$(stable_region "$editor" "${label_count[@]}") || fail "the editor's song count was never shown"
file_caption=$(stable_region "$editor" "${label_file[@]}") || fail "the archive's name was never shown"

xdotool windowfocus --sync "$editor"
first=yes
for song in "${setlist[@]}"; do
    IFS='|' read -r title author page file <<< "$song"
    # The first song is begun at start; each other after "Nuovo Brano".
    [ "$first" = yes ] || click_control "$editor" "$menu" 8400 5940 2235 420
    first=no
    type_song "$editor" "$menu" "$title" "$author" "$page" 120 "$file"
    count=$(changed_region "$editor" "$count" "${label_count[@]}") || fail "'$title' was not confirmed"
done
say "three songs typed into the editor"

folder="$home/Serate"
mkdir -p "$folder"
draft="$folder/repertorio.vdr"
saved="$folder/Serata d'estate.vdr"
# save_as FILE: Archivio › Salva con nome (the fifth entry) through the real dialog.
save_as() {
    choose_from_menu "$editor" "$menu" 30 5
    answer_file_dialog "(Salva come|Save As)" "$1"
    waits_for "$limit" test -s "$1" || fail "Salva con nome wrote no file $1"
    file_caption=$(changed_region "$editor" "$file_caption" "${label_file[@]}") ||
        fail "the editor did not show the name of $1"
}
save_as "$draft"

# Brani (the second menu) › Gestione scalette (its fourth entry): the setlist window.
choose_from_menu "$editor" "$menu" 85 4
setlists=$(wait_window "Montaggio scalette musicali") || fail "the setlist window did not open"
setlist_caption=($(pixels 4815) $(pixels 420) $(pixels 3615) 19)
caption=$(stable_region "$setlists" "${setlist_caption[@]}") || fail "the setlist was never shown"
for song in "${setlist[@]}"; do
    title=${song%%|*}
    # The first letter of its title finds the song; "Aggiungi" puts it at the setlist's end.
    xdotool windowfocus --sync "$setlists"
    xdotool key "$(tr '[:upper:]' '[:lower:]' <<< "${title:0:1}")"
    click_control "$setlists" 0 3615 1560 1140 420
    caption=$(changed_region "$setlists" "$caption" "${setlist_caption[@]}") ||
        fail "Aggiungi did not add '$title' to the setlist"
done
window_shot "$setlists" "$shots/scenario-setlist-built.png"
click_control "$setlists" 0 8490 6375 975 420  # Esci
waits_for "$limit" is_gone "$setlists" || fail "Esci did not close the setlist window"
save_as "$saved"
screenshot "$shots/scenario-setlist-saved.png"  # a box of the editor may keep a blinking cursor

expected="ok
Accordo in La|Banda Demo|1|120|accordo-la.mp3|0|2
Polka allegra|Banda Demo|22|120|polka.mp3|0|1
Tango lento|Trio Esempio|23|120|tango.mp3|0|3
Polka allegra|1
Accordo in La|2
Tango lento|3"
actual=$(sqlite3 "$saved" "SELECT integrity_check FROM pragma_integrity_check;
SELECT Titoli, Autore, Pagina, BPM, Groove1, Loop, Sca1 FROM Songs ORDER BY Titoli;
SELECT Titoli, Sca1 FROM Scaletta1;")
if [ "$actual" != "$expected" ]; then
    printf 'the saved archive holds:\n%s\nexpected:\n%s\n' "$actual" "$expected"
    fail "the saved archive does not hold the songs and the setlist as built"
fi
draft_songs=$(sqlite3 "$draft" "SELECT count(*), sum(Sca1 <> 0) FROM Songs;")
[ "$draft_songs" = "3|0" ] || fail "the first save holds '$draft_songs' (songs, songs in setlist 1)"
say "the saved archive holds the three songs and the setlist Polka allegra, Accordo in La, Tango lento"

# Archivio › Esci (the eighth entry), answered Yes.
choose_from_menu "$editor" "$menu" 30 8
answer_yes "Uscita da Brimolta"
editor_ended() { ! kill -0 "$editor_pid" 2>/dev/null; }
waits_for "$limit" editor_ended || fail "the editor did not end after Esci"
app_pid=$player_pid
say "scenario 2 passed: the editor built an archive and a setlist and saved it"

# --- 3. The player plays the setlist in play list mode with the keyboard pedal --------------------

choose_from_menu "$main" "$player_menu" 100 1
answer_file_dialog "(Apri|Open)" "$saved"
wait_window "Sorvanta - Serata d'estate.vdr" > /dev/null ||
    fail "the player did not open the saved archive"
xdotool windowfocus --sync "$main"
list=(0 "$player_menu" 347 438)
shown=$(stable_region "$main" "${list[@]}") || fail "the player's list never settled"
xdotool key F1  # the view of setlist 1
shown=$(changed_region "$main" "$shown" "${list[@]}") || fail "F1 did not show the setlist"

# "Stop dopo ogni brano" unticked: its caption turns to "Play List attiva" in red.
red_before=$(pixels_of "#FF0000")
playlist_on() { [ "$(pixels_of "#FF0000")" -gt $((red_before + 30)) ]; }
# The check box's middle at its design place (twips: frame 60,6555 + box 120,150; 15 a pixel).
click_in "$main" $(((60 + 120) / 15 + 8)) $((player_menu + (6555 + 150) / 15 + 8))
pointer_aside
waits_for "$limit" playlist_on || fail "the play list mode could not be switched on"
say "the setlist is shown and the play list mode on"

record playlist 150 "$setlist_tones"
xdotool windowfocus --sync "$main"
xdotool key Escape  # Prepara: the setlist's first song, with its count-in
count_in
xdotool key Next  # pedal 1: the play list runs on by itself from here
songs=0
shot=no
# The middle of the second song is photographed.
on_event() {
    case $kind in
        start) songs=$((songs + 1)) ;;
        middle)
            if [ "$songs" -eq 2 ] && [ "$shot" = no ]; then
                screenshot "$shots/scenario-playlist.png"
                shot=yes
            fi
            ;;
    esac
}
listen_until_quiet on_event
stop_recorder
echo "--- the recording"
"$check" "$work/playlist.wav" "$setlist_tones" "$click_hz" "$click_ms" "$click_beats" ||
    fail "the setlist was not heard as played"
say "scenario 3 passed: the setlist played in play list mode with the keyboard pedal"
stop_program
