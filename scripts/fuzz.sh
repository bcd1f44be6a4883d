#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and fuzzes each for a fixed time, starting from
# its checked-in corpus. Fails on the first finding of any target.
#   scripts/fuzz.sh [seconds] [target...]
#     seconds  time per target (default 60)
#     target   compile module roundtrip stream objects decompile lsp (default: all)
#   JOBS=n        at most n compilers at a time for the build (default: one
#                 per core)
#   FUZZ_JOBS=n   targets fuzzed at once (default 2, or JOBS if that is 1)
# Inputs that found new coverage go to build/fuzz/new/<target>; findings
# (crash-*, leak-*, timeout-*, oom-*) to build/fuzz/findings/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(compile module roundtrip stream objects decompile lsp format)
. scripts/jobs.sh
fuzz_jobs=${FUZZ_JOBS:-$((jobs < 2 ? jobs : 2))}
build=build/fuzz

echo "== build the fuzz targets (clang, libFuzzer, ASan+UBSan)"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVST_FUZZ=ON -DVST_SANITIZE=ON -DVST_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_target() {
    local name=$1
    local work=$root/$build/work/$name new=$root/$build/new/$name found=$root/$build/findings/$name
    mkdir -p "$work" "$new" "$found"
    # The language's tokens help the targets that read Vestra text.
    local dict=
    case $name in compile|roundtrip|format) dict=-dict=$root/tests/fuzz/vestra.dict ;; lsp) dict=-dict=$root/tests/fuzz/lsp.dict ;; esac
    # New inputs go to the first directory; the checked-in corpus is only read.
    if (cd "$work" && "$root/$build/tests/fuzz/fuzz_$name" "$new" "$root/tests/fuzz/corpus/$name" \
            $dict -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 \
            -artifact_prefix="$found/" >"$root/$build/$name.log" 2>&1); then
        echo "fuzz_$name: no finding in ${seconds}s ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$root/$build/$name.log" | grep -o '[0-9]*$') runs)"
    else
        echo "fuzz_$name: FINDING (see $build/$name.log and $build/findings/$name)"
        tail -n 40 "$root/$build/$name.log"
        return 1
    fi
}

echo "== fuzz ${targets[*]} for ${seconds}s each, $fuzz_jobs at a time"
failed=0
running=0
for name in "${targets[@]}"; do
    run_target "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$fuzz_jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
exit "$failed"
