#!/usr/bin/env bash
# The README's library example is the example file that CI builds: the code
# block behind each "<!-- example: FILE -->" marker equals FILE.
#   readme_example.sh SOURCE_DIR
set -euo pipefail
cd "$1"
files=$(sed -n 's/^<!-- example: \(.*\) -->$/\1/p' README.md)
[ -n "$files" ] || { echo "README.md marks no example"; exit 1; }
for file in $files; do
    block=$(awk -v marker="<!-- example: $file -->" '
        $0 == marker { found = 1; next }
        found == 1 && /^```/ { found = 2; next }
        found == 2 && /^```$/ { exit }
        found == 2 { print }' README.md)
    if [ "$block" != "$(cat "$file")" ]; then
        echo "README.md's example differs from $file:"
        diff <(echo "$block") "$file" || true
        exit 1
    fi
done
