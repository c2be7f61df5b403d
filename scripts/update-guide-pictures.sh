#!/usr/bin/env bash
# Copies the pictures of the windows that the user guide shows (data/help/guida.txt) from the
# screenshots the end-to-end checks took, so that the guide shows the windows as they are today.
# Run it after the windows change and their checks have run (`ctest -R e2e` in a build), then
# look at the pictures and commit data/help/img.
#
#   bash scripts/update-guide-pictures.sh [SCREENSHOT_FOLDER]   (default: build-test/screenshots)
#
# Each picture is cut to the window (the checks' screen around it is black), stripped of its
# metadata and kept as a PNG with at most 256 colours, so the pictures stay small.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${1:-$root/build-test/screenshots}
target=$root/data/help/img
pictures=(
    sorvanta-first-start.png
    sorvanta-demo.png
    sorvanta-prepared.png
    sorvanta-playlist.png
    impspath.png
    verifiche.png
    brimolta-ten-songs.png
    brimolta-setlist.png
    brimolta-import.png
)
command -v convert > /dev/null || { echo "convert (imagemagick) is missing" >&2; exit 1; }
mkdir -p "$target"
missing=0
for picture in "${pictures[@]}"; do
    if [ ! -f "$shots/$picture" ]; then
        echo "missing: $shots/$picture" >&2
        missing=1
        continue
    fi
    convert "$shots/$picture" -bordercolor black -border 1 -trim +repage -strip \
        -colors 256 -define png:compression-level=9 "PNG8:$target/$picture"
    echo "$picture: $(identify -format '%wx%h' "$target/$picture"), $(stat -c %s "$target/$picture") bytes"
done
echo "total: $(du -cb "$target"/*.png | tail -1 | cut -f1) bytes in $target"
exit $missing
