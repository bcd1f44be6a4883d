#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, then builds
# and runs the whole suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the concurrent compile test under
# ThreadSanitizer; the package's consumer projects also run against the
# shared library (VST_BUILD_SHARED).
#   scripts/test.sh              all of them
#   scripts/test.sh --no-sanitize  only the first run
#   JOBS=4 scripts/test.sh         at most 4 compilers and 4 tests at a time
#                                  (default: one per core)
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/jobs.sh
echo "== $jobs jobs at a time"
sanitize=1
[ "${1:-}" = "--no-sanitize" ] && sanitize=0

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DVST_WARNINGS_AS_ERRORS=ON "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600
}

echo "== build and test (warnings as errors)"
run_suite build/ci -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== the shared library: its exports, and the consumer projects against it"
cmake -S . -B build/ci-shared -DVST_WARNINGS_AS_ERRORS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVST_BUILD_SHARED=ON -DVST_BUILD_BENCHMARKS=OFF >/dev/null
# The package installs every program that this build configures.
targets=(vst_shared vst_c vst_vocab)
help=$(cmake --build build/ci-shared --target help)
grep -qw vst_lsp <<<"$help" && targets+=(vst_lsp)
cmake --build build/ci-shared -j "$jobs" --target "${targets[@]}"
ctest --test-dir build/ci-shared -R '^package_' --output-on-failure --timeout 600

if [ "$sanitize" = 1 ]; then
    echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_suite build/ci-asan -DCMAKE_BUILD_TYPE=Debug -DVST_SANITIZE=ON -DVST_BUILD_BENCHMARKS=OFF
fi

if [ "$sanitize" = 1 ]; then
    # Only the library and its API tests: compilations on many threads at
    # once must share no state that changes.
    echo "== concurrent compilations under ThreadSanitizer"
    cmake -S . -B build/ci-tsan -DVST_WARNINGS_AS_ERRORS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVST_SANITIZE_THREAD=ON -DVST_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build build/ci-tsan -j "$jobs" --target unit_api
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        build/ci-tsan/tests/unit_api --gtest_filter='ConcurrentCompile.*:*.ConcurrentCompile*'
fi
