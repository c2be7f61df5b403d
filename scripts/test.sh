#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test (unit, window and end-to-end); then builds the tests of the threaded parts
# with ThreadSanitizer and runs them (scripts/test-tsan.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANDRELO_TEST_BUILD:-$root/build-test}
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVANDRELO_SANITIZE=ON -DVANDRELO_WERROR=ON -DBUILD_TESTING=ON
cmake --build "$build" -j2
status=0
(cd "$build" && ctest --output-on-failure -j2 --timeout 300) || status=1
bash "$root/scripts/test-tsan.sh" || status=1
exit $status
