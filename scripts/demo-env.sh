#!/usr/bin/env bash
# Starts the player on the demo set of a build folder, in a settings folder of its own, so that
# the user's own Sorvanta.ini is never read or touched:
#
#   scripts/demo-env.sh BUILD_FOLDER [arguments for the player...]
#
# The run folder BUILD_FOLDER/demo-run is made again from the build's generated originals at every
# start (a demo left in a broken state never sticks): config/ is the settings folder
# (XDG_CONFIG_HOME) with the demo's settings and the keyboard pedal chosen, and avvio/ the folder the
# player starts in, where it finds the demo archive as its template and so starts with the demo's
# songs. The songs themselves stay in BUILD_FOLDER/demo. scripts/run-player.sh and the end-to-end
# check of the demo both start the player through this script.
set -euo pipefail
build=$(cd "$1" && pwd)
shift
demo="$build/demo"
run="$build/demo-run"
player="$build/bin/sorvanta"

for needed in "$player" "$demo/avvio/vuoto.vdr" "$demo/config/Sorvanta.ini"; do
    if [ ! -e "$needed" ]; then
        echo "Manca $needed: costruire prima il progetto (bash scripts/run-player.sh)." >&2
        echo "Missing $needed: build the project first (bash scripts/run-player.sh)." >&2
        exit 1
    fi
done

rm -rf "$run"
mkdir -p "$run"
cp -R "$demo/config" "$run/config"
cp -R "$demo/avvio" "$run/avvio"
chmod -R u+w "$run"

# The player plays on JACK when a JACK server runs, otherwise on PulseAudio (PipeWire answers as
# PulseAudio), otherwise straight on the ALSA sound card. Without a server it is silent on most
# desktops, so say how to get sound before it starts.
jack_running() {
    command -v jack_lsp > /dev/null && JACK_NO_START_SERVER=1 jack_lsp > /dev/null 2>&1
}
pulse_running() {
    if command -v pactl > /dev/null; then
        pactl info > /dev/null 2>&1
    else
        [ -S "${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native" ]
    fi
}
if jack_running; then
    echo "Audio: server JACK in funzione (JACK server running)."
elif pulse_running; then
    echo "Audio: PulseAudio/PipeWire in funzione (PulseAudio/PipeWire running)."
else
    cards=none
    if [ -r /proc/asound/cards ] && ! grep -q "no soundcards" /proc/asound/cards; then
        cards=alsa
    fi
    cat >&2 << MESSAGE
ATTENZIONE: nessun server audio in funzione (né JACK né PulseAudio/PipeWire).
$(if [ "$cards" = alsa ]; then
        echo "Sorvanta proverà a suonare direttamente sulla scheda audio (ALSA); se non si sente nulla,"
    else
        echo "Questo computer non mostra nessuna scheda audio ALSA: il demo resterà muto finché"
    fi)
avviare un server audio e poi di nuovo il demo (bash scripts/run-player.sh), per esempio:
    pulseaudio --start     PulseAudio, sulla scheda audio (pacchetto pulseaudio)
    jackd -d alsa &        JACK, sulla scheda audio (pacchetto jackd2)
    jackd -d dummy &       JACK senza scheda audio: il player suona, ma non si sente nulla
WARNING: no sound server is running (neither JACK nor PulseAudio/PipeWire). Start one as above
(pulseaudio --start, or jackd -d alsa) and run the demo again to hear it.
MESSAGE
fi

cat << HELP
Demo: $demo (archivio demo.vdr, cartella di lavoro lavoro/, generi mp3/).
Impostazioni del demo / demo settings: $run/config (il vostro ~/.config/Sorvanta.ini non viene toccato).
Il demo parte pronto: pedale da tastiera collegato, primo brano preparato (conteggio).
Pag giù (pedale 1) lo avvia; Esc prepara il brano della riga scelta, F1 e F2 mostrano le due
scalette, Spazio ferma tutto. Page Down plays the first song.
HELP

cd "$run/avvio"
export XDG_CONFIG_HOME="$run/config"
# --pronto: the pedal connected and the first song prepared at start, so Page Down plays it.
exec "$player" --pronto "$@"
