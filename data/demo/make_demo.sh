#!/usr/bin/env bash
# Builds the demo set from songs.txt: tones and loops synthesised by sox, the songs encoded by
# lame, the demo archive made from the empty template with the sqlite3 tool, and the settings
# written by the player's own codec (vandrelo-demo-settings). Nothing is downloaded.
#
#   make_demo.sh SONGS TEMPLATE SETTINGS_TOOL OUT_FOLDER INSTALLED_FOLDER
#
# OUT_FOLDER receives:
#   demo.vdr                the demo archive: the songs with pages, tempos, notes and two setlists
#   lavoro/XXX/*.wav        the loop folder (the player's working folder), a subfolder per prefix
#   mp3/GENRE/*.mp3         the genre folders
#   avvio/vuoto.vdr         the demo archive where the player looks first for its template, so that
#                           a player started in avvio/ begins with the demo's songs
#   config/                 Sorvanta.ini and Sorvanta-pedali.txt for the demo in OUT_FOLDER
#   config-installato/      the same for the demo installed in INSTALLED_FOLDER
# The set is built beside OUT_FOLDER and put in its place whole.
set -euo pipefail
songs=$1
template=$2
settings_tool=$3
out=$4
installed=$5

building="$out.building"
rm -rf "$building"
mkdir -p "$building/lavoro" "$building/mp3" "$building/avvio"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

sql_text() { printf "'%s'" "${1//\'/\'\'}"; }

genres=()
values=()
while IFS='|' read -r title author page capo bpm loop file folder hz seconds sca1 sca2 note; do
    case $title in '#'* | '') continue ;; esac
    if [ "$loop" = 0 ]; then
        [[ " ${genres[*]} " == *" $folder "* ]] || genres+=("$folder")
        mkdir -p "$building/mp3/$folder"
        # A pure tone with short fades: each song is told from the others by its pitch.
        sox -q -n -r 44100 -c 2 -b 16 "$scratch/song.wav" \
            synth "$seconds" sine "$hz" vol 0.5 fade h 0.05 "$seconds" 0.5
        lame --quiet -b 128 "$scratch/song.wav" "$building/mp3/$folder/$file"
    else
        # One bar of four plucked beats at the song's tempo, the first one accented: a loop the
        # player repeats without a gap. 44,100 Hz, 16 bits, as the verification wants.
        mkdir -p "$building/lavoro/${file:0:3}"
        beat=$(awk -v bpm="$bpm" 'BEGIN { printf "%.6f", 60 / bpm }')
        sox -q -n -r 44100 -c 2 -b 16 "$scratch/accent.wav" synth "$beat" pluck "$hz" vol 0.8
        sox -q -n -r 44100 -c 2 -b 16 "$scratch/beat.wav" synth "$beat" pluck "$hz" vol 0.4
        sox -q "$scratch/accent.wav" "$scratch/beat.wav" "$scratch/beat.wav" "$scratch/beat.wav" \
            "$building/lavoro/${file:0:3}/$file"
    fi
    values+=("($(sql_text "$title"), $(sql_text "$author"), $page, $(sql_text "$capo"), $bpm, \
$loop, $(sql_text "$file"), $(sql_text "$note"), $sca1, $sca2)")
done < "$songs"

cp "$template" "$building/demo.vdr"
chmod u+w "$building/demo.vdr"
{
    echo "BEGIN;"
    echo "INSERT INTO Songs (Titoli, Autore, Pagina, Capotasto, BPM, Loop, Groove1, Note, Sca1, Sca2) VALUES"
    (IFS=','; echo "${values[*]};")
    echo "COMMIT;"
} > "$scratch/songs.sql"
sqlite3 -batch -bail "$building/demo.vdr" ".read '$scratch/songs.sql'"
cp "$building/demo.vdr" "$building/avvio/vuoto.vdr"

"$settings_tool" "$building/config" "$out" "${genres[@]}"
"$settings_tool" "$building/config-installato" "$installed" "${genres[@]}"

rm -rf "$out"
mv "$building" "$out"
