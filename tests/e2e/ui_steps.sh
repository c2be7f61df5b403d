# shellcheck shell=bash
# Steps of the end-to-end checks that operate a program's window as a person does: controls
# found at their design places (in twips), menus, the real file dialogs, and waits for what the
# window shows. Source it after xvfb_lib.sh; the caller sets $shots, the screenshot folder, and may
# name the screenshot kept when a check fails in $failure_shot.
#
# Every wait is for an event, up to $limit seconds: a busy machine may be slow, never wrong.

limit=60

# fail MESSAGE...: keeps a screenshot of the screen and the program's output, and ends the check.
fail() {
    echo "FAILED: $*"
    if [ -n "${DISPLAY:-}" ]; then
        mkdir -p "$shots"
        local shot="$shots/${failure_shot:-e2e-failed.png}"
        import -window root "$shot" 2>/dev/null && echo "screenshot: $shot"
    fi
    echo "--- program output"
    cat "$work/app.log" 2>/dev/null || true
    exit 1
}

# waits_for LIMIT COMMAND...: runs the command every 0.1 s until it succeeds, for at most LIMIT s.
waits_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# wait_window TITLE: the id of a visible window whose whole title matches TITLE (an extended
# regular expression), waiting up to $limit s.
found_window=
window_titled() {
    found_window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$found_window" ]
}
wait_window() {
    waits_for "$limit" window_titled "$1" || return 1
    echo "$found_window"
}

is_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
is_gone() { ! is_viewable "$1"; }

# menu_open WINDOW MENU_HEIGHT: whether a menu of the window's menu bar is open: a window of the
# program hanging from the bottom of the menu bar. (Qt marks only the first menu it shows as one.)
menu_open() {
    local window top X Y
    eval "$(xdotool getwindowgeometry --shell "$1")"
    top=$((Y + $2))
    for window in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        [ "$window" != "$1" ] || continue
        eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || continue
        [ "$Y" -ge $((top - 4)) ] && [ "$Y" -le $((top + 4)) ] && return 0
    done
    return 1
}

# The pointer is taken off the windows after a click, so that no tool tip or hover highlight
# covers what is looked at next.
pointer_aside() { xdotool mousemove 1023 767; }

# menu_height WINDOW DESIGN_HEIGHT: the menu bar's height, the window's height beyond its design.
menu_height() {
    local HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo $((HEIGHT - $2))
}

# pixels "A+B+...": a place in twips as the windows lay it, each nested offset converted by
# itself (15 twips a pixel).
pixels() {
    local sum=0 part
    for part in ${1//+/ }; do
        sum=$((sum + part / 15))
    done
    echo "$sum"
}

# click_control WINDOW MENU_HEIGHT LEFT TOP WIDTH HEIGHT: a click in the middle of a control at
# its design place (twips, offsets of nested frames joined by "+").
click_control() {
    local x y
    x=$(($(pixels "$3") + $(pixels "$5") / 2))
    y=$(($2 + $(pixels "$4") + $(pixels "$6") / 2))
    xdotool windowfocus --sync "$1"
    click_in "$1" "$x" "$y"
    pointer_aside
}

# choose_from_menu WINDOW MENU_HEIGHT X ENTRY: opens the menu whose title is at X on the menu bar
# and takes its ENTRY-th entry (separators not counted) with the arrow keys and Enter.
choose_from_menu() {
    xdotool windowfocus --sync "$1"
    click_in "$1" "$3" $(($2 / 2))
    waits_for "$limit" menu_open "$1" "$2" || fail "the menu at $3 did not open"
    for _ in $(seq "$4"); do
        xdotool key Down
    done
    xdotool key Return
    pointer_aside
}

# answer_file_dialog TITLE PATH: types the path into the file dialog that opens and presses Enter.
answer_file_dialog() {
    local dialog
    dialog=$(wait_window "$1") || fail "no file dialog titled $1 appeared"
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 20 -- "$2"
    xdotool key Return
    waits_for "$limit" is_gone "$dialog" || fail "the file dialog did not take $2"
}

# region_hash WINDOW X Y W H: a hash of the pixels of a part of a window, kept in region.png.
region_hash() {
    local X Y
    eval "$(xdotool getwindowgeometry --shell "$1")" || return 1
    import -window root -crop "$4x$5+$((X + $2))+$((Y + $3))" +repage "$work/region.png" 2> /dev/null ||
        return 1
    convert "$work/region.png" -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

# Whether region.png shows something drawn in dark ink (text), not just a background.
has_ink() {
    [ "$(convert "$work/region.png" -colorspace gray -threshold 50% -negate \
        -format "%[fx:round(mean*w*h)]" info:)" -gt 0 ]
}

# changed_region WINDOW BEFORE X Y W H: waits until the part of the window shows something other
# than BEFORE (a hash, empty for anything), drawn, and the same in three looks in a row (what a
# command shows is then shown whole); its hash.
changed_region() {
    local window=$1 before=$2 deadline=$((SECONDS + limit)) last='' same=0 now
    shift 2
    while [ "$SECONDS" -lt "$deadline" ]; do
        if now=$(region_hash "$window" "$@") && [ "$now" != "$before" ] && has_ink; then
            if [ "$now" = "$last" ]; then
                same=$((same + 1))
            else
                same=1
            fi
            last=$now
            if [ "$same" -ge 3 ]; then
                echo "$now"
                return 0
            fi
        else
            last=''
            same=0
        fi
        sleep 0.3
    done
    return 1
}

# stable_region WINDOW X Y W H: the hash of a part of the window once it is drawn and still.
stable_region() {
    local window=$1
    shift
    changed_region "$window" "" "$@"
}

# window_shot WINDOW FILE: a screenshot of the window once it is still.
window_shot() {
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1")"
    stable_region "$1" 0 0 "$WIDTH" "$HEIGHT" > /dev/null || fail "the window never came to rest"
    mkdir -p "$(dirname "$2")"
    cp "$work/region.png" "$2"
    echo "screenshot: $2"
}

# pixel_colour WINDOW X Y: the colour of one pixel of a window, as RRGGBB.
pixel_colour() {
    local X Y
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root -crop "1x1+$((X + $2))+$((Y + $3))" +repage "$work/pixel.png" 2> /dev/null &&
        convert "$work/pixel.png" -depth 8 -format '%[hex:p{0,0}]' info: | cut -c1-6
}

# player_settled WINDOW: waits for the player's first look for a sound device to end (its Audio
# light turns green or red) and closes the notice it gives on a machine without one, so that no
# message box comes up in the middle of a later step.
player_audio_known() {
    audio_colour=$(pixel_colour "$1" "$(pixels 5220+1200+150)" $(($2 + $(pixels 3000+420+120))))
    [ "$audio_colour" = 00C000 ] || [ "$audio_colour" = FF0000 ]
}
player_settled() {
    local menu notice
    menu=$(menu_height "$1" 498)
    waits_for "$limit" player_audio_known "$1" "$menu" ||
        fail "the player's Audio light stayed $audio_colour"
    if [ "$audio_colour" = FF0000 ]; then
        notice=$(wait_window "Vandrelo") || fail "the player gave no notice of the missing device"
        xdotool windowfocus --sync "$notice"
        xdotool key Return
        waits_for "$limit" is_gone "$notice" || fail "the notice did not close"
    fi
}
