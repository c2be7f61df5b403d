# A private JACK dummy server for a check, shared by the checks that record what the player
# plays, with the end of such a check and its fail (which also shows what the recorder heard and
# the servers said). Source it after ui_steps.sh and xvfb_lib.sh.
#
# The server is synchronous (-S), so that the recorder reads each cycle after the player wrote
# it: the recording is exactly what the player played, and a stall is still a stall. The names
# come from a small pool: libjack keeps a registry of at most eight servers, and a name that
# answers belongs to another check in progress.

jack_pid=

start_jack() {
    export JACK_NO_AUDIO_RESERVATION=1
    local name
    for name in sorvanta-test-a sorvanta-test-b sorvanta-test-c sorvanta-test-d; do
        # Only asking: a probe must not start a server of its own under that name.
        if JACK_NO_START_SERVER=1 jack_lsp -s "$name" > /dev/null 2>&1; then
            continue
        fi
        jackd -n "$name" -r -S -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
        jack_pid=$!
        server_up() { kill -0 "$jack_pid" 2>/dev/null && jack_lsp -s "$name" > /dev/null 2>&1; }
        if waits_for 10 server_up; then
            export JACK_DEFAULT_SERVER=$name
            echo "JACK server $name"
            return 0
        fi
        kill "$jack_pid" 2>/dev/null || true
        wait "$jack_pid" 2>/dev/null || true
        jack_pid=
    done
    fail "no JACK server could be started"
}

recorder_pid=
extra_pids=()  # what else a check started and its end must stop (the load of a busy machine)

# The end of a recording check: everything it started, the server (woken first, in case a check
# left it stopped), then the display's own end.
jack_finish() {
    local pid
    for pid in "${extra_pids[@]}" $recorder_pid; do
        kill "$pid" 2>/dev/null || true
    done
    [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
    app_pid=
    if [ -n "$jack_pid" ]; then
        kill -CONT "$jack_pid" 2>/dev/null || true
        kill "$jack_pid" 2>/dev/null || true
        wait "$jack_pid" 2>/dev/null || true
    fi
    cleanup
}
trap jack_finish EXIT

# ui_steps' fail, with what the recorder heard and what the servers said.
fail() {
    echo "FAILED: $*"
    if [ -n "${DISPLAY:-}" ]; then
        mkdir -p "$shots"
        local shot="$shots/${failure_shot:-e2e-failed.png}"
        import -window root "$shot" 2>/dev/null && echo "screenshot: $shot"
    fi
    echo "--- what the recorder heard"
    cat "$work/events.log" 2>/dev/null || true
    echo "--- program output"
    cat "$work/app.log" 2>/dev/null || true
    echo "--- X server output (${DISPLAY:-})"
    cat "$work/xvfb.log" 2>/dev/null || true
    echo "--- JACK server output"
    tail -n 20 "$work/jackd.log" 2>/dev/null || true
    exit 1
}

# --- the recorder of the player's ports ---------------------------------------------------------

# start_recorder WAV MAX_SECONDS QUIET_SECONDS TONES PORT...: e2e_jack_record ($recorder) on the
# ports, into WAV, ending by itself after MAX_SECONDS or QUIET_SECONDS of nothing new; the
# count-in click at $click_hz. Its lines are read by next_event.
start_recorder() {
    local wav=$1 max=$2 quiet=$3 heard=$4
    shift 4
    rm -f "$work/events"
    mkfifo "$work/events"
    "$recorder" "$wav" "$max" "$quiet" "$heard" "$click_hz" "$@" \
        > "$work/events" 2> "$work/recorder.log" &
    recorder_pid=$!
    exec 4< "$work/events"
    if ! next_event || [ "$kind" != recording ]; then
        fail "the recorder did not start: $(cat "$work/recorder.log")"
    fi
}

# next_event: the recorder's next line, its words in $kind, $a, $b and $c, waiting at most
# $limit seconds.
next_event() {
    local line
    IFS= read -r -t "$limit" line <&4 || return 1
    echo "$line" >> "$work/events.log"
    read -r kind a b c <<< "$line"
    return 0
}

# hear_count_in: the recorder's next $click_beats lines are the count-in's clicks.
hear_count_in() {
    local beat
    for beat in $(seq "$click_beats"); do
        next_event || fail "count-in beat $beat not heard"
        [ "$kind" = click ] || fail "heard '$kind' during the count-in"
    done
}

# listen_until_quiet [HANDLER]: the recorder's lines until it has heard nothing new for its quiet
# time, each one given first to HANDLER (a function of the check's that reads $kind and $a) when
# there is one. Fails when the recording ends early or never goes quiet.
listen_until_quiet() {
    while next_event; do
        case $kind in
            quiet) return 0 ;;
            full | lost) fail "the recording ended early ($kind)" ;;
        esac
        [ -z "${1:-}" ] || "$1"
    done
    kill -0 "$recorder_pid" 2>/dev/null || fail "the recorder ended: $(cat "$work/recorder.log")"
    fail "nothing new was heard for $limit s"
}

# stop_recorder [any]: the recording written and the recorder ended. With "any", however it
# ended: a recorder that lost its server has ended by itself.
stop_recorder() {
    kill -INT "$recorder_pid" 2>/dev/null || true
    if [ "${1:-}" = any ]; then
        wait "$recorder_pid" 2>/dev/null || true
    else
        wait "$recorder_pid" || fail "the recording could not be written: $(cat "$work/recorder.log")"
    fi
    recorder_pid=
    exec 4<&-
}

# Pixels of one exact colour in the player's window $main.
pixels_of() {
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$main")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/probe.png"
    convert "$work/probe.png" -fill black +opaque "$1" -fill white -opaque "$1" \
        -colorspace gray -format "%[fx:round(mean*w*h)]" info:
}
connected() { [ "$(pixels_of "#008000")" -gt 100 ]; }  # LedConnect is green
