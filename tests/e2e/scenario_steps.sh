# shellcheck shell=bash
# Steps of the scenarios on the installed programs, done as a user does them: folders chosen in
# the settings dialog's folder tree, the pedal chosen in its port list, songs typed into the
# editor's boxes, a question answered Yes, and the recorder of the player's JACK ports followed
# while a show runs. Source it after xvfb_lib.sh, ui_steps.sh and jack_lib.sh.

# say MESSAGE...: a step of the scenario, with the seconds since the check began.
say() { echo "[${SECONDS} s] $*"; }

# --- the settings dialog ("Configurazione Corvessa") -------------------------------------------

# Places in twips inside the dialog (it has no menu bar): the frame "Path Audio " at 120,60 holds
# the path labels, the folder tree Dir1 and Conferma; the port list sits in " Porta Parallela ".
dialog_wave=(120+120 60+300 4860 255)
dialog_conferma=(120+3480 60+6800 1500 400)
dialog_esci=(8580 7020 1800 450)
dialog_tree=($(pixels 120+120) $(pixels 60+4080) $(pixels 4860) $(pixels 2640))

# dialog_mp3 N: the place of the label of MP3 folder N.
dialog_mp3() { echo "120+120 $((60 + 600 + $1 * 270)) 4860 255"; }

# The folders of the tree that this dialog has opened: a folder is opened once, and only a
# folder never opened shows new rows when it is.
declare -A opened_folders=()

# changed_in WINDOW BEFORE X Y W H: waits until the part of the window shows something drawn
# other than BEFORE, the same in two looks in a row; its hash (the picture in region.png).
changed_in() {
    local window=$1 before=$2 deadline=$((SECONDS + limit)) last='' now
    shift 2
    while [ "$SECONDS" -lt "$deadline" ]; do
        if now=$(region_hash "$window" "$@") && [ "$now" != "$before" ] && has_ink; then
            if [ "$now" = "$last" ]; then
                echo "$now"
                return 0
            fi
            last=$now
        else
            last=''
        fi
        sleep 0.2
    done
    return 1
}

# wheel_down WINDOW X Y: one step of the mouse wheel at a point of the window.
wheel_down() {
    local X Y
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + $2)) $((Y + $3)) click 5
    pointer_aside
}

# open_current DIALOG: opens the tree's current folder with the keypad's "+" and waits until its
# folders are shown right below it (they are read in the background, and a name typed before
# they are there would find another folder). The current row is found by its highlight in the
# tree's last picture (region.png); the tree is scrolled with the wheel while no row below it can
# be seen.
open_current() {
    local dialog=$1 box top tries=0 before
    local W H X Y below
    while :; do
        box=$(convert "$work/region.png" -fuzz 10% -fill black +opaque "#308CC6" \
            -fill white -opaque "#308CC6" -format "%@" info:)
        IFS='x+' read -r W H X Y <<< "$box"
        [ "$W" -ge 40 ] || fail "the folder tree shows no current folder"
        top=$((Y + H + 2))
        [ $((dialog_tree[3] - top)) -lt 14 ] || break
        tries=$((tries + 1))
        [ "$tries" -le 4 ] || fail "the folder tree cannot be scrolled below its current folder"
        before=$(region_hash "$dialog" "${dialog_tree[@]}") || fail "the folder tree cannot be seen"
        wheel_down "$dialog" $((dialog_tree[0] + dialog_tree[2] / 2)) $((dialog_tree[1] + dialog_tree[3] / 2))
        changed_in "$dialog" "$before" "${dialog_tree[@]}" > /dev/null ||
            fail "the folder tree did not scroll"
    done
    below=("${dialog_tree[0]}" $((dialog_tree[1] + top)) "${dialog_tree[2]}" $((dialog_tree[3] - top)))
    before=$(region_hash "$dialog" "${below[@]}") || fail "the folder tree cannot be seen"
    xdotool key KP_Add
    changed_in "$dialog" "$before" "${below[@]}" > /dev/null ||
        fail "the folder tree did not show the folders of its current one"
}

# choose_folder DIALOG FOLDER: after a click on a path label the folder tree shows "/". Each
# name of FOLDER is typed in turn, which moves the tree to the first folder after the current
# one that begins with it (the folders of an opened folder follow it, in order of name), and each
# folder on the way is opened (open_current). The tree takes what is typed within 400 ms as one
# name, so a name is typed only once the tree has been seen to act on the one before.
choose_folder() {
    local dialog=$1 folder=${2%/} path=/ shown part last
    local parts
    # A click in the tree gives it the keyboard, and Home takes it to its first row, "/".
    click_in "$dialog" $((dialog_tree[0] + 80)) $((dialog_tree[1] + 9))
    pointer_aside
    xdotool key Home
    shown=$(stable_region "$dialog" "${dialog_tree[@]}") || fail "the folder tree never came to rest"
    if [ -z "${opened_folders[/]:-}" ]; then
        open_current "$dialog"
        opened_folders[/]=yes
        shown=$(region_hash "$dialog" "${dialog_tree[@]}") || fail "the folder tree cannot be seen"
    fi
    IFS=/ read -r -a parts <<< "${folder#/}"
    last=${parts[-1]}
    unset 'parts[-1]'
    for part in "${parts[@]}"; do
        path=$path$part/
        sleep 0.5  # never within 400 ms of the key before
        xdotool type --delay 5 -- "$part"
        shown=$(changed_in "$dialog" "$shown" "${dialog_tree[@]}") ||
            fail "the folder tree did not move to $path"
        if [ -z "${opened_folders[$path]:-}" ]; then
            open_current "$dialog"
            opened_folders[$path]=yes
            shown=$(region_hash "$dialog" "${dialog_tree[@]}") || fail "the folder tree cannot be seen"
        fi
    done
    # The last name needs no wait: what comes next (Conferma) is handled after it, in order.
    sleep 0.5
    xdotool type --delay 5 -- "$last"
}

