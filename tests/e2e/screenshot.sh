#!/usr/bin/env bash
# Starts a program under a private Xvfb display with a settings file in place, waits for its main
# window, saves a PNG screenshot, then asks the program to quit and checks that it ends cleanly.
#
#   tests/e2e/screenshot.sh PROGRAM WINDOW_TITLE OUTPUT.png
set -euo pipefail
source "$(dirname "$0")/xvfb_lib.sh"

start_display
write_settings
start_program "$1"
window_id "$2" > /dev/null
dismiss_if_shown "Vandrelo"
screenshot "$3"
stop_program
