#!/usr/bin/env bash
# Compile throughput of the Release vst_c on generated sources.
#
#   bench/compile_throughput.sh [SIZE_MB]
#
# Generates two Vestra sources of at least SIZE_MB megabytes (default 64;
# 1 MB = 10^6 bytes), compiles each RUNS times with the Release build and
# reports the best wall-clock time as MB/s of source text, with the peak
# resident memory of the compiler process.
#   core   - the built-in vocabulary only: CHUNK_SYNTAX and CPARAM chunks,
#            nested, with hexadecimal and decimal ids, quoted and unquoted
#            names, named and positional parameters, comments.
#   loaded - a syntax module compiled first and loaded with !loadsyntax, then
#            data chunks with int, float, double, byte, short, str and LPData
#            values, nested in groups, with comments and !raw values.
#
# Environment:
#   BUILD_DIR  Release build directory (default: <source>/build/bench-release);
#              configured and built here if needed.
#   RUNS       compilations per source (default 3).
#   WORK_DIR   where the generated files go (default: a fresh temporary
#              directory, removed at the end unless KEEP=1).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
size_mb=${1:-64}
runs=${RUNS:-3}
build_dir=${BUILD_DIR:-$root/build/bench-release}

if ! [[ $size_mb =~ ^[0-9]+$ ]] || [ "$size_mb" -lt 1 ]; then
    echo "usage: $0 [SIZE_MB]" >&2
    exit 2
fi

echo "== building the Release vst_c in $build_dir"
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
    -DVST_BUILD_TESTS=OFF -DVST_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" --target vst_c -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
vst_c=$build_dir/vst_c

if [ -n "${WORK_DIR:-}" ]; then
    work=$WORK_DIR
    mkdir -p "$work"
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/vst_bench.XXXXXX")
    [ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
fi
target_bytes=$((size_mb * 1000000))

# Each generator writes blocks until the text reaches the target size.
generate_core() {
    awk -v target="$target_bytes" 'BEGIN {
        written = 0
        for (i = 0; written < target; i++) {
            id = i % 65536
            block = sprintf("<!-- entry %d: a chunk with its parameters -->\n", i) \
                sprintf("<CHUNK_SYNTAX Id=0x%04x Name=ENTITY_%d>\n", id, i) \
                "  <CPARAM Class=str Name=\"display name\"/>\n" \
                "  <CPARAM Class=int Name=Count/>\n" \
                sprintf("  <chunk_syntax id = %d name = \"nested \"\"quoted\"\" %d\">\n", (i * 7) % 65536, i) \
                "    <CPARAM =ushort =Flags/>\n" \
                "    <CPARAM Class=double Name=Weight>\n" \
                "      <CPARAM Class=float Name=Inner/>\n" \
                "    </CPARAM>\n" \
                "  </chunk_syntax>\n" \
                "</CHUNK_SYNTAX>\n"
            printf "%s", block
            written += length(block)
        }
    }'
}

generate_vocabulary() {
    cat <<'EOF'
<!-- the data vocabulary of the loaded benchmark -->
<CHUNK_SYNTAX Id=0x4001 Name=ITEM>
  <CPARAM Class=str Name=Name/>
  <CPARAM Class=int Name=Count/>
  <CPARAM Class=float Name=Scale/>
  <CPARAM Class=double Name=Mass/>
  <CPARAM Class=byte Name=Flags/>
  <CPARAM Class=short Name=Delta/>
  <CPARAM Class=LPData Name=Data/>
</CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x4002 Name=GROUP>
  <CPARAM Class=str Name=Name/>
</CHUNK_SYNTAX>
EOF
}

generate_loaded() {
    printf '<!loadsyntax file=vocab.cvsb/>\n'
    awk -v target="$target_bytes" 'BEGIN {
        written = 0
        for (i = 0; written < target; i++) {
            block = sprintf("<GROUP Name=\"group %d\">\n", i) \
                sprintf("  <ITEM Name=item_%d Count=%d Scale=1.5 Mass=-2.25e-3 Flags=0x%02x Delta=-%d Data=00ff10ab/>\n", i, i, i % 256, i % 30000) \
                "  <!-- a comment among the children -->\n" \
                sprintf("  <ITEM =\"second item\" =-%d =0.125 =%d.5 =$7f =12 =deadbeef0102/>\n", i, i % 1000) \
                "  <!raw <int>42 <str>tail>\n" \
                sprintf("  <item name=x count=%d scale=3 mass=1e-3 flags=1 delta=0 data=/>\n", i * 3) \
                "</GROUP>\n"
            printf "%s", block
            written += length(block)
        }
    }'
}

echo "== generating sources of at least $size_mb MB in $work"
generate_core >"$work/core.vst"
generate_vocabulary >"$work/vocab.vst"
(cd "$work" && "$vst_c" c vocab.vst vocab.cvsb)
generate_loaded >"$work/loaded.vst"

have_time=0
[ -x /usr/bin/time ] && have_time=1

measure() {
    local name=$1
    local source=$work/$name.vst
    local bytes best_ns="" peak_kb=0
    bytes=$(wc -c <"$source")
    for ((run = 1; run <= runs; run++)); do
        local start end ns status=0
        start=$(date +%s%N)
        if [ "$have_time" = 1 ]; then
            (cd "$work" && /usr/bin/time -f "%M" -o "$work/time.txt" "$vst_c" c "$name.vst" "$name.cvsb") || status=$?
        else
            (cd "$work" && "$vst_c" c "$name.vst" "$name.cvsb") || status=$?
        fi
        end=$(date +%s%N)
        if [ "$status" != 0 ]; then
            echo "vst_c failed on $name.vst with exit code $status" >&2
            exit 1
        fi
        ns=$((end - start))
        if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns; fi
        if [ "$have_time" = 1 ]; then
            local kb
            kb=$(tail -n 1 "$work/time.txt")
            [ "$kb" -gt "$peak_kb" ] && peak_kb=$kb
        fi
    done
    local out_bytes
    out_bytes=$(wc -c <"$work/$name.cvsb")
    awk -v name="$name" -v b="$bytes" -v o="$out_bytes" -v ns="$best_ns" -v kb="$peak_kb" \
        -v have="$have_time" -v runs="$runs" 'BEGIN {
        s = ns / 1e9
        peak = have == 1 ? sprintf("%.1f MiB", kb / 1024) : "n/a (no /usr/bin/time)"
        printf "%-7s source %8.1f MB  output %8.1f MB  best of %d: %7.3f s  %8.1f MB/s  peak RSS %s\n",
               name, b / 1e6, o / 1e6, runs, s, b / 1e6 / s, peak
    }'
}

echo "== compiling ($runs runs each)"
measure core
measure loaded
