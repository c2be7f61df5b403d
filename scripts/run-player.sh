#!/usr/bin/env bash
# Installs what is needed, builds the two programs and the demo set, and starts the player on the
# demo with settings of its own (scripts/demo-env.sh). build/bin/sorvanta alone is the program
# as a user starts it, with the user's own settings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" --run
# Only what a performer runs is installed and built (the programs, the reading helper, the guide,
# the demo): no test tools, no tests, no benchmarks, no debugging information, which on a fresh
# machine is most of the time between the clone and the first song. A compiler cache, when there is
# one, makes a later build much shorter.
launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DVANDRELO_BENCH=OFF \
    "${launcher[@]}"
cmake --build "$root/build" -j2
exec bash "$root/scripts/demo-env.sh" "$root/build" "$@"
