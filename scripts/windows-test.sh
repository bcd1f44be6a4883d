#!/usr/bin/env bash
# Cross-builds the compiler, the library and the unit tests for 64-bit
# Windows with MinGW-w64, runs the unit tests under wine, runs the golden
# command-line cases against the Windows compiler with the native runner,
# and builds the library and the compiler for 32-bit Windows.
#   scripts/windows-test.sh
#   JOBS=4 scripts/windows-test.sh   at most 4 compilers and 4 tests at a time
#                                    (default: one per core)
# Needs g++-mingw-w64-x86-64-posix, g++-mingw-w64-i686-posix, wine64 and
# googletest (its source in /usr/src/googletest), which .ci/run installs.
# VST_NATIVE_BUILD names the native build whose golden runner is used
# (build/ci, which scripts/test.sh makes; the runner is brought up to date).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

. scripts/jobs.sh
echo "== $jobs jobs at a time"
toolchain=$root/cmake/mingw-w64-x86_64.cmake
deps=$root/build/win-deps
native=${VST_NATIVE_BUILD:-build/ci}

wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=/usr/lib/wine/wineserver
[ -x "$wine" ] || { echo "wine64 is missing" >&2; exit 1; }

# One private prefix, made once; no display, no debug output, and no
# downloads of the optional .NET and HTML engines.
export WINEPREFIX=$root/build/wine-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

echo "== GoogleTest for Windows"
if [ ! -f "$deps/prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$deps/googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps/prefix" >/dev/null
    cmake --build "$deps/googletest" -j "$jobs" >/dev/null
    cmake --install "$deps/googletest" >/dev/null
fi

echo "== wine"
[ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot --init >/dev/null 2>&1
# One server for the whole run, with wine's own services started up front:
# they outlive the first program and would otherwise hold on to its output.
# A server still running (the one that made the prefix, say) would refuse
# to become persistent, and then every program would start wine's services
# anew, which takes seconds: so end it first.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot >/dev/null 2>&1 </dev/null

echo "== native compiler for the cross build's data files"
# The package consumer compiles its data files at build time with a native
# vst_c (VST_C_EXECUTABLE), as a host's cross build would.
[ -f "$native/CMakeCache.txt" ] || cmake -S . -B "$native" -DVST_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$native" -j "$jobs" --target vst_c
native_vst_c=$(cd "$native" && pwd)/vst_c

echo "== cross build for Windows (warnings as errors)"
cmake -S . -B build/win -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$deps/prefix" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVST_WARNINGS_AS_ERRORS=ON -DVST_BUILD_BENCHMARKS=OFF \
    -DVST_C_EXECUTABLE="$native_vst_c" >/dev/null
cmake --build build/win -j "$jobs"

echo "== unit tests under wine"
# A test that fails is run once more: wine on a loaded machine now and then
# fails to start a program. The same tests run natively without a second go.
ctest --test-dir build/win -j "$jobs" --output-on-failure --timeout 600 --repeat until-pass:2

echo "== golden cases against the Windows compiler"
cmake --build "$native" -j "$jobs" --target golden_runner
# The bundled vocabulary that the Windows compiler built is the one that
# the native compiler built.
cmp build/win/vocab/module.cvsb "$native/vocab/module.cvsb"
# The Windows compiler names its bundled vocabulary's folder through wine's
# drive for the root of the file system.
VST_GOLDEN_COMPILER="$wine $root/build/win/vst_c.exe" VST_GOLDEN_PLATFORM=windows \
    VST_GOLDEN_VOCAB="Z:$root/build/win/vocab" \
    "$native/tests/golden_runner"

# 32-bit Windows gives the component operations COM's own calling
# convention: the library, the compiler and the host examples must build
# there too, and every public header must compile after <windows.h>. (Its
# programs are not run: that would need a 32-bit wine.)
echo "== 32-bit Windows build"
cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVST_WARNINGS_AS_ERRORS=ON -DVST_BUILD_TESTS=OFF \
    -DVST_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/win32 -j "$jobs" --target vst vst_c vst_host_example vst_minimal_host
for header in include/vst_c/*.h; do
    printf '#include <windows.h>\n#include <vst_c/%s>\n' "$(basename "$header")" |
        i686-w64-mingw32-g++-posix -std=c++17 -Wall -Wextra -Wshadow -Werror -Iinclude \
            -fsyntax-only -x c++ -
done
echo "windows: all passed"
