#!/usr/bin/env bash
# The verification run in the real player: "Verif" opens the window, "Inizia Verifiche" checks
# every song of a small archive against the folders, and the window with its findings is kept as
# a screenshot.
#
#   tests/e2e/verification.sh SORVANTA TEMPLATE SCREENSHOT_FOLDER
set -euo pipefail
source "$(dirname "$0")/xvfb_lib.sh"

start_display
write_show_archive "$2"
start_program "$1"
main=$(window_id "Sorvanta")
dismiss_if_shown "Vandrelo"
xdotool windowfocus --sync "$main"

menu_height=$(( $(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p') - 498 ))
click_in "$main" 441 $((menu_height + 325))  # "Verif"
verifiche=$(window_id "Verifiche: conferma la presenza di tutte le song inserite nel DB.")
xdotool windowfocus --sync "$verifiche"
click_in "$verifiche" 74 367  # "Inizia Verifiche"
sleep 1
screenshot "$3/verifiche.png"
stop_program