# set_folder DIALOG LABEL_PLACE FOLDER: the label clicked, which shows the folder tree, the
# folder chosen in it, then Conferma, which hides the tree again.
set_folder() {
    local dialog=$1 folder=$3 hidden
    hidden=$(region_hash "$dialog" "${dialog_tree[@]}") || fail "the settings dialog cannot be seen"
    # shellcheck disable=SC2086
    click_control "$dialog" 0 $2
    changed_region "$dialog" "$hidden" "${dialog_tree[@]}" > /dev/null ||
        fail "the folder tree was not shown for $folder"
    choose_folder "$dialog" "$folder"
    click_control "$dialog" 0 "${dialog_conferma[@]}"
    say "settings dialog: $folder chosen"
}

# choose_keyboard_pedal DIALOG: the port list opened by its arrow and its entry of the keyboard
# pedal found by typing its first letters; the player keeps the choice in Sorvanta-pedali.txt.
pedals_file_holds_keyboard() {
    grep -qx 'Porta=Tastiera (Pag giù / Pag su)' "$XDG_CONFIG_HOME/Sorvanta-pedali.txt" 2>/dev/null
}
popup_count() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
choose_keyboard_pedal() {
    local dialog=$1 windows
    windows=$(popup_count)
    # The arrow at the right end of Combo1 (frame 5340,6060; box 2100,320, 2700 wide, 315 high).
    xdotool windowfocus --sync "$dialog"
    click_in "$dialog" $(($(pixels 5340+2100+2700) - 8)) $(($(pixels 6060+320) + 10))
    popup_shown() { [ "$(popup_count)" -gt "$windows" ]; }
    waits_for "$limit" popup_shown || fail "the port list did not open"
    xdotool type --delay 50 -- "Tast"
    xdotool key Return
    pointer_aside
    waits_for "$limit" pedals_file_holds_keyboard ||
        fail "choosing the keyboard pedal was not kept: $(cat "$XDG_CONFIG_HOME/Sorvanta-pedali.txt" 2>&1)"
    say "settings dialog: the keyboard pedal chosen"
}

# --- the editor (Brimolta) ----------------------------------------------------------------------

# type_song EDITOR MENU_HEIGHT TITLE AUTHOR PAGE BPM GROOVE1: the boxes of the song begun, typed
# into as a user does (click, select what is there, type); the Loop box, which a file typed into
# "Groove 1" ticks, is cleared for an MP3 song; then "Inserisci dati modificati".
type_song() {
    local editor=$1 menu=$2 box text place
    local -a values=("$3" "$4" "$5" "$6" "$7")
    local -a places=("60+1020 5160+300 3600 315" "60+1020 5160+660 3600 315"
        "60+5820 5160+300 630 315" "60+5820 5160+1020 630 315" "60+1020 5160+1020 3600 315")
    for box in 0 1 2 3 4; do
        text=${values[$box]}
        place=${places[$box]}
        # shellcheck disable=SC2086
        click_control "$editor" "$menu" $place
        xdotool key ctrl+a
        xdotool type --delay 20 -- "$text"
    done
    click_control "$editor" "$menu" 60+4800 5160+1380 900 315  # Loop
    click_control "$editor" "$menu" 8400 5250 2235 600         # "Inserisci dati modificati"
}

# answer_yes TITLE: the question titled TITLE answered Yes by its button's letter (the buttons
# speak Italian when Qt's translations are installed, English otherwise).
answer_yes() {
    local question
    question=$(wait_window "$1") || fail "no question titled '$1' appeared"
    xdotool windowfocus --sync "$question"
    xdotool key s
    waits_for 5 is_gone "$question" && return 0
    xdotool windowfocus --sync "$question" 2>/dev/null || true
    xdotool key y
    waits_for "$limit" is_gone "$question" || fail "the question '$1' could not be answered Yes"
}

# --- the recorder of the player's ports ---------------------------------------------------------

# record NAME MAX_SECONDS TONES: the recorder on the player's four ports, into $work/NAME.wav.
record() {
    start_recorder "$work/$1.wav" "$2" 4 "$3" \
        Sorvanta:out_1 Sorvanta:out_2 Sorvanta:click_1 Sorvanta:click_2
}

# count_in: the count-in heard as $click_beats clicks on the click ports, nothing else.
count_in() {
    local beat
    for beat in $(seq "$click_beats"); do
        next_event || fail "count-in beat $beat not heard"
        [ "$kind" = click ] || fail "heard '$kind' during the count-in"
        [ "$c" = click ] || fail "count-in beat $beat was heard on the songs' ports"
    done
    say "the count-in of $click_beats clicks was heard on the click ports"
}

