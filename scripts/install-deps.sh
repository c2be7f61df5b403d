#!/usr/bin/env bash
# Installs everything the two programs, their tests and benchmarks need on Debian 12; with --run
# only what building and running the programs needs.
# Safe to run again: apt only installs what is missing.
set -euo pipefail

# What building and running the two programs and the demo needs (scripts/run-player.sh and
# scripts/package-deb.sh ask only for these: --run) ...
run_packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-qpa-plugins libgl-dev
  libsqlite3-dev sqlite3
  mdbtools-dev libglib2.0-dev
  librtaudio-dev libmpg123-dev libsndfile1-dev libsamplerate0-dev librtmidi-dev libtag1-dev
  libjack-jackd2-dev libasound2-dev libpulse-dev jackd2 sox libsox-fmt-mp3 lame
  fonts-dejavu-core
)
# ... and what the tests, the benchmarks and the fuzzers add: the reference tools measured
# beside the programs, the servers and the display of the end-to-end checks, the package tools.
test_packages=(
  mdbtools mpg123 eyed3 id3v2 pulseaudio
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-format
  # fuzz/run.sh: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-dev
  xvfb xauth imagemagick x11-utils xdotool
  desktop-file-utils shared-mime-info libxml2-utils fakeroot dpkg-dev
)

packages=("${run_packages[@]}")
if [ "${1:-}" != --run ]; then
  packages+=("${test_packages[@]}")
fi

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # jackd2 asks whether to enable real-time scheduling; the default answer is fine.
  echo 'jackd2 jackd/tweak_rt_limits boolean false' | $SUDO debconf-set-selections 2>/dev/null || true
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
