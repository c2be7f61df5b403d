# A private JACK dummy server for a check, shared by the checks that record what the player
# plays. Source it after ui_steps.sh (it uses waits_for and fail); the caller's end stops the
# server through $jack_pid.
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
