# Sourced by the build scripts: sets `jobs`, how many compilers and tests
# run at a time, from JOBS (default: one per core), and stops the script
# (exit 2) unless it is a whole number of at least 1.
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "$(basename "$(dirname "$0")")/$(basename "$0"): JOBS must be a whole number of at least 1, not '$jobs'" >&2
    exit 2
fi
