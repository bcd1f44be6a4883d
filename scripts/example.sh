#!/usr/bin/env bash
# Builds vst_c and the bundled vocabulary, then compiles the example
# vocabulary (examples/scene_syntax.vst) and a scene written in it
# (examples/scene.vst), and shows the bytes of the compiled scene.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=build/example
. scripts/jobs.sh

# What it is doing goes to standard error, so that standard output holds
# the bytes alone.
say() { echo "example.sh: $*" >&2; }

say "configuring a Release build in $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVST_BUILD_TESTS=OFF -DVST_BUILD_BENCHMARKS=OFF >/dev/null
say "building vst_c and the bundled vocabulary (the first time takes a while)"
cmake --build "$build" -j "$jobs" --target vst_c vst_vocab >/dev/null

# The example vocabulary loads vocab/module.cvsb, which the build put in the
# build directory, so the compilations run there.
cd "$build"
say "compiling examples/scene_syntax.vst, the example vocabulary, to $build/scene_syntax.cvsb"
./vst_c c "$root/examples/scene_syntax.vst" scene_syntax.cvsb
say "compiling examples/scene.vst, a scene in it, to $build/scene.cvsb"
./vst_c c "$root/examples/scene.vst" scene.cvsb
echo "$build/scene.cvsb ($(wc -c < scene.cvsb) bytes):"
od -An -tx1 -v scene.cvsb
