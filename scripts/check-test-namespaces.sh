#!/usr/bin/env bash
# Fails when a test file does not keep its body in a namespace named after the file. The normal build compiles
# the tests in batches of eight as one translation unit each, where two files' helpers of the same name would
# clash, or one file's overload would quietly win a call in the next.
set -euo pipefail
cd "$(dirname "$0")/.."

failed=0
while IFS= read -r file; do
    name=$(basename "$file" .cpp)
    if ! grep -qx "namespace $name {" "$file"; then
        echo "$file: its tests and helpers belong in \`namespace $name {\`"
        failed=1
    fi
done < <(find tests -name '*Tests.cpp')
exit $failed
