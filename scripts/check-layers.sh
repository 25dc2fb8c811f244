#!/usr/bin/env bash
# Fails when an include crosses a layer boundary:
#  - the core (Models, Services, Managers, Extensions/UIKit) includes a widget header or the UI layer;
#  - product code outside src/Platform includes FFmpeg, dlib, SQLite, spdlog, rlottie or Qt Multimedia;
#  - the core includes the local backend, which only the composition root may choose.
set -euo pipefail
cd "$(dirname "$0")/.."

qt_include_dir=$(pkg-config --variable=includedir Qt6Core 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
header_names() { # the class headers a Qt module installs, as an alternation for grep
    find "$qt_include_dir/$1" -maxdepth 1 -type f -printf '%f\n' | grep -v '\.h$' | paste -sd '|'
}

core=(src/Models src/Services src/Managers src/Extensions/UIKit)
widgets=$(header_names QtWidgets)
multimedia=$(header_names QtMultimedia)
failed=0

report() { # $1: what is wrong, $2: the offending include lines
    if [ -n "$2" ]; then
        printf '%s:\n%s\n' "$1" "$2"
        failed=1
    fi
}
includes() { # $1: pattern, then the folders to search; prints matching include lines as file:line:text
    local pattern=$1
    shift
    grep -rnE --include='*.h' --include='*.cpp' "^\s*#\s*include\s*$pattern" "$@" || true
}

report "The core includes a widget header" "$(includes "<(QtWidgets/|($widgets)>)" "${core[@]}")"
report "The core includes the UI layer" "$(includes '"(UIComponents|Scenes|App|Extensions/[^U])' "${core[@]}")"
report "Only src/Platform may include FFmpeg, dlib, SQLite, spdlog, rlottie or Qt Multimedia" \
    "$(includes "[<\"](libav[a-z]*/|libsw[a-z]*/|dlib/|sqlite3\.h|spdlog/|rlottie|QtMultimedia|($multimedia)>)" \
        src | grep -v '^src/Platform/' || true)"
report "The core includes the local backend" "$(includes '"Platform/LocalBackend/' "${core[@]}")"

exit $failed
