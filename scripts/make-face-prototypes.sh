#!/bin/sh
# Builds the prototype faces of Resources/LocalBackend/Prototypes from the photographs of the shared faces
# folder (children and adults, with their MANIFEST.tsv files). Only the averages are written into the
# repository; the photographs stay in the shared folder.
# Usage: scripts/make-face-prototypes.sh [faces folder] [build folder]
#   (defaults: ../shared/faces beside the checkout, and build/)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
faces=${1:-$root/../shared/faces}
build=${2:-$root/build}
cmake --build "$build" --target corvel_face_prototypes
QT_QPA_PLATFORM=offscreen "$build/scripts/art/corvel_face_prototypes" "$faces" "$root/Resources/LocalBackend/Prototypes"
