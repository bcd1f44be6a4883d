#!/usr/bin/env bash
# Compiles dropped.cpp (and dropped.c, when a C compiler is given) against
# the public headers with warnings as errors, as a host's project would,
# and checks that the compilation fails with a diagnostic on every line
# marked "dropped", so that a host who drops a result is told; with Clang
# (given, or found beside) also on those marked "dropped-virtual".
#   check.sh INCLUDE_DIR CXX_COMPILER [C_COMPILER]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
include=$1 cxx=$2 cc=${3:-}
status=0

check() {
    local source=$1 marks=$2
    shift 2
    local out
    if out=$("$@" -I"$include" -Wall -Wextra -Werror -c -o /dev/null "$here/$source" 2>&1); then
        echo "$source compiled although it drops results"
        status=1
        return
    fi
    local line
    while IFS= read -r line; do
        if ! grep -q "$source:$line:[0-9]*: error: .*\(nodiscard\|unused\|ignoring return value\)" <<<"$out"; then
            echo "$source:$line: no warning for the dropped result"
            status=1
        fi
    done < <(grep -n "$marks" "$here/$source" | cut -d: -f1)
    [ "$status" = 0 ] || echo "$out"
}

check dropped.cpp '// dropped$' "$cxx" -std=c++17
if clang=$(command -v clang++); then
    check dropped.cpp '// dropped\(-virtual\)\?$' "$clang" -std=c++17
fi
[ -z "$cc" ] || check dropped.c 'dropped \*/$' "$cc" -std=c89 -pedantic-errors
[ "$status" = 0 ] && echo "every dropped result was reported"
exit "$status"
