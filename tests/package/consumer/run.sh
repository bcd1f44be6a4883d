#!/usr/bin/env bash
# Installs a build tree into a fresh prefix, checks that only the public
# headers were installed, builds the consumer project against that prefix
# and runs what it built; then changes a module that a data file compiled
# by vst_c_compile loads (through an include) and checks that the build
# compiles the data file again, and only then; and builds the README's
# build-time example, tests/package/game, the same way, and a host in C
# alone, tests/package/c_consumer.
#   run.sh BUILD_DIR SOURCE_DIR WORK_DIR CXX_COMPILER [TOOLCHAIN_FILE EMULATOR [NATIVE_VST_C]]
# A cross build passes its toolchain file, and the program that runs what it
# builds (wine for Windows). The installed compiler does not run on the
# build machine: its data files are compiled at build time only when it
# also passes a vst_c built for the build machine, which the consumer's
# vst_c_compile then takes as VST_C_EXECUTABLE.
set -euo pipefail
build=$1 source=$2 work=$3 cxx=$4 toolchain=${5:-} run=${6:-} native=${7:-}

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

data=$work/data
# Data files are compiled at build time natively, or in a cross build with
# a native compiler.
compiles_data=
[ -n "$toolchain" ] && [ -z "$native" ] || compiles_data=1
if [ -n "$compiles_data" ]; then
    # The data: level.vst loads modules/outer.cvsb, which includes shapes.cvsb,
    # found in the search directory shared/. Both modules are built here, as
    # modules from elsewhere would be.
    vstc=${native:-$work/prefix/bin/vst_c}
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
fi

cmake -S "$source/tests/package/consumer" -B "$work/build" \
    -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" \
    -DVST_EXAMPLES_DIR="$source/examples/host" \
    ${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} ${compiles_data:+-DVST_DATA_DIR="$data"} \
    ${native:+-DVST_C_EXECUTABLE="$native"} >/dev/null
cmake --build "$work/build" -j 2

if [ -n "$compiles_data" ]; then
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
fi

if [ -z "$toolchain" ]; then

    # The README's build-time example, a game project of its own: it builds
    # its vocabulary, compiles its levels with it, and compiles them again
    # when the vocabulary changes.
    game=$work/game
    cp -R "$source/tests/package/game" "$game"
    cmake -S "$game" -B "$game/build" -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wshadow -Werror" >/dev/null
    cmake --build "$game/build" -j 2
    [ "$(hexof "$game/build/data/level1.cvsb")" = " 34 12 0d 00 00 00 68 61 6c 6c 2e 78 00 " ] ||
        { echo "game: level1.cvsb: unexpected bytes$(hexof "$game/build/data/level1.cvsb")"; exit 1; }
    [ "$("$game/build/game" "$game/build/data/level2.cvsb")" = "chunk 1234: 13 bytes
chunk 1234: 13 bytes" ] || { echo "game: level2.cvsb does not read back"; exit 1; }
    sleep 1
    sed -i 's/0x1234/0x1235/' "$game/vocab/game.vst"
    cmake --build "$game/build" -j 2
    [ "$(hexof "$game/build/data/level2.cvsb" | cut -c1-6)" = " 35 12" ] ||
        { echo "game: the levels were not compiled again after the vocabulary changed"; exit 1; }

    # Two sources that would compile to the same file are refused by name.
    clash=$work/clash
    mkdir -p "$clash/a" "$clash/b"
    : >"$clash/a/x.vst"
    : >"$clash/b/x.vst"
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(clash NONE)\nfind_package(vst_c REQUIRED)\nvst_c_compile(clash SOURCES a/x.vst b/x.vst)\n' \
        >"$clash/CMakeLists.txt"
    if cmake -S "$clash" -B "$clash/build" -DCMAKE_PREFIX_PATH="$work/prefix" >"$clash/out" 2>&1; then
        echo "vst_c_compile took two sources that compile to the same file"; exit 1
    fi
    grep -q "vst_c_compile(clash): a/x.vst and b/x.vst would both" "$clash/out" ||
        { echo "vst_c_compile's refusal of a clash:"; cat "$clash/out"; exit 1; }

    # A host in C alone, through the C interface.
    cmake -S "$source/tests/package/c_consumer" -B "$work/c_build" \
        -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
    cmake --build "$work/c_build"
    "$work/c_build/c_host" >"$work/c_host.out" ||
        { echo "c_host failed:"; cat "$work/c_host.out"; exit 1; }
    grep -qx "module: 01 31 1c 00 00 00 34 12 4d 45 53 48 00 02 31 0f 00 00 00 73 74 72 00 46 69 6c 65 00" \
        "$work/c_host.out" && grep -q "^inline.vst:1:2: error: " "$work/c_host.out" ||
        { echo "c_host printed:"; cat "$work/c_host.out"; exit 1; }
fi

cd "$work"
# Programs are named as the target names them (".exe" on Windows).
program() { if [ -f "build/$1.exe" ]; then echo "./build/$1.exe"; else echo "./build/$1"; fi; }
$run "$(program windows_macros)"
$run "$(program minimal_host)" mesh.cvsb
[ "$(od -An -tx1 mesh.cvsb | tr -s ' \n' ' ')" = " 34 12 0e 00 00 00 61 2e 78 00 03 00 00 00 " ] ||
    { echo "minimal_host wrote other bytes"; od -An -tx1 mesh.cvsb; exit 1; }
$run "$(program host_example)" scene.cvsb
$run "$(program simple_host)" | tr -d '\r' >simple_host.out
[ "$(cat simple_host.out)" = "Mesh 2: 4 4 2 4" ] ||
    { echo "simple_host printed:"; cat simple_host.out; exit 1; }
[ -n "$toolchain" ] || ./build/plugin_host >/dev/null
$run "$(program compile_host)" | tr -d '\r' >compile_host.out
grep -qx "module: 28 bytes" compile_host.out &&
    grep -q "^inline.vst:1:2: error: " compile_host.out ||
    { echo "compile_host printed:"; cat compile_host.out; exit 1; }
$run "$(program vocabulary_host)" | tr -d '\r' >vocabulary_host.out
[ "$(grep -c '^text [0-3]: 20 bytes$' vocabulary_host.out)" = 4 ] ||
    { echo "vocabulary_host printed:"; cat vocabulary_host.out; exit 1; }
echo "consumer project built and ran against the installed package"
