#!/usr/bin/env bash
# The shared library exports what the public headers mark VST_API and
# nothing else of its own: every exported symbol outside the standard
# library's instantiations must be a function that a header under
# include/vst_c declares with VST_API, or a member of a class declared
# `class VST_API Name`.
#   shared_symbols.sh LIBRARY INCLUDE_DIR
set -euo pipefail
library=$1 include=$2

# The names the headers export: the identifier before "(" on VST_API lines.
declared=$(grep -h 'VST_API' "$include"/vst_c/*.h | grep -v '#define' |
    sed -n 's/.*[^A-Za-z0-9_]\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' | sort -u)
[ -n "$declared" ] || { echo "no VST_API declarations found under $include"; exit 1; }
# The classes exported whole.
classes=$(grep -h 'class VST_API' "$include"/vst_c/*.h |
    sed -n 's/.*class VST_API \([A-Za-z_][A-Za-z0-9_]*\).*/\1/p' | sort -u)

exported=$(nm -D --defined-only "$library" | awk '{print $3}' | c++filt |
    grep -v '^\(std::\|__gnu_cxx::\|void std::\|bool std::\)' || true)
status=0
while IFS= read -r symbol; do
    [ -n "$symbol" ] || continue
    name=$(sed 's/(.*//; s/\[abi:[^]]*\]//; s/.*:://' <<<"$symbol")
    owner=$(sed -n 's/(.*//; s/\[abi:[^]]*\]//; s/::[^:]*$//p' <<<"$symbol" | sed 's/.*:://')
    if [ -n "$owner" ] && [ -n "$classes" ] && grep -qx "$owner" <<<"$classes"; then
        continue
    fi
    if ! grep -qx "$name" <<<"$declared"; then
        echo "exported but not declared with VST_API: $symbol"
        status=1
    fi
done <<<"$exported"
for name in vst_compile vst_version compile createWriteStream; do
    grep -q "\(^\|::\)$name\((\|$\)" <<<"$exported" || { echo "not exported: $name"; status=1; }
done
[ "$status" = 0 ] && echo "$(wc -l <<<"$exported") symbols exported, each declared with VST_API"
exit "$status"
