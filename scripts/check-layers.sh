#!/usr/bin/env bash
# Fails when an include crosses a layer boundary:
#  - the core (Models, Services, Managers, Extensions/UIKit) includes a widget header or the UI layer;
#  - product code outside src/Platform includes FFmpeg, dlib, SQLite, spdlog, rlottie or Qt Multimedia;
#  - the core includes the local backend, which only the composition root may choose;
#  - a screen includes more of the application than AppManager.h and StoryboardFactory.h;
#  - the includes between layers form a loop (see `layer_of`).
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
report "A screen includes the application beyond AppManager.h and StoryboardFactory.h" \
    "$(includes '"App/' src/Scenes | grep -vE '"App/(AppManager|StoryboardFactory)\.h"' || true)"

# The unit a file belongs to when looking for loops. Each layer is one, with two refinements: an extension
# is a unit of its own, standing on the type it extends (the UI kit's controllers include the layer and
# application extensions, and the controller extensions include those controllers); the application stands
# on the screens, which see of it only the two headers it gives them (the shared state and the screen
# factory), a unit of their own under both.
layer_of() {
    sed -E -e 's#^src/##' \
        -e 's#^App/(AppManager|StoryboardFactory)\.h$#AppInterface#' \
        -e 's#^(Platform|Models|Services|Managers|UIComponents|Scenes|App)/.*#\1#' \
        -e 's#^Extensions/UIKit/.*#Extensions/UIKit#' \
        -e 's#^Extensions/([^/]+)/.*#Extensions/\1#' \
        -e 's#^Extensions/([^/]+)\.(h|cpp)$#Extensions/\1#'
}
# Every include of one of our own files as "includer included", one a line, and the same between layers.
own_includes=$(grep -rE --include='*.h' --include='*.cpp' '^\s*#\s*include\s*"' src |
    sed -E 's#^([^:]+):\s*\#\s*include\s*"([^"]+)".*#\1 src/\2#' |
    while read -r includer included; do
        if [ -f "$included" ]; then echo "$includer $included"; fi
    done)
layer_includes=$(paste -d ' ' <(cut -d ' ' -f 1 <<<"$own_includes" | layer_of) \
    <(cut -d ' ' -f 2 <<<"$own_includes" | layer_of) <(echo "$own_includes"))
if ! loop=$(awk '$1 != $2 { print $1, $2 }' <<<"$layer_includes" | sort -u | tsort 2>&1 >/dev/null); then
    # tsort names the layers of each loop it finds, one a line after its "input contains a loop" line.
    members=$(sed -n 's/^tsort: //p' <<<"$loop" | grep -v 'contains a loop' | sort -u | paste -sd ' ')
    report "The includes between layers form a loop through $members" \
        "$(awk -v members=" $members " '$1 != $2 && index(members, " " $1 " ") && index(members, " " $2 " ") {
            print $3 " includes " $4 }' <<<"$layer_includes")"
fi

exit $failed
