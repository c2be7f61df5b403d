#!/usr/bin/env bash
# Installs what is needed, builds the two programs and the demo set, and starts the player on the
# demo with settings of its own (scripts/demo-env.sh). build/bin/sorvanta alone is the program
# as a user starts it, with the user's own settings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build "$root/build" -j2
exec bash "$root/scripts/demo-env.sh" "$root/build" "$@"
