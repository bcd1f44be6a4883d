#!/usr/bin/env bash
# Installs a build tree into a fresh prefix, checks that only the public
# headers were installed, builds the consumer project against that prefix
# and runs what it built; then changes a module that a data file compiled
# by vst_c_compile loads (through an include) and checks that the build
# compiles the data file again, and only then.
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

# The data: level.vst loads modules/outer.cvsb, which includes shapes.cvsb,
# found in the search directory shared/. Both modules are built here, as
# modules from elsewhere would be.
data=$work/data
vstc=$work/prefix/bin/vst_c
mkdir -p "$data/modules" "$data/shared"
shapes() {
    printf '<CHUNK_SYNTAX Id=%s Name=MESH><CPARAM Class=str Name=File/></CHUNK_SYNTAX>\n' "$1" \
        >"$data/shapes.vst"
    "$vstc" c "$data/shapes.vst" "$data/shared/shapes.cvsb" >/dev/null
}
shapes 0x1234
printf '<!loadsyntax file="%s"/>\n<CINCLUDE File=shapes.cvsb/>\n' \
    "$work/prefix/share/vst_c/module.cvsb" >"$data/outer.vst"
"$vstc" c "$data/outer.vst" "$data/modules/outer.cvsb" >/dev/null
printf '<!loadsyntax file="modules/outer.cvsb"/>\n<MESH File=a.x/>\n' >"$data/level.vst"

cmake -S "$source/tests/package/consumer" -B "$work/build" \
    -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" \
    -DVST_EXAMPLES_DIR="$source/examples/host" -DVST_DATA_DIR="$data" >/dev/null
cmake --build "$work/build" -j 2

level=$work/build/data/level.cvsb
hexof() { od -An -tx1 "$1" | tr -s ' \n' ' '; }
[ "$(hexof "$level")" = " 34 12 0a 00 00 00 61 2e 78 00 " ] ||
    { echo "level.cvsb: unexpected bytes$(hexof "$level")"; exit 1; }
if cmake --build "$work/build" 2>&1 | grep -q "Compiling .*level"; then
    echo "level.vst was compiled again although nothing changed"; exit 1
fi
sleep 1  # a newer modification time for the changed module
shapes 0x1235
cmake --build "$work/build" -j 2
[ "$(hexof "$level")" = " 35 12 0a 00 00 00 61 2e 78 00 " ] ||
    { echo "level.cvsb was not compiled again after its included module changed"; exit 1; }

cd "$work"
./build/windows_macros
./build/minimal_host mesh.cvsb
[ "$(od -An -tx1 mesh.cvsb | tr -s ' \n' ' ')" = " 34 12 0e 00 00 00 61 2e 78 00 03 00 00 00 " ] ||
    { echo "minimal_host wrote other bytes"; od -An -tx1 mesh.cvsb; exit 1; }
./build/host_example scene.cvsb
./build/compile_host >compile_host.out
grep -qx "module: 28 bytes" compile_host.out &&
    grep -q "^inline.vst:1:2: error: " compile_host.out ||
    { echo "compile_host printed:"; cat compile_host.out; exit 1; }
echo "consumer project built and ran against the installed package"
