#!/bin/sh
# Redraws the bundled celebrity catalogue and the welcome screen's example video from scripts/art.
# Usage: scripts/make-art.sh [build folder]   (the default is build/)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target corvel_art
export QT_QPA_PLATFORM=offscreen
"$build/scripts/art/corvel_art" celebrities "$root/Resources/LocalBackend/celebsdb"
"$build/scripts/art/corvel_art" example-video "$root/Resources/Videos/baby_video_example.mov"
