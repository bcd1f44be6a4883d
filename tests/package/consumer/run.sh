#!/usr/bin/env bash
# Installs a build tree into a fresh prefix, checks that only the public
# headers were installed, builds the consumer project against that prefix
# and runs what it built.
#   run.sh BUILD_DIR SOURCE_DIR WORK_DIR CXX_COMPILER
set -euo pipefail
build=$1 source=$2 work=$3 cxx=$4

rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" >/dev/null

expected=$(cd "$source/include" && find vst_c -type f | sort)
installed=$(cd "$work/prefix/include" && find . -type f | sed 's|^\./||' | sort)
if [ "$expected" != "$installed" ]; then
    echo "installed headers differ from include/vst_c:"
    diff <(echo "$expected") <(echo "$installed") || true
    exit 1
fi

cmake -S "$source/tests/package/consumer" -B "$work/build" \
    -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" \
    -DVST_EXAMPLES_DIR="$source/examples/host" >/dev/null
cmake --build "$work/build" -j 2

cd "$work"
./build/windows_macros
./build/minimal_host mesh.cvsb
[ "$(od -An -tx1 mesh.cvsb | tr -s ' \n' ' ')" = " 34 12 0e 00 00 00 61 2e 78 00 03 00 00 00 " ] ||
    { echo "minimal_host wrote other bytes"; od -An -tx1 mesh.cvsb; exit 1; }
./build/host_example scene.cvsb
echo "consumer project built and ran against the installed package"
