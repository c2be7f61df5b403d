#!/usr/bin/env bash
# Builds the tests of the threaded parts (the audio engine, the pedals and MIDI, playback) with
# ThreadSanitizer and runs them: the audio thread, the decoders, MIDI callbacks and the program's
# own thread meet there. The first data race found fails the run.
#
# Expects the dependencies installed (scripts/install-deps.sh); scripts/test.sh calls it after the
# main run. VANDRELO_TSAN_BUILD chooses the build folder (default build-tsan).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANDRELO_TSAN_BUILD:-$root/build-tsan}
programs=(
    tests/audio/test_audio
    tests/audio/test_audio_stall
    tests/audio/test_audio_e2e
    tests/components/test_components_pedals
    tests/components/test_components_rtmidi
    tests/playback/test_playback
    tests/playback/test_crossfade
)

# Not test_audio_jack: its checks are of sound reaching a server's ports in real time, and under
# ThreadSanitizer's slowdown the player's cycles miss the server's (a click covered by the silent
# output never reaches the ports; one run in eight ended in std::terminate while the clients
# closed). It runs in the main build; its threads are the ones test_audio_e2e exercises here.

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Optimised, as ThreadSanitizer slows every memory access; without -Werror, since the
# optimiser's warnings are not those of the main build.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANDRELO_TSAN=ON -DVANDRELO_SANITIZE=OFF -DVANDRELO_WERROR=OFF -DVANDRELO_BENCH=OFF \
    -DBUILD_TESTING=ON "${launcher[@]}"
cmake --build "$build" -j2 --target "${programs[@]##*/}"

export TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 second_deadlock_stack=1 history_size=4 suppressions=$root/tests/tsan.supp ${TSAN_OPTIONS:-}"
# One program at a time: several of them start a JACK server of their own.
failed=()
for program in "${programs[@]}"; do
    echo "=== $program"
    if ! (cd "$build" && "./$program"); then
        failed+=("$program")
    fi
done
if ((${#failed[@]} > 0)); then
    echo "ThreadSanitizer run failed: ${failed[*]}" >&2
    exit 1
fi
echo "ThreadSanitizer run: no data race found"
