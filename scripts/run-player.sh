#!/usr/bin/env bash
# Installs what is needed, builds the two programs and starts the player.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build "$root/build" -j2
exec "$root/build/bin/sorvanta" "$@"
