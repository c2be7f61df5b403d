#!/usr/bin/env bash
# Builds the Debian package of both programs: a Release build for the prefix /usr in build-deb/
# (or the folder given), without tests or benchmarks, then cpack. The package lands in that folder.
#
#   bash scripts/package-deb.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${1:-build-deb}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DVANDRELO_BENCH=OFF
cmake --build "$build"
(cd "$build" && cpack -G DEB)
ls "$build"/vandrelo_*.deb
