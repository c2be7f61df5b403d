#!/usr/bin/env bash
# The player's first start: without a settings file it explains, opens the settings dialog with its
# defaults, and closing the dialog writes the settings file and shows the main window.
#
#   tests/e2e/first_start.sh SORVANTA SCREENSHOT_FOLDER
set -euo pipefail
source "$(dirname "$0")/xvfb_lib.sh"

start_display
start_program "$1"

message=$(window_id "Sorvanta: Configurazione")
xdotool windowfocus --sync "$message"
xdotool key Return

dialog=$(window_id "Configurazione Corvessa")
dismiss_if_shown "Vandrelo"
dialog=$(window_id "Configurazione Corvessa")
screenshot "$2/impspath.png"
[ ! -e "$XDG_CONFIG_HOME/Sorvanta.ini" ] || { echo "the settings were written before the dialog closed"; exit 1; }
click_in "$dialog" 630 482  # "Salva e Esci"

window_id "Sorvanta" > /dev/null
screenshot "$2/sorvanta-first-start.png"

expected=$(printf '"2.8"\r\n\r\n5000,50,1,4\r\n"MS Sans Serif",10,#FALSE#,#FALSE#\r\n40,200,700,500\r\n12648447,-2147483641,16377542,-2147483641\r\n-1,-1,-1,0,0,0,-1\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n170,55,41,40,40,100,100,100\r\n' | od -c)
actual=$(od -c < "$XDG_CONFIG_HOME/Sorvanta.ini")
if [ "$expected" != "$actual" ]; then
    echo "the settings file is not the file of the defaults:"
    cat -A "$XDG_CONFIG_HOME/Sorvanta.ini"
    exit 1
fi
stop_program
