# Shared steps of the end-to-end checks: a private Xvfb display, a fresh user folder, waiting for
# windows by title. Source it from a check script.

work=$(mktemp -d)
app_pid=
xvfb_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null
        # A server that hangs (seen under heavy load) ignores the polite signal; it must not stay
        # behind holding its display number for the next check.
        for _ in $(seq 50); do
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        # Both fail when the server has already ended, which must not end the check (set -e) here.
        kill -9 "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true  # its display number is free again before the next check
    fi
    rm -rf "$work"
}
trap cleanup EXIT

start_display() {
    exec 3> "$work/display"
    # -noreset: by default the server resets when its last client leaves, and a program that
    # connects during that reset (just after a waiting xdotool has gone) is closed before its
    # first window: Qt then gives up with "could not connect to display".
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset > "$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # Generous waits: on a busy machine the server can take many seconds to come up.
    for _ in $(seq 600); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    local number
    number=$(head -n1 "$work/display")
    [ -n "$number" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    export DISPLAY=":$number"
    # The number is announced as the server starts; wait until it takes connections.
    local ready=
    for _ in $(seq 600); do
        if xdotool getdisplaygeometry > /dev/null 2>&1; then
            ready=yes
            break
        fi
        sleep 0.1
    done
    [ -n "$ready" ] || { echo "Xvfb on $DISPLAY took no connection in 60 s"; cat "$work/xvfb.log"; exit 1; }
    export XDG_CONFIG_HOME=$work/config
    export XDG_DATA_HOME=$work/data
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    # No session bus here: without an address libdbus forks one from Qt's D-Bus thread, and in a
    # sanitizer build that child can freeze on the allocator's lock and hold the program's end.
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
    unset QT_QPA_PLATFORM
}

# start_program PROGRAM: runs it from the work folder, its output in app.log.
start_program() {
    local program
    program=$(realpath "$1")
    (cd "$work" && exec "$program") > "$work/app.log" 2>&1 &
    app_pid=$!
}

# window_id TITLE: the id of the visible window with exactly this title, waiting up to 30 s.
window_id() {
    local id
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "no window titled '$1' appeared" >&2
    cat "$work/app.log" >&2
    return 1
}

# dismiss_if_shown TITLE: presses Enter on a message box with this title if one appears within
# a few seconds (the player's notice that no audio device is available, on machines without one).
dismiss_if_shown() {
    local id
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then
            xdotool windowfocus --sync "$id"
            xdotool key Return
            return 0
        fi
        sleep 0.1
    done
    return 0
}

# click_in WINDOW_ID X Y: a left click at a point of a window.
click_in() {
    local x y
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}

# screenshot FILE
screenshot() {
    sleep 0.5  # let the windows paint
    mkdir -p "$(dirname "$1")"
    import -window root "$1"
    echo "screenshot: $1"
}

# stop_program: asks the program to end and checks that it ends cleanly.
stop_program() {
    kill -TERM "$app_pid"
    local status=0
    wait "$app_pid" || status=$?
    app_pid=
    if [ "$status" -ne 0 ]; then
        echo "the program ended with status $status"
        cat "$work/app.log"
        exit 1
    fi
}

# write_settings: a settings file of the dialog's defaults, as the player writes it.
write_settings() {
    printf '"2.8"\r\n\r\n5000,50,1,4\r\n"MS Sans Serif",10,#FALSE#,#FALSE#\r\n40,200,700,500\r\n12648447,-2147483641,16377542,-2147483641\r\n-1,-1,-1,0,0,0,-1\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n170,55,41,40,40,100,100,100\r\n' > "$XDG_CONFIG_HOME/Sorvanta.ini"
}

# write_show_archive TEMPLATE: an archive of a few songs as the program's template in the work
# folder (where the player looks first), the MP3 of its first song, and settings that name the
# MP3 and loop folders. Only the first two songs' audio is there: the others are missing, and
# the verification finds them.
write_show_archive() {
    mkdir -p "$work/mp3" "$work/loop"
    sox -q -n -r 44100 -c 2 "$work/mp3/albachiara.mp3" synth 30 sine 440 vol 0.2
    cp "$work/mp3/albachiara.mp3" "$work/mp3/azzurro.mp3"
    cp "$1" "$work/vuoto.vdr"
    chmod u+w "$work/vuoto.vdr"
    sqlite3 "$work/vuoto.vdr" "INSERT INTO Songs (Titoli, Autore, Loop, Groove1, BPM, Pagina, Capotasto, Note) VALUES
 ('Azzurro', 'Paolo Conte', 0, 'azzurro.mp3', 120, 12, '2', ''),
 ('Caruso', 'Lucio Dalla', 0, 'caruso.mp3', 66, 40, '', ''),
 ('Il cielo in una stanza', 'Gino Paoli', 0, 'cielo.mp3', 80, 7, '1', ''),
 ('La bamba', 'Tradizionale', -1, 'LAT bamba.wav', 150, 3, '', ''),
 ('Nel blu dipinto di blu', 'Domenico Modugno', 0, 'volare.mp3', 128, 31, '', ''),
 ('Sapore di sale', 'Gino Paoli', 0, 'sapore.mp3', 92, 55, '3', ''),
 ('Albachiara', 'Vasco Rossi', 0, 'albachiara.mp3', 120, 2, '', 'Attacco dopo quattro battute'),
 ('Anna e Marco', 'Lucio Dalla', 0, 'anna.mp3', 72, 41, '2', ''),
 ('Bella ciao', 'Tradizionale', -1, 'POP bellaciao.wav', 110, 4, '', ''),
 ('Certe notti', 'Ligabue', 0, 'certenotti.mp3', 96, 60, '', ''),
 ('E penso a te', 'Lucio Battisti', 0, 'pensoate.mp3', 70, 21, '1', ''),
 ('Emozioni', 'Lucio Battisti', 0, 'emozioni.mp3', 68, 22, '', ''),
 ('Generale', 'Francesco De Gregori', 0, 'generale.mp3', 76, 33, '3', ''),
 ('Il mio canto libero', 'Lucio Battisti', 0, 'cantolibero.mp3', 84, 23, '', ''),
 ('La canzone del sole', 'Lucio Battisti', 0, 'sole.mp3', 100, 24, '', ''),
 ('La donna cannone', 'Francesco De Gregori', 0, 'cannone.mp3', 66, 34, '2', ''),
 ('Lasciatemi cantare', 'Toto Cutugno', 0, 'italiano.mp3', 118, 70, '', ''),
 ('Margherita', 'Riccardo Cocciante', 0, 'margherita.mp3', 80, 44, '', ''),
 ('Meraviglioso', 'Domenico Modugno', 0, 'meraviglioso.mp3', 88, 32, '', ''),
 ('Mi sono innamorato di te', 'Luigi Tenco', 0, 'innamorato.mp3', 64, 80, '1', ''),
 ('Nessun dorma', 'Giacomo Puccini', -1, 'CLA dorma.wav', 60, 90, '', ''),
 ('O sole mio', 'Tradizionale', -1, 'NAP solemio.wav', 92, 5, '', ''),
 ('Piazza Grande', 'Lucio Dalla', 0, 'piazza.mp3', 104, 42, '', ''),
 ('Questo piccolo grande amore', 'Claudio Baglioni', 0, 'amore.mp3', 72, 50, '2', ''),
 ('Rimmel', 'Francesco De Gregori', 0, 'rimmel.mp3', 90, 35, '', ''),
 ('Se telefonando', 'Mina', 0, 'telefonando.mp3', 116, 61, '', ''),
 ('Senza fine', 'Gino Paoli', 0, 'senzafine.mp3', 62, 56, '', ''),
 ('Una lunga storia d''amore', 'Gino Paoli', 0, 'storia.mp3', 70, 57, '1', ''),
 ('Via con me', 'Paolo Conte', 0, 'viaconme.mp3', 132, 13, '', ''),
 ('Vita spericolata', 'Vasco Rossi', 0, 'vita.mp3', 126, 3, '', '');"
    printf '"2.8"\r\n"%s/loop/"\r\n5000,50,1,4\r\n"MS Sans Serif",10,#FALSE#,#FALSE#\r\n40,200,700,500\r\n12648447,-2147483641,16377542,-2147483641\r\n-1,-1,-1,0,0,0,-1\r\n"%s/mp3/"\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n170,55,41,40,40,100,100,100\r\n' \
        "$work" "$work" > "$XDG_CONFIG_HOME/Sorvanta.ini"
}
